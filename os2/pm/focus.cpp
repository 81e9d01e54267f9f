// WinSetFocus and WinQueryFocus, and the activation that goes with them.
#include "pm/focus.h"

#include <algorithm>

#include "display/display.h"
#include "pm/message_queue.h"
#include "pm/window_system.h"

namespace os2::pm {

namespace {

// Moves a top-level window to the end of the desktop's child list, which is the top of the z-order
// since hit testing scans from the end; an absent or already topmost window leaves the order
// alone.
void bringToTop(WindowSystem &system, HWND topLevel)
{
    auto &order = system.desktop().children;
    const auto found = std::find(order.begin(), order.end(), topLevel);
    if (found == order.end() || found + 1 == order.end())
        return;
    order.erase(found);
    order.push_back(topLevel);
}

// A top-level window can be made active only while it is showing and enabled.
bool canBeActive(WindowSystem &system, const Window &topLevel)
{
    return isShowing(system, topLevel) && !(topLevel.style & WS_DISABLED);
}

} // namespace

// Changes focus and active window under the lock, and sends WM_ACTIVATE and WM_SETFOCUS only after
// releasing it, since the receiving procedures may call back into the window system.
bool setFocus(HWND hwnd)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    Window *window = nullptr;
    // NULLHANDLE and HWND_DESKTOP both clear the focus; an unknown handle or an object window is
    // refused with false.
    if (hwnd != NULLHANDLE && hwnd != HWND_DESKTOP) {
        window = system.findReal(hwnd);
        if (!window || isObjectWindow(system, *window))
            return false;
    }
    const HWND newFocus = window ? hwnd : NULLHANDLE;
    const HWND oldFocus = system.focus;
    // An active handle whose window is gone counts as none, so no deactivation is sent to it.
    const HWND oldActive = system.find(system.active) ? system.active : NULLHANDLE;
    Window *top = window ? topLevelOf(system, *window) : nullptr;
    const HWND newActive = top ? top->handle : NULLHANDLE;
    // Remembered even when nothing else changes, so a later activate returns the focus here.
    if (top)
        top->lastFocus = newFocus;
    if (newFocus == oldFocus && newActive == oldActive)
        return true;
    system.focus = newFocus;
    system.active = newActive;
    const bool activation = newActive != oldActive;
    if (activation && newActive != NULLHANDLE)
        bringToTop(system, newActive);
    system.noteChange();
    lock.unlock();

    // Deactivation goes before activation, and both go before the focus messages, with the old
    // window first in each pair.
    if (activation) {
        if (oldActive != NULLHANDLE)
            notifyWindow(oldActive, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(newActive));
        if (newActive != NULLHANDLE)
            notifyWindow(newActive, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(oldActive));
    }
    if (newFocus != oldFocus) {
        if (oldFocus != NULLHANDLE)
            notifyWindow(oldFocus, WM_SETFOCUS, MPFROMHWND(newFocus), MPFROMSHORT(FALSE));
        if (newFocus != NULLHANDLE)
            notifyWindow(newFocus, WM_SETFOCUS, MPFROMHWND(oldFocus), MPFROMSHORT(TRUE));
    }
    if (activation)
        display::windowsChanged();
    return true;
}

void activate(HWND hwnd)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    Window *window = system.find(hwnd);
    Window *top = window ? topLevelOf(system, *window) : nullptr;
    // Nothing happens for an unknown window or one whose topmost ancestor is not a top-level
    // window.
    if (!top || !isTopLevel(*top))
        return;
    HWND target = top->handle;
    if (Window *last = system.find(top->lastFocus)) {
        if (topLevelOf(system, *last) == top && isShowing(system, *last))
            target = last->handle;
    }
    // The current focus wins over the remembered control when it is already inside this top-level
    // window.
    const HWND current = system.focus;
    if (Window *focused = system.find(current)) {
        if (topLevelOf(system, *focused) == top)
            target = current;
    }
    lock.unlock();
    setFocus(target);
}

void recoverFocus(HWND formerOwner)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    const Window *focused = system.find(system.focus);
    const Window *active = system.find(system.active);
    // A focus or active handle of 0 counts as staying, and so does one whose window is still
    // showing.
    const bool focusStays = !system.focus || (focused && isShowing(system, *focused));
    const bool activeStays = !system.active || (active && isShowing(system, *active));
    if (focusStays && activeStays)
        return;

    HWND next = NULLHANDLE;
    if (Window *owner = system.find(formerOwner)) {
        if (Window *top = topLevelOf(system, *owner); top && canBeActive(system, *top))
            next = top->handle;
    }
    const auto &order = system.desktop().children;
    // Failing the former owner, the desktop's children are searched from the top of the z-order.
    for (auto at = order.rbegin(); next == NULLHANDLE && at != order.rend(); ++at) {
        if (const Window *candidate = system.find(*at); candidate && canBeActive(system, *candidate))
            next = *at;
    }
    lock.unlock();
    if (next != NULLHANDLE)
        activate(next);
    else
        setFocus(NULLHANDLE);
}

} // namespace os2::pm

using namespace os2::pm;

extern "C" BOOL APIENTRY WinSetFocus(HWND, HWND hwndSetFocus)
{
    return setFocus(hwndSetFocus) ? TRUE : FALSE;
}

extern "C" HWND APIENTRY WinQueryFocus(HWND)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    // A focus window destroyed since it was set reads as NULLHANDLE.
    return system.find(system.focus) ? system.focus : NULLHANDLE;
}
