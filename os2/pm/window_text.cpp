// Window text. WinSetWindowText stores the text and then tells the window
// with WM_SETWINDOWPARAMS (WPM_TEXT), so that a control can show it and a
// frame can hand it to its title bar.
#include <os2.h>

#include <algorithm>
#include <cstring>

#include "pm/window_system.h"

using namespace os2::pm;

extern "C" BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    Window *window = system.findReal(hwnd);
    if (!window)
        return FALSE;
    window->text = pszText ? pszText : "";
    std::string text = window->text;
    system.noteChange();
    lock.unlock();

    WNDPARAMS params{};
    params.fsStatus = WPM_TEXT | WPM_CCHTEXT;
    params.cchText = static_cast<ULONG>(text.size());
    params.pszText = text.data();
    WinSendMsg(hwnd, WM_SETWINDOWPARAMS, MPFROMP(&params), nullptr);
    return TRUE;
}

// Copies at most cchBufferMax - 1 characters and always terminates; returns
// the number copied. A frame's text is its title bar's.
extern "C" LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCHAR pchBuffer)
{
    if (pchBuffer == nullptr || cchBufferMax <= 0)
        return 0;
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    const Window *window = system.find(hwnd);
    if (!window) {
        pchBuffer[0] = '\0';
        return 0;
    }
    const std::string text = visibleText(system, *window);
    const size_t length = std::min(text.size(), static_cast<size_t>(cchBufferMax - 1));
    std::memcpy(pchBuffer, text.data(), length);
    pchBuffer[length] = '\0';
    return static_cast<LONG>(length);
}
