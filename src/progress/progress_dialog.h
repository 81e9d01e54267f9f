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

/* The dialog procedure of the progress dialog (mp2 of WM_INITDLG: a
   PCANCELCONTROL, or NULL for a dialog without cancel) and of the removal
   notice. WM_PROGRESS_UPDATE sets the bar: mp1 the percent done, mp2 the
   name of the file being extracted, or NULL. */
MRESULT EXPENTRY fnwpProgressDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* Fills the slider part pOwnerItem in boxColor and writes the percent done
   centred on the whole slider in textColor; returns GpiCharStringAt's
   answer, GPI_OK when the string table has no usable percent format. */
LONG DrawPercentDone(POWNERITEM pOwnerItem, ULONG percent, LONG boxColor, LONG textColor);

#endif
