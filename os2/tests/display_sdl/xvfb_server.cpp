#include "xvfb_server.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace os2::test {

namespace {

// Xvfb needs well under a second; a loaded machine gets more.
constexpr int kStartLimitMilliseconds = 10000;

[[noreturn]] void execServer(int displayPipe)
{
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
    }
    const std::string displayFd = std::to_string(displayPipe);
    const std::string screen =
        std::to_string(XvfbServer::kWidth) + "x" + std::to_string(XvfbServer::kHeight) + "x24";
    // -br: a black root window instead of the grey weave; -noreset: the
    // server stays up when one test's last client leaves, instead of
    // turning the next test's connection away while it starts over.
    execlp("Xvfb", "Xvfb", "-displayfd", displayFd.c_str(), "-screen", "0", screen.c_str(),
           "-nolisten", "tcp", "-br", "-noreset", static_cast<char *>(nullptr));
    _exit(127);
}

// The display number Xvfb writes, or "" when it ends or takes too long.
std::string readDisplayNumber(int displayPipe)
{
    std::string number;
    pollfd waiting{displayPipe, POLLIN, 0};
    while (poll(&waiting, 1, kStartLimitMilliseconds) > 0) {
        char byte;
        const ssize_t got = read(displayPipe, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return "";
        if (byte == '\n')
            return number;
        number += byte;
    }
    return "";
}

} // namespace

XvfbServer::XvfbServer()
{
    int fds[2];
    if (pipe(fds) != 0) {
        failure_ = std::string("no pipe for Xvfb: ") + std::strerror(errno);
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        execServer(fds[1]);
    }
    close(fds[1]);
    if (pid < 0) {
        failure_ = std::string("cannot fork for Xvfb: ") + std::strerror(errno);
        close(fds[0]);
        return;
    }
    const std::string number = readDisplayNumber(fds[0]);
    close(fds[0]);
    if (number.empty()) {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        failure_ = WIFEXITED(status) && WEXITSTATUS(status) == 127
                       ? "Xvfb is not installed (package xvfb)"
                       : "Xvfb did not offer a display";
        return;
    }
    pid_ = pid;
    display_ = ":" + number;
}

XvfbServer::~XvfbServer()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

} // namespace os2::test
