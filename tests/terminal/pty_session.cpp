/*
 * Runs a command on a pseudo-terminal of its own and lets a test act as its user. The constructor
 * starts the child with forkpty, readFor gathers everything the child writes into shown_, and
 * waitFor, waitForExit and waitUntilClosed call readFor in short rounds until their deadline. type
 * writes keys to the master side, and modes reads the terminal's settings so that closedWithModes
 * can compare them with those taken earlier. status_ stays -1 until waitForExit reaps the child,
 * and the destructor kills and reaps any child that is still unreaped.
 */
#include "terminal/pty_session.h"

#include "support/child_command.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace tolvane::test {

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

// The child command is prepared before the fork, so that after forkpty the child only resets its
// signals and calls exec.
PtySession::PtySession(const std::vector<std::string> &command,
                       const std::vector<std::string> &environment)
{
    // A terminal of its own: no display to open, and a terminal type that
    // every terminal program knows.
    std::vector<std::string> additions{"TERM=xterm"};
    additions.insert(additions.end(), environment.begin(), environment.end());
    // The display variables are kept from the child so that it finds no window to open and has to
    // use the terminal.
    ChildCommand child(command, additions, {"DISPLAY=", "WAYLAND_DISPLAY="});
    // A fixed 24 by 100 screen, so that what the installer draws does not depend on the terminal
    // the tests run in.
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 100;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0)
        throw std::runtime_error("cannot start a process on a pseudo-terminal");
    if (pid_ == 0) {
        // As a shell starts a program: every signal at its default.
        for (int signalNumber : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP})
            signal(signalNumber, SIG_DFL);
        child.exec();
    }
}

PtySession::~PtySession()
{
    // Only a child that was never reaped is killed; once waitpid has collected it, its pid may
    // belong to another process.
    if (status_ < 0 && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(master_);
}

// A poll timeout counts as still open. A read of 0, or an error other than EINTR, means closed; on
// Linux, reading the master after every slave descriptor has closed fails with EIO, and
// waitUntilClosed relies on that.
bool PtySession::readFor(int milliseconds)
{
    pollfd readable{master_, POLLIN, 0};
    if (poll(&readable, 1, milliseconds) <= 0)
        return true;
    char buffer[4096];
    const ssize_t count = read(master_, buffer, sizeof buffer);
    if (count > 0) {
        shown_.append(buffer, static_cast<size_t>(count));
        return true;
    }
    return count < 0 && errno == EINTR;
}

// The search covers everything shown since the start, so text printed before the call also
// matches. Each round reads for at most 50 ms, so the deadline is checked often; on a close, the
// answer is taken from what was read so far.
bool PtySession::waitFor(const std::string &text, int timeoutSeconds)
{
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    while (shown_.find(text) == std::string::npos) {
        if (Clock::now() >= deadline || !readFor(50))
            return shown_.find(text) != std::string::npos;
    }
    return true;
}

void PtySession::type(const std::string &keys)
{
    for (size_t done = 0; done < keys.size();) {
        const ssize_t written = write(master_, keys.data() + done, keys.size() - done);
        if (written <= 0)
            throw std::runtime_error("the terminal takes no keys");
        done += static_cast<size_t>(written);
    }
}

// Reading goes on while the child runs, so that the child never blocks on a full terminal buffer.
// A signal death maps to 128 plus its number; SIGKILL, 9, gives 137.
int PtySession::waitForExit(int timeoutSeconds)
{
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    while (status_ < 0 && Clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_)
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        else
            readFor(20);
    }
    // One last read without waiting picks up at most one buffer of output that was left after the
    // exit.
    readFor(0);
    return status_;
}

bool PtySession::waitUntilClosed(int timeoutSeconds)
{
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    while (Clock::now() < deadline) {
        if (!readFor(50))
            return true;
    }
    return false;
}

termios PtySession::modes() const
{
    termios modes{};
    if (tcgetattr(master_, &modes) != 0)
        throw std::runtime_error("cannot read the terminal's modes");
    return modes;
}

// The line speeds are left out of the comparison.
bool sameModes(const termios &a, const termios &b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The modes are read only after every process has closed the terminal, so a restore done on the
// way out is already in effect.
bool closedWithModes(PtySession &session, const termios &before)
{
    return session.waitUntilClosed() && sameModes(before, session.modes());
}

} // namespace tolvane::test
