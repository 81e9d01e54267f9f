// The runtime's full-path conversion, on drive paths.
#include "cp/drive_paths.h"
#include "cp/path_resolution.h"

#include <os2.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace os2::cp;

// Puts the drive path of path into buffer, or into a malloc'ed block that the caller frees when
// buffer is null. On failure it returns null and sets errno: EINVAL for no path, ENOENT for no
// drive path, ERANGE when the text and its NUL don't fit, ENOMEM when allocation fails.
extern "C" char *_fullpath(char *buffer, const char *path, size_t size)
{
    if (!path) {
        errno = EINVAL;
        return nullptr;
    }
    std::string full;
    if (path[0] == '/') {
        // A host path, as a Linux user types it: its drive path.
        full = drivePathOf(path);
    } else {
        // Drive and relative forms are folded against the current drive and directory; a failed
        // parse leaves full empty, which is reported as ENOENT.
        const ParsedDrivePath parsed = parseDrivePath(path);
        if (parsed.rc == NO_ERROR)
            full = drivePathText(parsed.drive, parsed.components);
    }
    if (full.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    if (!buffer) {
        // With no buffer, a zero size means CCHMAXPATH bytes are allocated.
        size = size ? size : CCHMAXPATH;
        if (full.size() + 1 > size) {
            errno = ERANGE;
            return nullptr;
        }
        buffer = static_cast<char *>(std::malloc(size));
        if (!buffer) {
            errno = ENOMEM;
            return nullptr;
        }
    }
    // Example: a 10-character result needs size 11 or more.
    if (full.size() + 1 > size) {
        errno = ERANGE;
        return nullptr;
    }
    std::memcpy(buffer, full.c_str(), full.size() + 1);
    return buffer;
}
