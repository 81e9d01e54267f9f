// A private X server for the few tests that need a real display: Xvfb on a
// display number that it picks itself, with a screen larger than PM's
// desktop so that the desktop lies centred on it.
#pragma once

#include <sys/types.h>

#include <string>

namespace os2::test {

class XvfbServer {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 1024;

    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    bool running() const { return pid_ > 0; }
    // ":N", for DISPLAY.
    const std::string &display() const { return display_; }
    // Why the server is not running.
    const std::string &failure() const { return failure_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string failure_;
};

} // namespace os2::test
