/*
 * Starts the installer in a forked child whose standard output and error go to files in the
 * object's own scratch directory, and lets the test signal it, poll for its exit and read those
 * files. ChildCommand prepares the command before fork, so the child only redirects and execs. The
 * destructor kills and reaps a child never seen to exit. waitForHostObject and temporaryNamesIn
 * poll and list the host file system while the installer runs.
 */
#include "support/installer_process.h"

#include "support/child_command.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tolvane::test {

std::string installerProgram()
{
    return std::string(TOLVANE_BIN_DIR) + "/tolvane";
}

std::string sourceTree()
{
    return TOLVANE_SOURCE_DIR;
}

std::string buildTree()
{
    return TOLVANE_BUILD_DIR;
}

InstallerProcess::InstallerProcess(const std::vector<std::string> &command,
                                   const std::vector<std::string> &environment)
{
    // Built before fork, together with both paths, so the child allocates nothing.
    ChildCommand child(command, environment);
    const std::string outputPath = outputDirectory_.path("stdout");
    const std::string errorPath = outputDirectory_.path("stderr");

    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("cannot fork for the installer");
    if (pid_ == 0) {
        const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int error = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(output, 1);
        dup2(error, 2);
        child.exec();
    }
}

InstallerProcess::~InstallerProcess()
{
    // A negative status_ means no exit was recorded, so only an unreaped child is killed and then
    // waited for, leaving no zombie.
    if (status_ < 0 && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void InstallerProcess::sendSignal(int signalNumber) const
{
    kill(pid_, signalNumber);
}

int InstallerProcess::waitForExit(int timeoutSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (status_ < 0) {
        int status = 0;
        const pid_t ended = waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) {
            // A normal exit gives its code; a death by signal gives 128 plus the signal, so
            // SIGKILL (9) reads as 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return -1;
        // WNOHANG polling every 5 ms keeps the deadline, which a blocking waitpid could not.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_;
}

std::string InstallerProcess::standardOutput() const
{
    return readHostFile(outputDirectory_.path("stdout"));
}

std::string InstallerProcess::standardError() const
{
    return readHostFile(outputDirectory_.path("stderr"));
}

bool waitForHostObject(const std::string &path, int timeoutSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (!hostObjectExists(path)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<std::string> temporaryNamesIn(const std::string &directory)
{
    std::vector<std::string> names;
    DIR *listing = opendir(directory.c_str());
    // A directory that cannot be opened gives an empty list, the same as one with no temporary
    // names.
    if (listing == nullptr)
        return names;
    while (const dirent *entry = readdir(listing)) {
        const std::string name = entry->d_name;
        // rfind at position 0 is a prefix test: TEMP1234 and _T_E_M_P_x match, MYTEMP does not.
        if (name.rfind("TEMP", 0) == 0 || name.rfind("_T_E_M_P_", 0) == 0)
            names.push_back(name);
    }
    closedir(listing);
    return names;
}

} // namespace tolvane::test
