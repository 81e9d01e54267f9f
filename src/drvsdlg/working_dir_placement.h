/* Placement of the working directory: automatic on the best fixed drive, or
   through the drive selection dialog. */
#ifndef TOLVANE_TEMP_DIRECTORY_H
#define TOLVANE_TEMP_DIRECTORY_H

#include <os2.h>

/* Creates the working directory in the root of a drive and leaves its path
   in pszPath (CCHMAXPATH bytes). Unless fPrompt is TRUE, it goes to the
   fixed local drive with the most room if that drive has three times
   bytesNeeded; otherwise the drive selection dialog, titled pszTitle and
   owned by hwnd, asks until a drive takes it or the user cancels. With
   fLongNames TRUE a FAT drive is never chosen unasked. Returns 1 when the
   directory exists, 0 (and an empty path) when not: a message or a noted
   cancel says why. */
int MakeTempDirectory(HWND hwnd, PSZ pszPath, ULONG bytesNeeded, BOOL fLongNames, BOOL fPrompt,
                      PCSZ pszTitle);

#endif
