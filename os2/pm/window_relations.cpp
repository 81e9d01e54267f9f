// Parents, owners, ids, enabling, the owning thread and the system values.
#include <os2.h>

#include <unistd.h>

#include "base/diagnostics.h"
#include "display/display.h"
#include "pm/window_system.h"

using namespace os2::pm;

namespace {

constexpr LONG kIconSize = 32;

} // namespace

// Searches the direct children only, from the top of the z-order down, and returns the first whose
// 16-bit id matches, or 0 when none does.
extern "C" HWND APIENTRY WinWindowFromID(HWND hwndParent, ULONG id)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    const Window *parent = system.find(hwndParent == NULLHANDLE ? HWND_DESKTOP : hwndParent);
    if (!parent)
        return NULLHANDLE;
    for (auto child = parent->children.rbegin(); child != parent->children.rend(); ++child) {
        const Window *window = system.find(*child);
        if (window && window->id == static_cast<USHORT>(id))
            return window->handle;
    }
    return NULLHANDLE;
}

extern "C" HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    const Window *window = system.findReal(hwnd);
    if (!window)
        return NULLHANDLE;
    switch (cmd) {
    case QW_PARENT:
        return window->parent;
    case QW_OWNER:
        // An owner is reported only while it still exists.
        return system.find(window->owner) ? window->owner : NULLHANDLE;
    // Any other relation gives a diagnostic and 0.
    default:
        os2::diagnostic("WinQueryWindow: relation %ld is not supported", static_cast<long>(cmd));
        return NULLHANDLE;
    }
}

extern "C" BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    Window *window = system.findReal(hwnd);
    if (!window)
        return FALSE;
    const bool enabled = !(window->style & WS_DISABLED);
    // Already in the asked state: TRUE, with no WM_ENABLE and no change noted.
    if (enabled == (fEnable != FALSE))
        return TRUE;
    if (fEnable)
        window->style &= ~WS_DISABLED;
    else
        window->style |= WS_DISABLED;
    system.noteChange();
    lock.unlock();
    WinSendMsg(hwnd, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), nullptr);
    return TRUE;
}

extern "C" BOOL APIENTRY WinIsWindowEnabled(HWND hwnd)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    const Window *window = system.findReal(hwnd);
    // Looks at the window's own flag only, not at its ancestors'.
    return window && !(window->style & WS_DISABLED) ? TRUE : FALSE;
}

// The thread is reported by its anchor block, PM's own number for it.
extern "C" BOOL APIENTRY WinQueryWindowProcess(HWND hwnd, PPID ppid, PTID ptid)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    const Window *window = system.find(hwnd);
    if (!window || !window->queue)
        return FALSE;
    // Either pointer may be null; the process id is the host's.
    if (ppid)
        *ppid = static_cast<PID>(getpid());
    if (ptid)
        *ptid = window->queue->hab;
    return TRUE;
}

extern "C" HAB APIENTRY WinQueryAnchorBlock(HWND hwnd)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    const Window *window = system.find(hwnd);
    return window && window->queue ? window->queue->hab : NULLHANDLE;
}

extern "C" LONG APIENTRY WinQuerySysValue(HWND, LONG iSysValue)
{
    switch (iSysValue) {
    case SV_CXSCREEN:
        return os2::display::screenWidth();
    case SV_CYSCREEN:
        return os2::display::screenHeight();
    case SV_CXICON:
    case SV_CYICON:
        // 32 pixels times the display's scale, the same for width and height.
        return kIconSize * os2::display::scale();
    default:
        os2::diagnostic("WinQuerySysValue: system value %ld is not supported",
                        static_cast<long>(iSysValue));
        return 0;
    }
}
