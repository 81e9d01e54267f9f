// Drive paths (X:\A\B) and the host paths they name. Paths cross the
// boundary between OS/2 names and host names only here.
#pragma once

#include <os2.h>

#include <string>

namespace os2::cp {

struct HostPath {
    APIRET rc = NO_ERROR; // 15 unknown drive, 21 drive not ready, 3 missing directory, ...
    std::string path;     // the host path, when rc is 0
    int drive = -1;       // drive index, 0 for A:
};

// Resolves a drive path, absolute or relative to the current drive and
// directory; "/" and "\" both separate components. Each component is matched
// exactly first and case-insensitively only when the exact name is missing.
// A component that does not exist (the last one, typically, for a name about
// to be created) is kept as given.
HostPath hostPathOf(const char *drivePath);

// The drive path that names a host path, by the longest matching drive root
// (Z: names the rest of the host tree). Empty when the path is relative.
std::string drivePathOf(const std::string &hostPath);

// True for "X:\..." and "X:/..." (a letter, a colon and a separator).
bool isAbsoluteDrivePath(const char *text);

} // namespace os2::cp
