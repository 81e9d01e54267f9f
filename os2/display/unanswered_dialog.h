// A modal dialog that nobody can answer: no display, no terminal and no
// automation script. Waiting would hang the program for ever, so the
// dialog ends at once with DID_ERROR, and the reason goes to the
// diagnostic handle.
#pragma once

#include <os2.h>

namespace os2::display {

// Writes what the dialog asked (its title, texts and list entries), why
// nobody could answer, and what the user can do about it.
void explainUnansweredDialog(HWND dialog);

} // namespace os2::display
