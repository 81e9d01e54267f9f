// Headless, without an automation script, a message box is answered with
// its default button and its caption and text are written, in one write, to
// the layer's own duplicate of standard error, as "<caption>: <text>". This
// object points that duplicate at a socket that keeps the boundary of every
// write, so that a test reads exactly which boxes the user would have seen,
// apart from any other line the layer writes there.
#pragma once

#include <string>
#include <vector>

namespace tolvane::test {

class MessageBoxCapture {
public:
    MessageBoxCapture();
    ~MessageBoxCapture();
    MessageBoxCapture(const MessageBoxCapture &) = delete;
    MessageBoxCapture &operator=(const MessageBoxCapture &) = delete;

    // Everything written since the object was made.
    std::string text() const;
    // The boxes with this caption, in the order shown, one after the other.
    std::string shown(const std::string &caption) const;

private:
    std::vector<std::string> writes() const;

    int reader_ = -1;
    int savedHandle_ = -1;
    mutable std::vector<std::string> writes_;
};

} // namespace tolvane::test
