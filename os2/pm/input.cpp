/*
 * Turns simulated mouse and keyboard events into input messages posted to window queues. A mouse
 * event goes to the deepest visible, enabled window under a screen point, and a key goes to the
 * focus window or a fallback. Each event finds its target under the window system lock; a press
 * that activates a top-level window releases the lock for that call. Nothing is posted when the
 * target's queue is missing or no longer alive.
 */
#include "pm/input.h"

#include "pm/focus.h"
#include "pm/message_queue.h"
#include "pm/window_system.h"

namespace os2::pm::input {

namespace {

// hwnd stays NULLHANDLE when nothing was hit; topLevel is the desktop child holding the point.
struct MouseTarget {
    HWND hwnd = NULLHANDLE;
    HWND topLevel = NULLHANDLE;
    POINTL point{}; // window coordinates
};

RECTL screenRect(WindowSystem &system, const Window &window)
{
    const POINTL origin = screenOrigin(system, window);
    return {origin.x, origin.y, origin.x + window.cx, origin.y + window.cy};
}

// The deepest visible, enabled window under the point.
MouseTarget hitTest(WindowSystem &system, POINTL point)
{
    MouseTarget target;
    const auto &topLevels = system.desktop().children;
    Window *hit = nullptr;
    // The desktop's list ends with the topmost window, so the reverse scan finds the one in front;
    // a disabled front window takes no click rather than passing it to a window behind.
    for (auto at = topLevels.rbegin(); at != topLevels.rend() && !hit; ++at) {
        Window *window = system.find(*at);
        if (window && (window->style & WS_VISIBLE) && containsPoint(screenRect(system, *window), point))
            hit = window;
    }
    if (!hit || (hit->style & WS_DISABLED))
        return target;
    target.topLevel = hit->handle;
    // Descends while some visible, enabled child holds the point, topmost child first; a disabled
    // child is passed over, so a sibling behind it, or else the parent, gets the click.
    for (bool deeper = true; deeper;) {
        deeper = false;
        for (auto at = hit->children.rbegin(); at != hit->children.rend(); ++at) {
            Window *child = system.find(*at);
            if (child && (child->style & WS_VISIBLE) && !(child->style & WS_DISABLED) &&
                containsPoint(screenRect(system, *child), point)) {
                hit = child;
                deeper = true;
                break;
            }
        }
    }
    const POINTL origin = screenOrigin(system, *hit);
    target.hwnd = hit->handle;
    // Example: point (130,70) on a window at screen origin (100,50) gives (30,20).
    target.point = {point.x - origin.x, point.y - origin.y};
    return target;
}

ULONG messageOf(MouseButton1 event)
{
    switch (event) {
    case MouseButton1::Down:
        return WM_BUTTON1DOWN;
    case MouseButton1::Up:
        return WM_BUTTON1UP;
    case MouseButton1::DoubleClick:
        return WM_BUTTON1DBLCLK;
    }
    return WM_NULL;
}

// 0 marks a key without a character, so virtualKey leaves KC_CHAR unset.
char characterOf(USHORT virtualKeyCode)
{
    switch (virtualKeyCode) {
    case VK_ENTER:
    case VK_NEWLINE:
        return '\r';
    case VK_TAB:
        return '\t';
    case VK_ESC:
        return '\x1b';
    case VK_SPACE:
        return ' ';
    default:
        return '\0';
    }
}

// The focus window, else the active window, else the topmost visible one.
Window *keyboardTarget(WindowSystem &system)
{
    if (Window *focus = system.find(system.focus); focus && isShowing(system, *focus))
        return focus;
    if (Window *active = system.find(system.active); active && isShowing(system, *active))
        return active;
    const auto &topLevels = system.desktop().children;
    for (auto at = topLevels.rbegin(); at != topLevels.rend(); ++at) {
        if (Window *window = system.find(*at); window && isShowing(system, *window))
            return window;
    }
    return nullptr;
}

} // namespace

bool mouseButton1(MouseButton1 event, POINTL screenPoint)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    system.pointer = screenPoint;
    MouseTarget target = hitTest(system, screenPoint);
    if (target.hwnd == NULLHANDLE)
        return false;
    // The pointer position is recorded even when nothing is hit. Only a press or double click on
    // an inactive top-level window activates it; a release never does.
    const bool activates = event != MouseButton1::Up && system.active != target.topLevel;
    if (activates) {
        // activate takes the lock itself, and the target is looked up again afterwards, since it
        // may have gone meanwhile.
        lock.unlock();
        activate(target.topLevel);
        lock.lock();
    }
    Window *window = system.find(target.hwnd);
    if (!window || !window->queue || !window->queue->alive)
        return false;
    postInput(*window->queue, target.hwnd, messageOf(event),
              MPFROM2SHORT(target.point.x, target.point.y), MPFROM2SHORT(0, 0));
    return true;
}

HWND windowAt(POINTL screenPoint)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    return hitTest(system, screenPoint).hwnd;
}

bool click(POINTL screenPoint)
{
    return mouseButton1(MouseButton1::Down, screenPoint) &&
           mouseButton1(MouseButton1::Up, screenPoint);
}

bool doubleClick(POINTL screenPoint)
{
    // The sequence is press, release, double click, release; the second release is posted only
    // when the first click found a window.
    if (!click(screenPoint) || !mouseButton1(MouseButton1::DoubleClick, screenPoint))
        return false;
    // The double click may end its window (a dialog that it confirms) before
    // the release is pressed; it has been made all the same.
    mouseButton1(MouseButton1::Up, screenPoint);
    return true;
}

namespace {

// A key's press and release to the keyboard target.
bool pressKey(USHORT flags, char character, USHORT virtualKeyCode)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    Window *target = keyboardTarget(system);
    if (!target || !target->queue || !target->queue->alive)
        return false;
    constexpr USHORT kOneRepeat = 1;
    const MPARAM down = MPFROM2SHORT(flags, kOneRepeat);
    // The release drops KC_CHAR and adds KC_KEYUP, so WinDefDlgProc's key handling, which skips
    // KC_KEYUP, acts on the press only.
    const MPARAM up = MPFROM2SHORT((flags & ~KC_CHAR) | KC_KEYUP, kOneRepeat);
    // Cast to unsigned char so a byte above 127 is not sign-extended into the 16-bit field.
    const MPARAM codes = MPFROM2SHORT(static_cast<unsigned char>(character), virtualKeyCode);
    postInput(*target->queue, target->handle, WM_CHAR, down, codes);
    postInput(*target->queue, target->handle, WM_CHAR, up, codes);
    return true;
}

} // namespace

bool virtualKey(USHORT virtualKeyCode, Shift shift)
{
    const char character = characterOf(virtualKeyCode);
    // Example: VK_TAB with Shift::Down gives KC_VIRTUALKEY | KC_CHAR | KC_SHIFT and the character
    // '\t'.
    USHORT flags = KC_VIRTUALKEY;
    if (character != '\0')
        flags |= KC_CHAR;
    if (shift == Shift::Down)
        flags |= KC_SHIFT;
    return pressKey(flags, character, virtualKeyCode);
}

bool character(char typed)
{
    // Carries only KC_CHAR and virtual key 0, so WinDefDlgProc's key handling, which needs
    // KC_VIRTUALKEY, ignores it.
    return pressKey(KC_CHAR, typed, 0);
}

void closeFrame(HWND frame)
{
    // A disabled frame, such as the owner that processDialog disables during a modal dialog, is
    // not closed; otherwise WM_CLOSE goes to the client when there is one, else to the frame.
    if (!WinIsWindowEnabled(frame))
        return;
    const HWND client = WinWindowFromID(frame, FID_CLIENT);
    WinPostMsg(client != NULLHANDLE ? client : frame, WM_CLOSE, nullptr, nullptr);
}

} // namespace os2::pm::input
