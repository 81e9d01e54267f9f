// The automation script: one step a line, acted out on visible windows as a
// user would, through the input path. Each step waits up to 30 seconds
// (OS2_AUTOMATION_TIMEOUT, in seconds, may change that) for what it needs;
// a step that times out is reported on the diagnostic handle and ends the
// script.
//
//   wait TEXT          a visible window shows TEXT: a title or a control's text
//   click TEXT         click the centre of the enabled push button labelled TEXT
//   select TEXT        click the row of the list box entry whose text is TEXT
//   doubleclick TEXT   double-click that row
//   key NAME           press Enter, Escape, Tab, Up, Down or Space
//   screenshot FILE    the desktop as PNG, each window as last painted whole
//
// TEXT may hold * (any characters) and ? (one character); case counts. A TAB
// in a list entry's text also matches a blank of TEXT, so "D: 1,234 KB free*"
// finds "D:<TAB>1,234 KB free  (EXT4)". Blank lines and lines starting with #
// are skipped. A relative FILE is taken from the directory that was current
// when the script started. While the script runs, message boxes wait for it.
#pragma once

#include <future>
#include <string>

namespace os2::pm::automation {

// Reads the script and runs it on a thread of its own; a script that cannot
// be read, or holds a line that is not a step, is reported and not run. The
// result becomes ready when the script has ended: true when every step was
// done.
std::shared_future<bool> start(const std::string &scriptPath);

} // namespace os2::pm::automation
