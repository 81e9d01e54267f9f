// Behaviour that shows only at a program's start or exit is tested by
// starting this test program again as a probe: it does one thing, prints
// what it saw and exits before any test runs.
#pragma once

#include <string>

namespace os2::exectest {

// Runs the probe with the given variable assignments (shell syntax) and
// returns its standard output.
std::string probeOutput(const std::string &probe, const std::string &assignments = "");

// This test program's own file.
std::string ownExecutable();

} // namespace os2::exectest
