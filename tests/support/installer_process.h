// The real installer (build/bin/tolvane, or a self-extracting file) as a
// child process of a test, the way a user starts it: arguments, an
// environment, its standard output and error kept in files, signals, and its
// exit status. The layer's variables of the test's own environment are not
// inherited; the test names each one it wants.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "support/host_files.h"

namespace tolvane::test {

std::string installerProgram();

// The project's source and build trees, for tests that run its scripts.
std::string sourceTree();
std::string buildTree();

class InstallerProcess {
public:
    // environment: "NAME=value" entries added to (or replacing those of) the
    // test's environment, which is passed on without its OS2_*, TMP, TEMP,
    // UNZIP* and ZIPINFO* variables.
    InstallerProcess(const std::vector<std::string> &command,
                     const std::vector<std::string> &environment);
    ~InstallerProcess();
    InstallerProcess(const InstallerProcess &) = delete;
    InstallerProcess &operator=(const InstallerProcess &) = delete;

    pid_t pid() const { return pid_; }
    void sendSignal(int signalNumber) const;

    // The exit status (0-255), or 128 + the signal that ended it; -1 when it
    // has not ended within the time.
    int waitForExit(int timeoutSeconds = 60);

    std::string standardOutput() const;
    std::string standardError() const;

private:
    ScratchDirectory outputDirectory_;
    pid_t pid_ = -1;
    int status_ = -1;
};

// Waits until something carries the path; false after the time.
bool waitForHostObject(const std::string &path, int timeoutSeconds = 30);

// The names in a host directory that begin with one of the installer's
// temporary prefixes ("TEMP", "_T_E_M_P_").
std::vector<std::string> temporaryNamesIn(const std::string &directory);

} // namespace tolvane::test
