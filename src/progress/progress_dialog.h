/* The progress dialog (101) and the removal notice (200). */
#ifndef TOLVANE_PROGRESS_DIALOG_H
#define TOLVANE_PROGRESS_DIALOG_H

#include <os2.h>

#define WM_PROGRESS_UPDATE (WM_USER + 2)

MRESULT EXPENTRY fnwpProgressDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
LONG DrawPercentDone(POWNERITEM pOwnerItem, ULONG percent, LONG boxColor, LONG textColor);

#endif
