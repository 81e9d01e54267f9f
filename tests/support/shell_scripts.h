// Small child programs for tests: a POSIX shell script written to a file
// and made executable, run by the layer like any native program.
#pragma once

#include <string>

namespace tolvane::test {

// Writes "#!/bin/sh" and the body to path; returns path.
std::string writeShellScript(const std::string &path, const std::string &body);

} // namespace tolvane::test
