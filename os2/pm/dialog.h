// Dialogs, for the layer's own use (message boxes are dialogs built in code).
#pragma once

#include <os2.h>

#include <vector>

namespace os2::pm {

// Makes a frame a dialog: its messages go to the dialog procedure, and
// WinDefDlgProc hands what that leaves to the frame's class procedure.
void makeDialog(HWND frame, PFNWP dialogProcedure);

// Sends WM_INITDLG and gives the focus to the first tab stop, unless the
// dialog procedure placed it itself; false when the dialog is gone.
bool initialiseDialog(HWND dialog, PVOID createParams);

// Whether a dialog that nobody can answer (display/unanswered_dialog.h)
// ends, or waits because an answer is on its way by other means.
enum class Unanswered { Refused, Waits };

// WinDlgBox's loop on the calling thread: the owner is disabled, the dialog
// shown and active, and messages are dispatched until WinDismissDlg. The
// dialog is destroyed before the result is returned; WM_QUIT ends the loop
// with DID_ERROR and is posted again for the caller's own loop. A refused
// dialog ends with DID_ERROR once it has nothing left to do.
ULONG processDialog(HWND dialog, Unanswered unanswered);

// The dialog's controls in tab order: the order of its template, which is
// the z-order from the top.
std::vector<HWND> dialogItems(HWND dialog);

} // namespace os2::pm
