/* The progress dialog (101) and the removal notice (200). */
#ifndef TOLVANE_PROGRESS_DIALOG_H
#define TOLVANE_PROGRESS_DIALOG_H

#include <os2.h>

#include "common/constants.h"

/* Handed to the dialog with WM_INITDLG: the dialog sets *pfCancel when the
   user confirms a cancel, holding hmtxCancel, which the extraction takes
   between lines. */
typedef struct _CANCELCONTROL {
    HMTX hmtxCancel;
    PULONG pfCancel;
} CANCELCONTROL, *PCANCELCONTROL;

MRESULT EXPENTRY fnwpProgressDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
LONG DrawPercentDone(POWNERITEM pOwnerItem, ULONG percent, LONG boxColor, LONG textColor);

#endif
