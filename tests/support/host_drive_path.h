// The drive path (X:\...) that names a host file, as the installer sees it:
// the runtime's full-path conversion turns a host path into a drive path.
#pragma once

#include <string>

namespace tolvane::test {

std::string drivePathOf(const std::string &hostPath);

} // namespace tolvane::test
