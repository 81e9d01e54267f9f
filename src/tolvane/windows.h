/* The main object window and the run thread's object window. */
#ifndef TOLVANE_WINDOWS_H
#define TOLVANE_WINDOWS_H

#include <os2.h>

#include "common/constants.h"

#define MAIN_WINDOW_CLASS "TOLVANE"
#define RUN_THREAD_WINDOW_CLASS "TOLVANERUNTHREAD"

MRESULT EXPENTRY fnwpMainWindow(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY fnwpRunThreadWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

#endif
