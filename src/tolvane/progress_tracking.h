/* Following the extraction output, feeding the progress dialog, and
   carrying out a confirmed cancel. */
#ifndef TOLVANE_PROGRESS_TRACKING_H
#define TOLVANE_PROGRESS_TRACKING_H

#include <stdio.h>

#include <os2.h>

#include "progress/progress_dialog.h"
#include "tolvane/unzip_commands.h"

typedef struct _PROGRESSINFO {
    PFILEENTRY pFiles;
    double totalBytes;
    HWND hwndMain;
    int fDisplayProgress;
} PROGRESSINFO, *PPROGRESSINFO;

/* An OutputCallback (pProgressInfo a PPROGRESSINFO): follows the
   extraction's output line by line, shows the progress dialog when asked
   to, moves its bar by the bytes of each file done, and ends the unzip
   program when the user confirms a cancel. Returns 1 when the unzip
   program ended well; 0 after a cancel (noted as such) or when it failed
   (its last line then in pszMessage). */
int ReadUnzipProgress(HWND hwnd, FILE *stream, PSZ pszMessage, ULONG cbMessage,
                      PRESULTCODES pResults, PVOID pProgressInfo);

#endif
