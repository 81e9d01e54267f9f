// Every environment variable of the layer is read here, so that this file
// lists them all; README's "Variables of the platform layer" describes the
// ones for users and special setups. Each is read when asked for, never
// cached, because a program (or a test) may change it between two calls.
#pragma once

#include <string>

namespace os2::environment {

// A variable of the host (DISPLAY, TMPDIR, ...): its value when it is set
// and not empty, nullptr otherwise. The same holds for the OS2_* ones below
// unless they say otherwise.
const char *hostVariable(const char *name);

// --- For users and special setups ------------------------------------------

const char *drives();            // OS2_DRIVES: the drive table
const char *display();           // OS2_DISPLAY: auto, sdl, terminal or headless
const char *automationScript();  // OS2_AUTOMATION: a script that drives the dialogs
const char *automationTimeout(); // OS2_AUTOMATION_TIMEOUT: seconds a script step may wait
const char *scale();             // OS2_SCALE: the scale of every window and its text
// OS2_THOUSANDS_SEPARATOR, in place of the locale's: empty is a choice (no
// separator), so only an unset variable gives nullptr.
const char *thousandsSeparator();

// --- From a setup file's shell stub to the program it starts --------------

// OS2_PROGRAM_IMAGE (the setup file's own path) and OS2_PROGRAM_COPY (the
// private copy the program runs from) are taken: read and removed, so that
// no child inherits them and takes them for its own. Empty when unset.
std::string takeProgramImage();
std::string takeProgramCopy();
// OS2_EXEC_PROBE, set even when empty: the stub only asks whether the copy runs.
bool execProbe();

// --- For tests only ---------------------------------------------------------

namespace testing {

// OS2_FROZEN_MS_COUNT stops the millisecond counter at its value, so that
// what is seeded from the counter (temporary names) repeats at will.
const char *frozenMsCount();
// OS2_EXEC_NO_MEMFD, anything but 0: dressed programs run from private
// copies, as on a host that forbids executable memory files.
bool noMemoryFiles();

} // namespace testing

} // namespace os2::environment
