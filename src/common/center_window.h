/* Centring a dialog on the screen. */
#ifndef TOLVANE_CENTER_WINDOW_H
#define TOLVANE_CENTER_WINDOW_H

#include <os2.h>

/* Moves hwnd so that it is centred on the desktop; FALSE when the window
   could not be moved. */
BOOL CenterWindow(HWND hwnd);

#endif
