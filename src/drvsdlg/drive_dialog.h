/* The drive selection dialog (resource 300). */
#ifndef TOLVANE_DRIVE_DIALOG_H
#define TOLVANE_DRIVE_DIALOG_H

#include <os2.h>

/* What the dialog is given in WM_INITDLG's mp2; it must live as long as
   the dialog. */
typedef struct _SELECTDRIVEPARAMS {
    double bytesNeeded;  /* shown in the explanation */
    PULONG pDriveIndex;  /* receives the chosen drive (0 is A:) on DID_OK */
    HWND hwndSubst;      /* answers string substitution for the texts */
    HMODULE hmodRes;     /* where the texts and icons are */
    PCSZ pszTitle;       /* the dialog's and the task list's title */
} SELECTDRIVEPARAMS, *PSELECTDRIVEPARAMS;

/* The dialog procedure: ends the dialog with DID_OK once a drive is chosen
   (its index in *pDriveIndex), with DID_CANCEL otherwise. */
MRESULT EXPENTRY fnwpSelectDrive(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* Fills the list box with one entry per drive the system reports, each
   with its icon and its free space or the reason it has none. */
void UpdateDrivesList(HWND hwndList, HWND hwndSubst, HMODULE hmodRes);

#endif
