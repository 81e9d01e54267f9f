// The display: what the windowing half tells it, and what it offers back.
// Headless composes the visible top-level windows on a 1024x768 desktop and
// writes PNG screenshots on request; a real backend shows each one in a
// native window.
#pragma once

#include <os2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gpi/surface.h"

namespace os2::display {

struct TopLevelView {
    HWND hwnd;
    RECTL screenRect; // PM screen coordinates, origin at the lower left
    std::shared_ptr<const gpi::Surface> surface;
    std::string title;
    // The frame's title bar in window coordinates, where a drag moves the
    // window; empty when it has none.
    RECTL titleBar{};
};

// PM's desktop at scale 1; it grows with the scale.
constexpr LONG kScreenWidth = 1024;
constexpr LONG kScreenHeight = 768;
// PM's dark cyan (CLR_DARKCYAN), behind every window.
constexpr uint32_t kDesktopColor = 0x008080;

enum class Backend { Headless, Native, Terminal };

// Chooses the backend once, from OS2_DISPLAY: "headless"; "sdl", a native
// window per top-level window; "terminal", the windows as text on the
// controlling terminal, which standard error must be; "auto" or unset,
// native when DISPLAY or WAYLAND_DISPLAY names a display where a window can
// be opened, else the terminal when there is one, and otherwise headless
// without a word. When "sdl" or "terminal" cannot be had, the program is
// told why and ends with status 1. PM calls it when it is first
// initialised; later calls return the same choice.
Backend startDisplay();

// PM works in the display's device pixels: on a screen whose scale is above
// 1 every window is drawn at the nearest whole-number scale, the system font
// rendered at that size, so that the sizes PM hands to a program (font
// metrics, dialog units, system values) are the ones it draws with. The
// scale is OS2_SCALE when set, else what the display reports when it starts
// (1 for headless); before the display starts, OS2_SCALE or 1.
LONG scale();
// Settles the scale when the display starts, from what it reports.
void settleScale(LONG displayScale);
// A display's fractional scale as the whole number nearest to it, at least 1.
LONG nearestWholeScale(double scale);
// PM's desktop in device pixels: 1024x768 times the scale.
LONG screenWidth();
LONG screenHeight();

// Called by the windowing half after a visible top-level window was painted,
// moved, shown, hidden or destroyed.
void windowsChanged();

// Returns once the display shows every change announced before the call (at
// once when headless), so that a picture of the real screen taken next shows
// what a screenshot of the desktop shows. Never called by the display itself.
void waitUntilShown();

// Asks the display to minimise the top-level window's native window, as the
// frame's minimise button does; headless has nothing to minimise into.
void minimize(HWND topLevel);

// Whether this build has a native window backend.
bool nativeBackendBuilt();

// The desktop as it stands, bottom window first, as PNG.
bool writeScreenshot(const std::string &path);

// The views (bottom first) over the desktop colour, clipped to the screen.
gpi::Surface composeDesktop(const std::vector<TopLevelView> &views);
// Writes an 8-bit RGB PNG, top row first; a failure is reported and leaves
// no file behind.
bool writePng(const gpi::Surface &surface, const std::string &path);

} // namespace os2::display

namespace os2::pm {

// Visible top-level windows, bottom of the z-order first.
std::vector<display::TopLevelView> visibleTopLevels();

} // namespace os2::pm
