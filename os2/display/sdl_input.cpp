#include "display/sdl_input.h"

#include "pm/focus.h"
#include "pm/input.h"

namespace os2::display::sdl {

namespace {

using pm::input::MouseButton1;

// The window that the user turns to becomes PM's active window, so that PM's
// order of windows agrees with what the user sees and a press goes where it
// was aimed. A disabled window (the owner of a modal dialog) takes no input,
// as in PM.
bool bringForward(HWND topLevel)
{
    if (!WinIsWindowEnabled(topLevel))
        return false;
    pm::activate(topLevel);
    return true;
}

void mouseButton(const SDL_MouseButtonEvent &event, NativeWindows &windows)
{
    if (event.button != SDL_BUTTON_LEFT)
        return;
    NativeWindow *native = windows.find(event.windowID);
    if (!native)
        return;
    const POINTL point = NativeWindows::screenPoint(*native, event.x, event.y);
    if (event.type == SDL_MOUSEBUTTONUP) {
        pm::input::mouseButton1(MouseButton1::Up, point);
        return;
    }
    // Without a window manager the keyboard stays with the window created
    // last; a click moves it, as a user expects.
    SDL_SetWindowInputFocus(native->window.get());
    if (!bringForward(native->hwnd))
        return;
    // PM reports the second press of a double click as WM_BUTTON1DBLCLK.
    const MouseButton1 press =
        event.clicks % 2 == 0 ? MouseButton1::DoubleClick : MouseButton1::Down;
    pm::input::mouseButton1(press, point);
}

// The keys that PM's dialogs and controls act on; the others mean nothing
// to them.
USHORT virtualKeyOf(SDL_Keycode key)
{
    switch (key) {
    case SDLK_RETURN:
        return VK_NEWLINE;
    case SDLK_KP_ENTER:
        return VK_ENTER;
    case SDLK_ESCAPE:
        return VK_ESC;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_UP:
        return VK_UP;
    case SDLK_DOWN:
        return VK_DOWN;
    default:
        return 0;
    }
}

void keyPressed(const SDL_KeyboardEvent &event, NativeWindows &windows)
{
    // Alt+F4 closes the window, as the window manager's key does where one
    // runs (it then never reaches the window) and PM's does.
    if (event.keysym.sym == SDLK_F4 && (event.keysym.mod & KMOD_ALT)) {
        if (const NativeWindow *native = windows.find(event.windowID); native && !event.repeat)
            pm::input::closeFrame(native->hwnd);
        return;
    }
    const USHORT virtualKey = virtualKeyOf(event.keysym.sym);
    if (virtualKey == 0)
        return;
    const auto shift =
        (event.keysym.mod & KMOD_SHIFT) ? pm::input::Shift::Down : pm::input::Shift::Up;
    pm::input::virtualKey(virtualKey, shift);
}

void windowEvent(const SDL_WindowEvent &event, NativeWindows &windows)
{
    NativeWindow *native = windows.find(event.windowID);
    if (!native)
        return;
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        pm::input::closeFrame(native->hwnd);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        bringForward(native->hwnd);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        windows.repaint(event.windowID);
        break;
    case SDL_WINDOWEVENT_MOVED: {
        // PM's record of the window follows the real one, so that what PM
        // and its automation take for the window's place is where it is.
        HWND moved = NULLHANDLE;
        POINTL origin{};
        if (windows.followMove(event.windowID, event.data1, event.data2, moved, origin))
            WinSetWindowPos(moved, NULLHANDLE, origin.x, origin.y, 0, 0, SWP_MOVE);
        break;
    }
    default:
        break;
    }
}

} // namespace

void handleEvent(const SDL_Event &event, NativeWindows &windows)
{
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        mouseButton(event.button, windows);
        break;
    case SDL_KEYDOWN:
        keyPressed(event.key, windows);
        break;
    case SDL_WINDOWEVENT:
        windowEvent(event.window, windows);
        break;
    default:
        break;
    }
}

} // namespace os2::display::sdl
