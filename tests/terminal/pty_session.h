// The installer started on a pseudo-terminal of its own, as a user starts it
// at a terminal: the terminal is its controlling terminal and its standard
// input, output and error. The test plays the user: it reads what the
// terminal shows and types keys.
#pragma once

#include <string>
#include <sys/types.h>
#include <termios.h>
#include <vector>

namespace tolvane::test {

class PtySession {
public:
    // environment: entries added to the test's own, as InstallerProcess
    // takes them; DISPLAY and WAYLAND_DISPLAY are never passed on.
    PtySession(const std::vector<std::string> &command, const std::vector<std::string> &environment);
    ~PtySession();
    PtySession(const PtySession &) = delete;
    PtySession &operator=(const PtySession &) = delete;

    // Reads what the terminal shows until it holds the text (from the
    // start of the session); false after the time.
    bool waitFor(const std::string &text, int timeoutSeconds = 30);
    void type(const std::string &keys);

    // The exit status (0-255), or 128 + the signal; -1 after the time.
    // Everything shown until then is read.
    int waitForExit(int timeoutSeconds = 60);
    // Reads until no process has the terminal open any more; false after
    // the time.
    bool waitUntilClosed(int timeoutSeconds = 10);

    // What the terminal showed, escape sequences included.
    const std::string &shown() const { return shown_; }
    // The terminal's modes now.
    termios modes() const;
    pid_t pid() const { return pid_; }

private:
    // Reads what is there within the time; false once the terminal closed.
    bool readFor(int milliseconds);

    int master_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
    std::string shown_;
};

// Whether two sets of terminal modes are the same, as stty -g would print
// them.
bool sameModes(const termios &a, const termios &b);

// Whether the session's terminal, once every process on it has closed it,
// has the modes it had before.
bool closedWithModes(PtySession &session, const termios &before);

} // namespace tolvane::test
