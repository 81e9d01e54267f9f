/* Finding the unzip program inside the installer's own file from header
   fields alone, and copying it into a temporary file (or, with option U,
   examining the given file, which then runs in place). */
#ifndef TOLVANE_IMAGE_STAGE_H
#define TOLVANE_IMAGE_STAGE_H

#include <os2.h>

/* Returns 1 with the unzip kind (0 UNZIP, 1 PKUNZIP) and the module name
   (260 bytes), and unzipper naming the program to run; 0 after reporting. */
int ExtractUnzipProgram(PCSZ pszOwnPath, int *pKind, PSZ pszModuleName);

#endif
