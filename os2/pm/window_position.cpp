// Window rectangles, positions, z-order, showing and hiding. Coordinates are
// PM's: origin at the lower left, y upwards; a window's own rectangle
// starts at (0,0) and its position is given in its parent's coordinates.
#include <os2.h>

#include <algorithm>

#include "display/display.h"
#include "pm/focus.h"
#include "pm/painting.h"
#include "pm/window_system.h"

using namespace os2::pm;

namespace {

// A window named as insertBehind for itself has already been removed, so it is not found and goes
// to the top, as 0 or any non-sibling does.
void moveInZOrder(WindowSystem &system, Window &window, HWND insertBehind)
{
    Window *parent = system.find(window.parent);
    if (!parent)
        return;
    auto &siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window.handle), siblings.end());
    const auto behind = std::find(siblings.begin(), siblings.end(), insertBehind);
    if (insertBehind == HWND_BOTTOM)
        siblings.insert(siblings.begin(), window.handle);
    else if (insertBehind == HWND_TOP || behind == siblings.end())
        siblings.push_back(window.handle);
    else
        siblings.insert(behind, window.handle);
}

// What applyPosition actually changed; oldSize becomes mp1 of WM_SIZE.
struct PositionChange {
    bool sized = false;
    bool moved = false;
    bool reordered = false;
    bool shown = false;
    bool hidden = false;
    SIZEL oldSize{};

    bool any() const { return sized || moved || reordered || shown || hidden; }
};

// Applies only what fl asks for and, for size and position, only when the value differs, so an
// SWP_SIZE with the current size sends no WM_SIZE. With SWP_SHOW and SWP_HIDE both set, a hidden
// window is shown and a visible one hidden.
PositionChange applyPosition(WindowSystem &system, Window &window, HWND insertBehind, LONG x,
                             LONG y, LONG cx, LONG cy, ULONG fl)
{
    PositionChange change;
    change.oldSize = {window.cx, window.cy};
    // In the parent's coordinates and taken before any change, so that the area the window leaves
    // can be invalidated in the parent.
    const RECTL oldRect{window.x, window.y, window.x + window.cx, window.y + window.cy};
    const bool wasShowing = isShowing(system, window);
    cx = std::max<LONG>(cx, 0);
    cy = std::max<LONG>(cy, 0);
    if ((fl & SWP_SIZE) && (cx != window.cx || cy != window.cy)) {
        window.cx = cx;
        window.cy = cy;
        change.sized = true;
        if (isTopLevel(window))
            resizeSurface(window);
    }
    if ((fl & SWP_MOVE) && (x != window.x || y != window.y)) {
        window.x = x;
        window.y = y;
        change.moved = true;
    }
    // Any SWP_ZORDER counts as a change, even when the window ends up where it was.
    if (fl & SWP_ZORDER) {
        moveInZOrder(system, window, insertBehind);
        change.reordered = true;
    }
    if ((fl & SWP_SHOW) && !(window.style & WS_VISIBLE)) {
        window.style |= WS_VISIBLE;
        change.shown = true;
    } else if ((fl & SWP_HIDE) && (window.style & WS_VISIBLE)) {
        window.style &= ~WS_VISIBLE;
        change.hidden = true;
    }

    const bool showing = isShowing(system, window);
    // A child that was showing makes its parent repaint under its old rectangle after any change;
    // a top-level window has its own surface and uncovers nothing in a parent.
    if (!isTopLevel(window) && wasShowing && (change.any())) {
        if (Window *parent = system.find(window.parent))
            invalidateExposedArea(system, *parent, oldRect);
    }
    // Moving a top-level window needs no repaint: surface coordinates start at its own corner, so
    // its pixels do not change.
    const bool repaint = change.sized || change.shown || change.reordered ||
                         (change.moved && !isTopLevel(window));
    if (showing && repaint)
        invalidateWholeWindow(system, window);
    // A window that no longer shows is left with nothing pending to paint.
    if (!showing)
        validateTree(system, window);
    return change;
}

} // namespace

extern "C" BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx,
                                         LONG cy, ULONG fl)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    Window *window = system.findReal(hwnd);
    if (!window)
        return FALSE;
    const bool topLevel = isTopLevel(*window);
    // Both states are kept so that hiding a shown top-level window, as well as showing one,
    // reaches the display.
    const bool wasShowing = isShowing(system, *window);
    const HWND owner = window->owner;
    const PositionChange change =
        applyPosition(system, *window, hwndInsertBehind, x, y, cx, cy, fl);
    const bool nowShowing = isShowing(system, *window);
    if (change.any())
        system.noteChange();
    lock.unlock();

    // Messages go out after the lock is released, since procedures run without it.
    if (change.sized)
        WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(change.oldSize.cx, change.oldSize.cy),
                   MPFROM2SHORT(cx, cy));
    // mp1 is TRUE when the window was shown, FALSE when it was hidden.
    if (change.shown || change.hidden)
        WinSendMsg(hwnd, WM_SHOW, MPFROMSHORT(change.shown), nullptr);
    if (fl & SWP_ACTIVATE)
        activate(hwnd);
    if (change.hidden)
        recoverFocus(owner);
    // The display hears only of top-level windows that showed before or show now.
    if (topLevel && change.any() && (wasShowing || nowShowing))
        os2::display::windowsChanged();
    return TRUE;
}

extern "C" BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow)
{
    // Only the show or hide flag is passed, so the position, size and insertBehind arguments are
    // ignored.
    return WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

// TRUE only when the window and all its ancestors are visible.
extern "C" BOOL APIENTRY WinIsWindowVisible(HWND hwnd)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    // The desktop counts as always visible.
    if (hwnd == HWND_DESKTOP)
        return TRUE;
    const Window *window = system.findReal(hwnd);
    return window && isShowing(system, *window) ? TRUE : FALSE;
}

extern "C" BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prclDest)
{
    if (prclDest == nullptr)
        return FALSE;
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    // 0 stands for the desktop; the rectangle always starts at (0,0), whatever the window's
    // position.
    const Window *window = system.find(hwnd == NULLHANDLE ? HWND_DESKTOP : hwnd);
    if (!window)
        return FALSE;
    *prclDest = RECTL{0, 0, window->cx, window->cy};
    return TRUE;
}

extern "C" BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt)
{
    if (prgptl == nullptr || cwpt < 0)
        return FALSE;
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    const Window *from = system.find(hwndFrom == NULLHANDLE ? HWND_DESKTOP : hwndFrom);
    const Window *to = system.find(hwndTo == NULLHANDLE ? HWND_DESKTOP : hwndTo);
    if (!from || !to)
        return FALSE;
    // Each point moves by the difference of the two screen origins: from a window at (10,20) to
    // one at (30,5), the point (1,1) becomes (-19,16). The desktop's origin is (0,0); cwpt 0
    // succeeds and changes nothing.
    const POINTL fromOrigin = screenOrigin(system, *from);
    const POINTL toOrigin = screenOrigin(system, *to);
    for (LONG i = 0; i < cwpt; ++i) {
        prgptl[i].x += fromOrigin.x - toOrigin.x;
        prgptl[i].y += fromOrigin.y - toOrigin.y;
    }
    return TRUE;
}
