// The current drive and each drive's current directory, kept for the whole
// process. The host's working directory always equals the current drive's
// current directory, because child programs inherit it.
#pragma once

#include <os2.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace os2::cp {

using PathComponents = std::vector<std::string>;

int currentDrive();

// The drive's current directory as components below its root; empty for
// the root and for a drive that is not bound.
PathComponents currentDirectoryOf(int drive);

// Makes the drive current and moves the host's working directory to the
// drive's current directory (to its root when that has gone).
APIRET makeCurrentDrive(int drive);

// Records the directory as the drive's current one; when the drive is the
// current drive, the host's working directory moves there too.
APIRET makeCurrentDirectory(int drive, const PathComponents &components, const std::string &hostPath);

// True when some drive's current directory is this host directory.
bool isCurrentDirectory(const std::string &hostPath);
// The same for the directory that a status describes.
bool isCurrentDirectory(const struct stat &status);

// Starts again from the host's working directory and the present table.
void resetCurrentDirectories();

} // namespace os2::cp
