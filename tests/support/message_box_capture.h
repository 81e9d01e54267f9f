// Headless, without an automation script, a message box is answered with
// its default button and its title and text are written to the layer's own
// duplicate of standard error. This object points that duplicate at a file
// for its life, so that a test reads which boxes the user would have seen.
#pragma once

#include <string>

#include "support/scratch_directory.h"

namespace tolvane::test {

class MessageBoxCapture {
public:
    MessageBoxCapture();
    ~MessageBoxCapture();
    MessageBoxCapture(const MessageBoxCapture &) = delete;
    MessageBoxCapture &operator=(const MessageBoxCapture &) = delete;

    // Everything written since the object was made.
    std::string text() const;
    // How often a text occurs in it.
    int count(const std::string &text) const;

private:
    ScratchDirectory directory_;
    std::string hostPath_;
    int savedHandle_ = -1;
};

} // namespace tolvane::test
