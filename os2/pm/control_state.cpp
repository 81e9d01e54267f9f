/*
 * Stores and reads per-window control state and presentation parameters in the window table, under
 * the window system's mutex. A handle that is not in the table is ignored: the setter does
 * nothing, and the queries give null or false.
 */
#include "pm/control_state.h"

#include "pm/window_system.h"

namespace os2::pm {

void setControlState(HWND hwnd, std::shared_ptr<void> state)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    Window *window = system.find(hwnd);
    if (!window)
        return;
    // The old state is freed after the lock is released.
    std::swap(window->controlState, state);
    lock.unlock();
}

std::shared_ptr<void> controlState(HWND hwnd)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    const Window *window = system.find(hwnd);
    // The shared_ptr is returned by copy, so the caller keeps the state alive after the lock is
    // released.
    return window ? window->controlState : nullptr;
}

MRESULT controlDefaultProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg != WM_SETWINDOWPARAMS)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // The whole window is invalidated, but not its children, and TRUE reports that the parameters
    // were taken.
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return MRFROMLONG(TRUE);
}

bool queryPresParam(HWND hwnd, ULONG id, uint32_t *rgb)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    const Window *window = system.find(hwnd);
    if (!window)
        return false;
    // The first entry with the id wins, and a null rgb simply asks whether the window has that
    // parameter.
    for (const auto &[paramId, value] : window->presParams) {
        if (paramId == id) {
            if (rgb)
                *rgb = value;
            return true;
        }
    }
    return false;
}

} // namespace os2::pm
