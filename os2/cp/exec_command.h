// The argument vector and environment that a native child program gets
// from DosExecPgm's argument and environment blocks.
#pragma once

#include <os2.h>

#include <string>
#include <vector>

namespace os2::cp {

class ChildCommand {
public:
    // argv[0] is the program's host path: the first string of the block is
    // what OS/2 would show the child, but a name chosen by the caller can
    // change a program's behaviour (UnZip turns into ZipInfo when its name
    // starts with "zipinfo" or "ii"). The argument string is split as the
    // C runtime does; the environment block is NAME=value NUL ... NUL NUL,
    // and null means the child inherits ours. Words and values that are
    // absolute drive paths become the host paths they name.
    ChildCommand(const std::string &programHostPath, PCSZ argumentBlock, PCSZ environmentBlock);
    ChildCommand(const ChildCommand &) = delete;
    ChildCommand &operator=(const ChildCommand &) = delete;

    char *const *arguments() const { return argumentPointers.data(); }
    char *const *environment() const;

private:
    std::vector<std::string> argumentWords;
    std::vector<std::string> environmentEntries;
    bool inheritsEnvironment;
    std::vector<char *> argumentPointers;
    std::vector<char *> environmentPointers;
};

} // namespace os2::cp
