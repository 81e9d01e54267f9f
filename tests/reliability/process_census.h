// Which processes an installer left running. Every program that the
// installer starts inherits its environment, and so does everything those
// programs start, whatever has become of the installer meanwhile: a tag
// entry given to the installer alone finds all of them and nothing else.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace tolvane::test {

// The running processes (zombies, which have no environment left, are not
// running) whose environment holds the entry "NAME=value".
std::vector<pid_t> processesTagged(const std::string &entry);

// Waits until no process but those in `allowed` carries the entry; returns
// the others that still run after the time.
std::vector<pid_t> processesStillTagged(const std::string &entry, const std::vector<pid_t> &allowed = {},
                                        int timeoutMilliseconds = 5000);

} // namespace tolvane::test
