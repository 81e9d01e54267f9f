/* The main object window, the run thread's object window, and centring. */
#ifndef TOLVANE_WINDOWS_H
#define TOLVANE_WINDOWS_H

#include <os2.h>

#define MAIN_WINDOW_CLASS "TOLVANE"
#define RUN_THREAD_WINDOW_CLASS "TOLVANERUNTHREAD"
#define WM_CREATE_DIALOG (WM_USER + 1)
#define WM_DESTROY_DIALOG (WM_USER + 3)

MRESULT EXPENTRY fnwpMainWindow(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY fnwpRunThreadWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL CenterWindow(HWND hwnd);

#endif
