// What a display backend does: show the visible top-level windows again
// after they changed. Input from a real display reaches PM through the same
// calls that the automation uses; clipping and text never live here.
#pragma once

#include <os2.h>

#include <memory>

namespace os2::display {

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    virtual void windowsChanged() = 0;
    // Returns once everything announced before the call is on the screen.
    virtual void waitUntilShown() {}
    virtual void minimize(HWND) {}
    // The whole-number scale of the display's screen.
    virtual LONG scale() const { return 1; }
};

// Renders nothing by itself: the windows' pixels are there for screenshots
// and tests, and a PNG is written only when asked for.
std::unique_ptr<DisplayBackend> makeHeadlessBackend();

} // namespace os2::display
