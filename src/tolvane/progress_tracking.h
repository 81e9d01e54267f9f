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

int ReadUnzipProgress(HWND hwnd, FILE *stream, PSZ pszMessage, ULONG cbMessage,
                      PRESULTCODES pResults, PVOID pProgressInfo);

#endif
