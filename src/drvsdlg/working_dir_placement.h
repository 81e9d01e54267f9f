/* Placement of the working directory: automatic on the best fixed drive, or
   through the drive selection dialog. */
#ifndef TOLVANE_TEMP_DIRECTORY_H
#define TOLVANE_TEMP_DIRECTORY_H

#include <os2.h>

int MakeTempDirectory(HWND hwnd, PSZ pszPath, ULONG bytesNeeded, int fLongNames, int fPrompt,
                      PCSZ pszTitle);

#endif
