/* The drive selection dialog (resource 300). */
#ifndef TOLVANE_DRIVE_DIALOG_H
#define TOLVANE_DRIVE_DIALOG_H

#include <os2.h>

typedef struct _SELECTDRIVEPARAMS {
    double bytesNeeded;
    PULONG pDriveIndex;
    HWND hwndSubst;
    HMODULE hmodRes;
    PCSZ pszTitle;
} SELECTDRIVEPARAMS, *PSELECTDRIVEPARAMS;

MRESULT EXPENTRY fnwpSelectDrive(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void UpdateDrivesList(HWND hwndList, HWND hwndSubst, HMODULE hmodRes);

#endif
