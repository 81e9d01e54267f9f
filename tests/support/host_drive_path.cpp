/*
 * Converts a host path with _fullpath into a CCHMAXPATH buffer and returns it; a failed conversion
 * throws.
 */
#include "support/host_drive_path.h"

#include <stdexcept>

#include <os2.h>

namespace tolvane::test {

std::string drivePathOf(const std::string &hostPath)
{
    char drivePath[CCHMAXPATH];
    if (_fullpath(drivePath, hostPath.c_str(), sizeof drivePath) == nullptr)
        throw std::runtime_error("no drive path names " + hostPath);
    return drivePath;
}

} // namespace tolvane::test
