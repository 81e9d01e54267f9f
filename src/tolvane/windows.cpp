/*
 * Two window procedures: the main thread's object window loads, centers and shows the progress
 * dialog, destroys it when asked and ends the process after a signal; the run thread's window
 * answers substitution requests from the inserts array kept in its window word 0.
 */
#include "tolvane/windows.h"
#include "common/center_window.h"

#include "common/globals.h"
#include "common/messages.h"
#include "progress/progress_dialog.h"
#include "tolvane/termination.h"

MRESULT EXPENTRY fnwpMainWindow(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE_DIALOG: {
        HWND hwndDlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, fnwpProgressDlgProc, hmod,
                                  ULONGFROMMP(mp1), PVOIDFROMMP(mp2));
        if (hwndDlg != 0) {
            CenterWindow(hwndDlg);
            WinShowWindow(hwndDlg, TRUE);
        }
        return MRFROMLONG(hwndDlg);
    }
    case WM_DESTROY_DIALOG:
        return MRFROMLONG(WinDestroyWindow(HWNDFROMMP(mp1)));
    case WM_TERMINATION_SIGNAL:
        EndAfterSignal();
        return 0;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT EXPENTRY fnwpRunThreadWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_SUBSTITUTESTRING) {
        PSZ *inserts = (PSZ *)WinQueryWindowPtr(hwnd, 0);
        USHORT index = SHORT1FROMMP(mp1);
        // With no inserts array stored yet, or an index of MAX_MESSAGE_INSERTS or more, the answer
        // is 0 (no text) rather than a read past the array.
        if (inserts == NULL || index >= MAX_MESSAGE_INSERTS)
            return 0;
        return MRFROMP(inserts[index]);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
