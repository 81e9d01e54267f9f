// The native program inside a dressed module, made runnable: as a memory
// file (no copy on disk), or as a private copy where the host forbids
// executing memory files or where the payload is a script.
#pragma once

#include <os2.h>

#include <cstdint>
#include <string>

namespace os2::cp {

struct PayloadSource {
    int descriptor;    // the dressed module, open for reading
    uint64_t offset;
    uint64_t length;
    std::string name;  // the program's file name, for the image
};

// An executable memory file holding the payload, or -1 with errno set
// (EACCES or EPERM where the host forbids executable memory files).
int payloadInMemory(const PayloadSource &source);

// A copy of the payload in a directory of its own that nobody else may
// enter, on a filesystem that allows programs to run.
struct PrivateCopy {
    std::string directory;
    std::string path;
};

APIRET makePrivateCopy(const PayloadSource &source, PrivateCopy &copy);

// Removes the copy and its directory; an empty copy is left alone.
void removePrivateCopy(const PrivateCopy &copy);

} // namespace os2::cp
