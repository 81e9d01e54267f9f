/*
 * Starts weston with its headless backend in a child process, with a runtime folder of its own
 * inside a scratch directory, and waits until its socket file appears there. Success leaves pid_
 * positive, which running() reports and the destructor uses to stop and reap weston; any failure
 * leaves pid_ at -1 and a reason in failure_.
 */
#include "seatless_compositor.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace os2::test {

namespace {

// weston needs well under a second; a loaded machine gets more.
constexpr auto kStartLimit = std::chrono::seconds(10);

} // namespace

// scratch_ is declared before runtimeFolder_, so it already exists when its path is taken here.
SeatlessCompositor::SeatlessCompositor() : runtimeFolder_(scratch_.path("runtime"))
{
    mkdir(runtimeFolder_.c_str(), 0700);
    const pid_t pid = fork();
    if (pid == 0) {
        // Weston's output goes to /dev/null, and XDG_RUNTIME_DIR is set only in the child, so the
        // test process keeps its own environment.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        setenv("XDG_RUNTIME_DIR", runtimeFolder_.c_str(), 1);
        const std::string socket = std::string("--socket=") + kSocket;
        execlp("weston", "weston", "--backend=headless-backend.so", socket.c_str(),
               static_cast<char *>(nullptr));
        // 127 is the shell's code for a command not found; the parent reads this exit as weston
        // not being installed.
        _exit(127);
    }
    if (pid < 0) {
        failure_ = "cannot fork for weston";
        return;
    }
    const std::string socketPath = runtimeFolder_ + "/" + kSocket;
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    int status = 0;
    while (access(socketPath.c_str(), F_OK) != 0) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            failure_ = WIFEXITED(status) && WEXITSTATUS(status) == 127
                           ? "weston is not installed (package weston)"
                           : "weston ended without offering a socket";
            return;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            // The child is stopped and reaped here because pid_ stays unset, so the destructor
            // would not touch it.
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            failure_ = "weston offered no socket in time";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = pid;
}

SeatlessCompositor::~SeatlessCompositor()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

} // namespace os2::test
