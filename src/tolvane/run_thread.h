/* The whole installation sequence, on its own thread. */
#ifndef TOLVANE_RUN_THREAD_H
#define TOLVANE_RUN_THREAD_H

#include <os2.h>

#define RUN_THREAD_STACK 32768

/* The installation, from the installer's own file to the install
   program's end, and the clean-up; posts WM_QUIT to hwndMain when done. */
void APIENTRY runThread(ULONG_PTR hwndMain);

#endif
