/*
 * Holds the process-wide tables in one lazily created WindowSystem, with the desktop and object
 * pseudo windows installed when it is built, and keeps each thread's PM state behind
 * currentThread. The helpers walk a window's parent chain through find, which hides destroyed
 * records, and stop at the first pseudo handle or missing parent; they read the tables without
 * locking, so callers hold the lock while they run. classKey turns class names and WC_* pseudo
 * pointers into the one key used both to register and to look up a class, and messageTime stamps
 * messages.
 */
#include "pm/window_system.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "display/display.h"

namespace os2::pm {

namespace {

// Visible, with no parent, no queue and no procedure.
std::shared_ptr<Window> pseudoWindow(HWND handle, LONG cx, LONG cy)
{
    auto window = std::make_shared<Window>();
    window->handle = handle;
    window->style = WS_VISIBLE;
    window->cx = cx;
    window->cy = cy;
    return window;
}

} // namespace

WindowSystem::WindowSystem()
{
    // The desktop takes the screen's size when the tables are first built; the object window has
    // no size.
    windows[HWND_DESKTOP] =
        pseudoWindow(HWND_DESKTOP, display::screenWidth(), display::screenHeight());
    windows[HWND_OBJECT] = pseudoWindow(HWND_OBJECT, 0, 0);
}

// Never destroyed: threads that outlive main (and the exit list that may
// still show a message box) keep using the tables.
WindowSystem &windowSystem()
{
    static WindowSystem *system = new WindowSystem;
    return *system;
}

// Kept for the life of the process: a thread's exit list (and the process's,
// on the main thread) may still use PM after thread-local objects are gone.
ThreadState &currentThread()
{
    // One allocation per thread, through a thread-local pointer, so the state itself outlives the
    // thread-local storage.
    thread_local ThreadState *state = new ThreadState;
    return *state;
}

Window *WindowSystem::find(HWND hwnd)
{
    const auto found = windows.find(hwnd);
    // A destroyed record counts as absent, even while it is still in the table.
    if (found == windows.end() || found->second->destroyed)
        return nullptr;
    return found->second.get();
}

Window &WindowSystem::desktop()
{
    // Both pseudo windows are put in the table by the constructor, so this entry is always there.
    return *windows[HWND_DESKTOP];
}

void WindowSystem::noteChange()
{
    // Every waiter on `changed` is woken and compares generation with what it saw last.
    ++generation;
    changed.notify_all();
}

bool windowExists(HWND hwnd)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    return system.findReal(hwnd) != nullptr;
}

bool isRealWindow(HWND hwnd)
{
    return hwnd != NULLHANDLE && hwnd != HWND_DESKTOP && hwnd != HWND_OBJECT &&
           hwnd != HWND_TOP && hwnd != HWND_BOTTOM;
}

bool isTopLevel(const Window &window)
{
    return window.parent == HWND_DESKTOP;
}

// The walk ends at the first pseudo handle or missing parent; a chain that ends at the desktop is
// not an object window.
bool isObjectWindow(WindowSystem &system, const Window &window)
{
    const Window *at = &window;
    while (at && isRealWindow(at->handle)) {
        if (at->parent == HWND_OBJECT)
            return true;
        at = system.find(at->parent);
    }
    return false;
}

// True only on reaching a top-level window with every window on the way visible; a chain ending at
// HWND_OBJECT or at a missing parent gives false, and so does the desktop itself.
bool isShowing(WindowSystem &system, const Window &window)
{
    const Window *at = &window;
    while (at && isRealWindow(at->handle)) {
        if (!(at->style & WS_VISIBLE))
            return false;
        if (at->parent == HWND_DESKTOP)
            return true;
        at = system.find(at->parent);
    }
    return false;
}

// The walk is stopped only by a disabled update; a missing parent ends it with true.
bool isUpdateEnabled(WindowSystem &system, const Window &window)
{
    const Window *at = &window;
    while (at && isRealWindow(at->handle)) {
        if (!at->updateEnabled)
            return false;
        at = system.find(at->parent);
    }
    return true;
}

bool isEnabledChain(WindowSystem &system, const Window &window)
{
    const Window *at = &window;
    while (at && isRealWindow(at->handle)) {
        if (at->style & WS_DISABLED)
            return false;
        at = system.find(at->parent);
    }
    return true;
}

Window *topLevelOf(WindowSystem &system, Window &window)
{
    Window *at = &window;
    while (at && isRealWindow(at->handle)) {
        if (at->parent == HWND_DESKTOP)
            return at;
        at = system.find(at->parent);
    }
    return nullptr;
}

// Sums the positions of the window and each real ancestor, the top-level window included.
POINTL screenOrigin(WindowSystem &system, const Window &window)
{
    POINTL origin{0, 0};
    const Window *at = &window;
    while (at && isRealWindow(at->handle)) {
        origin.x += at->x;
        origin.y += at->y;
        at = system.find(at->parent);
    }
    return origin;
}

// Stops before adding the top-level window's own position: a child at (5,5) in a child at (10,10)
// of a top-level window at (100,100) is at (115,115) on the screen but at (15,15) on the surface.
POINTL surfaceOrigin(WindowSystem &system, const Window &window)
{
    POINTL origin{0, 0};
    const Window *at = &window;
    while (at && isRealWindow(at->handle) && at->parent != HWND_DESKTOP) {
        origin.x += at->x;
        origin.y += at->y;
        at = system.find(at->parent);
    }
    return origin;
}

RECTL surfaceClip(WindowSystem &system, const Window &window)
{
    const POINTL origin = surfaceOrigin(system, window);
    RECTL clip{origin.x, origin.y, origin.x + window.cx, origin.y + window.cy};
    // Cut by each ancestor up to and including the top-level window; for a top-level window itself
    // the desktop ends the walk and the clip stays (0,0,cx,cy).
    const Window *at = system.find(window.parent);
    while (at && isRealWindow(at->handle)) {
        const POINTL parentOrigin = surfaceOrigin(system, *at);
        clip = intersectRect(clip, {parentOrigin.x, parentOrigin.y, parentOrigin.x + at->cx,
                                    parentOrigin.y + at->cy});
        if (at->parent == HWND_DESKTOP)
            break;
        at = system.find(at->parent);
    }
    return clip;
}

bool isClass(const Window &window, PCSZ classId)
{
    return window.windowClass && window.windowClass->name == classKey(classId);
}

std::string visibleText(WindowSystem &system, const Window &window)
{
    // Only the first child with id FID_TITLEBAR that is also of class WC_TITLEBAR counts.
    for (HWND child : window.children) {
        const Window *titleBar = system.find(child);
        if (titleBar && titleBar->id == FID_TITLEBAR && isClass(*titleBar, WC_TITLEBAR))
            return titleBar->text;
    }
    return window.text;
}

std::string classKey(PCSZ className)
{
    // Tested before the null check: a pointer whose value lies from 0xffff0000 to 0xffffffff is a
    // class number, so 0xffff0003 becomes "#3".
    const auto value = reinterpret_cast<uintptr_t>(className);
    if ((value >> 16) == 0xffff)
        return "#" + std::to_string(value & 0xffff);
    if (className == nullptr)
        return {};
    // A "#" followed only by decimal digits is normalised, so "#007" and "#7" share a key; "#"
    // alone or "#12a" stays as given.
    if (className[0] == '#') {
        char *end = nullptr;
        const unsigned long number = std::strtoul(className + 1, &end, 10);
        if (end != className + 1 && *end == '\0')
            return "#" + std::to_string(number);
    }
    return className;
}

ULONG messageTime()
{
    using namespace std::chrono;
    // Milliseconds of the steady clock, cut to 32 bits, so the value wraps.
    return static_cast<ULONG>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace os2::pm
