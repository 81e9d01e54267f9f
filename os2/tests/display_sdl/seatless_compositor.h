// A Wayland compositor that offers no input seat, as on a machine without
// keyboard or mouse: weston with its headless backend, on a socket in a
// runtime folder of its own.
#pragma once

#include <sys/types.h>

#include <string>

#include "tests/support/scratch_directory.h"

namespace os2::test {

class SeatlessCompositor {
public:
    SeatlessCompositor();
    ~SeatlessCompositor();
    SeatlessCompositor(const SeatlessCompositor &) = delete;
    SeatlessCompositor &operator=(const SeatlessCompositor &) = delete;

    bool running() const { return pid_ > 0; }
    // For XDG_RUNTIME_DIR and WAYLAND_DISPLAY.
    const std::string &runtimeFolder() const { return runtimeFolder_; }
    static constexpr const char *kSocket = "seatless-0";
    // Why the compositor is not running.
    const std::string &failure() const { return failure_; }

private:
    ScratchDirectory scratch_;
    std::string runtimeFolder_;
    pid_t pid_ = -1;
    std::string failure_;
};

} // namespace os2::test
