// The one way mouse and keyboard input enters PM, for a display backend
// and for the automation alike. Safe to call from any thread, with or
// without a message queue.
#pragma once

#include <os2.h>

namespace os2::pm::input {

enum class MouseButton1 { Down, Up, DoubleClick };

// Mouse button 1 at a screen point (PM coordinates, origin at the lower
// left): the message goes, with the point in window coordinates, to the
// deepest visible and enabled window there, queued on its thread. A press
// makes the window's top-level window active first. False when no window
// takes it: nothing is there, or the top-level window is disabled (the owner
// of a modal dialog).
bool mouseButton1(MouseButton1 event, POINTL screenPoint);

// The window that a press at the screen point would go to, or 0.
HWND windowAt(POINTL screenPoint);

// Down and up, as a user clicks.
bool click(POINTL screenPoint);
// Down, up, double click and up, as PM reports a double click.
bool doubleClick(POINTL screenPoint);

enum class Shift { Up, Down };

// A key pressed and released: WM_CHAR with KC_VIRTUALKEY and the VK_ code
// (and KC_CHAR with the character for Enter, Tab, Escape and Space), then
// the same with KC_KEYUP, to the focus window, or to the active window when
// no window has the focus. A key the window does not use goes on to its
// owner, so a dialog sees Enter, Escape and Tab. False when no window can
// take it.
bool virtualKey(USHORT virtualKeyCode, Shift shift = Shift::Up);

// A character key pressed and released: WM_CHAR with KC_CHAR and the
// character, then its release, the same way.
bool character(char typed);

// What the Close command of a frame's system menu does: WM_CLOSE to the
// frame's client, or to the frame itself when it has none (a dialog turns
// it into Cancel). A disabled frame ignores it. The window manager's close
// and the system menu button both come here.
void closeFrame(HWND frame);

} // namespace os2::pm::input
