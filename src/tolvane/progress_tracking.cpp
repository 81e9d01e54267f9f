#include "tolvane/progress_tracking.h"

#include <stdio.h>
#include <string.h>

#include "common/constants.h"
#include "common/exit_status.h"
#include "common/guarded_value.h"
#include "common/messages.h"
#include "progress/progress_dialog.h"
#include "resource_ids.h"
#include "tolvane/child_runner.h"
#include "tolvane/windows.h"

#define PERCENT_DONE 100

/* The dialog copies the flag's address and the mutex when it is created
   and may outlive the callback for a moment, since its destruction is only
   posted: both therefore live as long as the process. */
static ULONG fCancel;
static HMTX hmtxCancel;

static HMTX CancelMutex(void)
{
    if (hmtxCancel == NULLHANDLE) {
        APIRET rc = DosCreateMutexSem(NULL, &hmtxCancel, 0, FALSE);
        if (rc != NO_ERROR) {
            Log("Error %d from DosCreateMutexSem\n", (int)rc);
            hmtxCancel = NULLHANDLE;
        }
    }
    return hmtxCancel;
}

/* Waits while the progress dialog asks whether to cancel, then reads its
   answer. The dialog writes the flag holding the mutex, so it is read
   holding it too; without a mutex there is no dialog to write it. */
static ULONG CancelConfirmed(HMTX hmtx)
{
    return ReadGuarded(hmtx, &fCancel);
}

/* Ends the unzip program with everything it started, once. */
static void EndCancelledUnzip(PRESULTCODES pResults, int *pfEnded)
{
    if (*pfEnded)
        return;
    *pfEnded = 1;
    APIRET rc = DosKillProcess(DKP_PROCESSTREE, (PID)pResults->codeTerminate);
    if (rc != NO_ERROR)
        Log("Error %d from DosKillProcess\n", (int)rc);
}

static ULONG PercentDone(double bytesDone, double totalBytes)
{
    if (totalBytes == 0.0)
        return 0;
    double percent = PERCENT_DONE * bytesDone / totalBytes;
    return percent >= PERCENT_DONE ? PERCENT_DONE : (ULONG)percent;
}

int ReadUnzipProgress(HWND hwnd, FILE *stream, PSZ pszMessage, ULONG cbMessage,
                      PRESULTCODES pResults, PVOID pProgressInfo)
{
    (void)hwnd;
    PPROGRESSINFO pProgress = (PPROGRESSINFO)pProgressInfo;
    char line[LINEBUFSIZE];
    char lastLine[LINEBUFSIZE] = "";
    double bytesDone = 0.0;
    PFILEENTRY pCurrent = pProgress->pFiles;
    HWND hwndDialog = NULLHANDLE;
    HMTX hmtx = NULLHANDLE;
    CANCELCONTROL cancelControl;
    int result = 0;
    int fEnded = 0;

    fCancel = 0;
    if (pProgress->fDisplayProgress) {
        hmtx = CancelMutex();
        if (hmtx != NULLHANDLE) {
            cancelControl.hmtxCancel = hmtx;
            cancelControl.pfCancel = &fCancel;
            hwndDialog = HWNDFROMMP(WinSendMsg(pProgress->hwndMain, WM_CREATE_DIALOG,
                                               MPFROMLONG(IDD_PROGRESS), MPFROMP(&cancelControl)));
        }
    }

    while (ReadStreamLine(line, sizeof(line), stream) != NULL) {
        /* The user may confirm the cancel while this thread waits for a
           line rather than at the mutex (the unzip program is silent while
           it inflates a large member): whichever line first finds the flag
           set ends the program, and only the lines after that are merely
           read. */
        if (fEnded || CancelConfirmed(hmtx)) {
            EndCancelledUnzip(pResults, &fEnded);
            continue;
        }
        PSZ text = SkipBlanks(line);
        if (*text != '\0') {
            /* Kept in case it is the last: a plain copy of the whole buffer,
               since this runs for every line. */
            memcpy(lastLine, line, sizeof(lastLine));
            if (hwndDialog != NULLHANDLE && pCurrent != NULL &&
                strstr(text, pCurrent->name) != NULL) {
                ULONG percent = PercentDone(bytesDone, pProgress->totalBytes);
                bytesDone += pCurrent->size;
                WinSendMsg(hwndDialog, WM_PROGRESS_UPDATE, MPFROMLONG(percent),
                           MPFROMP(pCurrent->name));
                pCurrent = pCurrent->next;
            }
        }
        if (CancelConfirmed(hmtx))
            EndCancelledUnzip(pResults, &fEnded);
    }

    /* A cancel question still open when the output ends is answered first:
       the user's Yes must not be overtaken by the install program. */
    if (fEnded || CancelConfirmed(hmtx)) {
        /* The ended program is no failed command; the result says why. */
        pResults->codeResult = 0;
        NoteCancelled();
    } else {
        if (hwndDialog != NULLHANDLE)
            WinSendMsg(hwndDialog, WM_PROGRESS_UPDATE, MPFROMLONG(PERCENT_DONE), MPVOID);
        result = !ChildHasFailed(pResults, lastLine, pszMessage, cbMessage);
    }
    if (pProgress->fDisplayProgress)
        WinPostMsg(pProgress->hwndMain, WM_DESTROY_DIALOG, MPFROMHWND(hwndDialog), MPVOID);
    return result;
}
