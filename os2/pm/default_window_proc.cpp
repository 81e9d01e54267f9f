// WinDefWindowProc: what a window does with the messages its procedure
// leaves alone.
#include <os2.h>

#include "pm/window_system.h"

using namespace os2::pm;

namespace {

HWND ownerOf(HWND hwnd)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    const Window *window = system.find(hwnd);
    return window && system.find(window->owner) ? window->owner : NULLHANDLE;
}

} // namespace

extern "C" MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT: {
        // Validates the window, or WM_PAINT would come again and again.
        const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
        WinEndPaint(hps);
        return nullptr;
    }
    case WM_CLOSE:
        WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
        return nullptr;
    case WM_CHAR: {
        // A key the window does not want goes to its owner: the dialog
        // of a control sees Enter, Escape and Tab this way.
        const HWND owner = ownerOf(hwnd);
        return owner != NULLHANDLE ? WinSendMsg(owner, msg, mp1, mp2) : MRFROMLONG(FALSE);
    }
    case WM_SETWINDOWPARAMS:
        return MRFROMLONG(TRUE);
    default:
        return nullptr;
    }
}
