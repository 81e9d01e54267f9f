#include "display/terminal_device.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "base/diagnostics.h"
#include "base/system_calls.h"

namespace os2::display::terminal {

namespace {

constexpr char kShowCursor[] = "\x1b[?25h";
constexpr char kHideCursor[] = "\x1b[?25l";
constexpr int kDefaultColumns = 80;

// What the watcher is told: the program has put the terminal into key mode,
// has given it back, or ends with the terminal as it found it.
constexpr char kKeysOn = 'k';
constexpr char kKeysOff = 'o';
constexpr char kDone = 'd';

struct Device {
    int tty = -1;
    termios starting{};
    bool keysOn = false;
    bool midLine = false; // the last line shown has no line feed yet
    int watcher = -1; // write end of the pipe the watcher reads
    std::mutex mutex;
};

Device &device()
{
    static auto *state = new Device;
    return *state;
}

void tellWatcher(char news)
{
    if (device().watcher >= 0)
        writeAll(device().watcher, &news, 1);
}

// The watcher's whole life, in a process of its own: it keeps the last news
// and, when the pipe ends without "done", puts the terminal back. Only
// calls that are safe after fork in a threaded process are made here.
[[noreturn]] void watch(int news, int tty, const termios &starting)
{
    // Signals for the program's process group reach the watcher too; it
    // outlives them, since its work comes when the program has gone, and
    // it ends by itself when the pipe does. It restores from the
    // background once the shell has the terminal back (SIGTTOU); a program
    // that led the session leaves it a hangup.
    for (const int ignored : {SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGTTOU, SIGHUP})
        signal(ignored, SIG_IGN);
    char last = kKeysOff;
    char received;
    for (;;) {
        if (retryInterrupted([&] { return read(news, &received, 1); }) != 1)
            break;
        last = received;
    }
    if (last == kKeysOn) {
        tcsetattr(tty, TCSANOW, &starting);
        writeAll(tty, kShowCursor, sizeof kShowCursor - 1);
        writeAll(tty, "\r\n", 2);
    }
    _exit(0);
}

// A grandchild, so that the program never waits for it or counts it among
// its children; it holds nothing of the program's but the terminal.
void startWatcher(int tty, const termios &starting)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    const long openMax = sysconf(_SC_OPEN_MAX);
    const int handles = openMax > 0 && openMax < 4096 ? static_cast<int>(openMax) : 4096;
    const pid_t child = fork();
    if (child == 0) {
        if (fork() != 0)
            _exit(0);
        for (int handle = 0; handle < handles; ++handle) {
            if (handle != ends[0] && handle != tty)
                close(handle);
        }
        watch(ends[0], tty, starting);
    }
    close(ends[0]);
    if (child < 0) {
        close(ends[1]);
        return;
    }
    int status = 0;
    retryInterrupted([&] { return waitpid(child, &status, 0); });
    device().watcher = ends[1];
}

void restoreAtExit()
{
    readKeys(false);
    if (device().midLine)
        show("\n");
    tellWatcher(kDone);
}

} // namespace

bool openDevice(std::string &failure)
{
    if (!isatty(diagnosticHandle())) {
        failure = "standard error is not a terminal";
        return false;
    }
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (tty < 0) {
        failure = std::string("there is no controlling terminal (/dev/tty: ") +
                  std::strerror(errno) + ")";
        return false;
    }
    Device &state = device();
    if (tcgetattr(tty, &state.starting) != 0) {
        failure = std::string("/dev/tty: ") + std::strerror(errno);
        close(tty);
        return false;
    }
    state.tty = tty;
    startWatcher(tty, state.starting);
    std::atexit(restoreAtExit);
    return true;
}

int keyboard()
{
    return device().tty;
}

void readKeys(bool on)
{
    Device &state = device();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.tty < 0 || state.keysOn == on)
        return;
    if (on) {
        termios keys = state.starting;
        keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        keys.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
        keys.c_cc[VMIN] = 1;
        keys.c_cc[VTIME] = 0;
        // A stopped installer would leave the terminal in this mode.
        keys.c_cc[VSUSP] = _POSIX_VDISABLE;
        tellWatcher(kKeysOn);
        tcsetattr(state.tty, TCSANOW, &keys);
        writeAll(diagnosticHandle(), kHideCursor, sizeof kHideCursor - 1);
    } else {
        tcsetattr(state.tty, TCSANOW, &state.starting);
        writeAll(diagnosticHandle(), kShowCursor, sizeof kShowCursor - 1);
        tellWatcher(kKeysOff);
    }
    state.keysOn = on;
}

void show(const std::string &text)
{
    if (text.empty())
        return;
    writeAll(diagnosticHandle(), text.data(), text.size());
    device().midLine = text.back() != '\n';
}

int columns()
{
    winsize size{};
    if (ioctl(device().tty, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return kDefaultColumns;
}

} // namespace os2::display::terminal
