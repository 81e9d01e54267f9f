// The terminal the user sits at: keys come from /dev/tty, what is shown
// goes to the diagnostic handle (standard error, which must be that
// terminal). While windows wait for keys the terminal reads them one at a
// time without echo; Ctrl+C still interrupts. The mode the program started
// with comes back whenever no window waits, at exit, and, through a small
// watcher process, when the program dies of a signal it could not handle.
#pragma once

#include <string>

namespace os2::display::terminal {

// Opens the terminal; false with the reason when the process has no
// controlling terminal or standard error is not one.
bool openDevice(std::string &failure);

// /dev/tty, read without blocking.
int keyboard();

// Keys one at a time without echo and the cursor hidden, or the starting
// mode back.
void readKeys(bool on);

// Writes all of the text to the terminal.
void show(const std::string &text);

// The terminal's width in characters.
int columns();

} // namespace os2::display::terminal
