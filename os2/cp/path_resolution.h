// Drive paths taken apart and matched against the host's directories.
#pragma once

#include "cp/current_directory.h"

#include <os2.h>

#include <string>
#include <sys/stat.h>

namespace os2::cp {

struct ParsedDrivePath {
    APIRET rc = NO_ERROR;      // 15 or 21 when a relative form names a drive that cannot answer
    int drive = -1;
    PathComponents components; // ".", ".." and empty components already folded
};

// Folds the path against the current drive and directory; touches no disk.
ParsedDrivePath parseDrivePath(const char *drivePath);

struct ResolvedPath {
    APIRET rc = NO_ERROR;      // 15, 21, 3 (a directory on the way is missing), 5, 206
    int drive = -1;
    PathComponents components; // the names as found on disk; the last as given when missing
    std::string hostPath;
    bool exists = false;       // the last component exists (as anything, a link included)
    struct stat status {};     // lstat of the last component when it exists
};

// One lstat when every name is exact; otherwise one lstat per component, and
// a directory is scanned only for a component whose exact name is missing,
// to find it case-insensitively. No path at all is ERROR_INVALID_PARAMETER.
ResolvedPath resolveDrivePath(const char *drivePath);
ResolvedPath resolveParsedPath(const ParsedDrivePath &parsed);

// Opens the directory that the components name below the drive's root one
// component at a time, following none that is a link: a link is a file
// here, so no directory is reached through one. A descriptor to close, or
// -1 when the directory is not there.
int openDirectoryBelowRoot(int drive, PathComponents::const_iterator begin, PathComponents::const_iterator end);

// The host path of components below a drive root.
std::string hostPathBelow(const std::string &root, const PathComponents &components);

// The drive path "X:\A\B" of components.
std::string drivePathText(int drive, const PathComponents &components);

// Counts of host lookups made while resolving paths, for checking their cost.
struct PathLookupCounts {
    unsigned long stats = 0;
    unsigned long directoryScans = 0;
};
PathLookupCounts pathLookupCounts();

} // namespace os2::cp
