// What the automation sees of the screen: the visible windows, their texts
// and the entries of their list boxes.
#pragma once

#include <os2.h>

#include <optional>
#include <string>
#include <vector>

namespace os2::pm::automation {

struct SceneWindow {
    HWND hwnd;
    std::string text; // a frame's title, a control's text
    RECTL screenRect;
    bool pushButton;
    bool listBox;
    bool usable; // it and every window it lies in are enabled
};

// Every visible window: the topmost top-level window first, each window
// before the windows inside it.
std::vector<SceneWindow> visibleWindows();

// Nothing visible waits to be painted or is being painted, and every thread
// with a visible window waits in WinGetMsg with nothing queued: what a
// screenshot shows has settled.
bool isSettled();

// Where a user clicks the entry of the list box that matches the pattern:
// the middle of its row, in screen coordinates, after scrolling it into view.
std::optional<POINTL> listEntryPoint(HWND listBox, const std::string &pattern);

POINTL centreOf(const RECTL &rect);

} // namespace os2::pm::automation
