/* The main object window and the run thread's object window. */
#ifndef TOLVANE_WINDOWS_H
#define TOLVANE_WINDOWS_H

#include <os2.h>

#include "common/constants.h"

#define MAIN_WINDOW_CLASS "TOLVANE"
#define RUN_THREAD_WINDOW_CLASS "TOLVANERUNTHREAD"

/* The main thread's object window: creates (WM_CREATE_DIALOG, mp1 the
   dialog's id, mp2 its creation data; answers the handle) and destroys
   (WM_DESTROY_DIALOG, mp1 the handle) the progress dialog for the run
   thread, and ends the process after a signal (WM_TERMINATION_SIGNAL). */
MRESULT EXPENTRY fnwpMainWindow(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* The substitution window: answers WM_SUBSTITUTESTRING for %n from the
   inserts array in its window word 0 (see SubstituteMessage). */
MRESULT EXPENTRY fnwpRunThreadWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

#endif
