// The display: what the windowing half tells it, and what it offers back.
// Headless composes the visible top-level windows on a 1024x768 desktop and
// writes PNG screenshots on request; a real backend shows each one in a
// native window.
#pragma once

#include <os2.h>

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
};

constexpr LONG kScreenWidth = 1024;
constexpr LONG kScreenHeight = 768;

// Called by the windowing half after a visible top-level window was painted,
// moved, shown, hidden or destroyed.
void windowsChanged();

// The desktop as it stands, bottom window first, as PNG.
bool writeScreenshot(const std::string &path);

} // namespace os2::display

namespace os2::pm {

// Visible top-level windows, bottom of the z-order first.
std::vector<display::TopLevelView> visibleTopLevels();

} // namespace os2::pm
