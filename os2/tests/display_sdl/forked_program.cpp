/*
 * Runs a function in a forked child with its own environment, its standard error sent to a report
 * file, and its result as exit status. The parent polls for the end up to a deadline and kills and
 * reaps a child that outlives it. The destructor does the same with no wait. exitCode and readFile
 * turn the status and the report into values a test can compare.
 */
#include "forked_program.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "base/diagnostics.h"

namespace os2::test {

ForkedProgram::ForkedProgram(const std::function<int()> &body,
                             const std::vector<EnvironmentSetting> &environment,
                             const std::string &reportPath)
{
    // The child gets 0 and goes on below; the parent, or a failed fork with -1, returns at once.
    pid_ = fork();
    if (pid_ != 0)
        return;
    // A test program that ends early takes its programs with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (const EnvironmentSetting &setting : environment) {
        if (setting.value)
            setenv(setting.name.c_str(), setting.value->c_str(), 1);
        else
            unsetenv(setting.name.c_str());
    }
    // O_TRUNC empties a report left by an earlier run. If the open fails, the child keeps the
    // inherited standard error.
    const int report = open(reportPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (report >= 0) {
        dup2(report, STDERR_FILENO);
        // The layer took its handle when the test program started.
        if (diagnosticHandle() >= 0)
            dup2(report, diagnosticHandle());
    }
    // _exit ends the child without running atexit handlers or static destructors of the state
    // copied from the test program.
    _exit(body());
}

ForkedProgram::~ForkedProgram()
{
    // A zero limit polls once, then kills and reaps a child still running.
    if (pid_ > 0)
        wait(std::chrono::milliseconds(0));
}

std::optional<int> ForkedProgram::wait(std::chrono::milliseconds limit)
{
    if (pid_ <= 0)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        // WNOHANG makes each poll return at once; the loop sleeps 10 ms between polls.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // Reset so the destructor does not wait for a child already reaped.
            pid_ = -1;
            return status;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    // Reaping after the kill leaves no zombie behind.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return std::nullopt;
}

int exitCode(std::optional<int> status)
{
    // A child that died of a signal or was killed at the deadline gives -1.
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

std::string readFile(const std::string &path)
{
    // A file that cannot be opened yields an empty string.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace os2::test
