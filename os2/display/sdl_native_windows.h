// The native windows that show PM's visible top-level windows, one each,
// kept in step with PM on the display thread. PM's desktop (1024x768 times
// the scale, origin at the lower left) lies centred on the real screen. The windows carry no
// decorations of the window manager: PM's frame is the frame, and a drag of
// its title bar moves the native window.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "display/display.h"

namespace os2::display::sdl {

struct SdlDestroyer {
    void operator()(SDL_Window *window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer *renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture *texture) const { SDL_DestroyTexture(texture); }
};

// Members are destroyed in reverse order: texture, renderer, then window.
struct NativeWindow {
    HWND hwnd = NULLHANDLE;
    std::unique_ptr<SDL_Window, SdlDestroyer> window;
    std::unique_ptr<SDL_Renderer, SdlDestroyer> renderer;
    std::unique_ptr<SDL_Texture, SdlDestroyer> texture;
    RECTL screenRect{}; // where PM has the window, as last placed
    RECTL titleBar{};   // where a drag moves the window, in PM window coordinates
    std::string title;
    std::shared_ptr<const gpi::Surface> shown;
};

class NativeWindows {
public:
    // Where PM's desktop lies on the first real screen.
    NativeWindows();

    // Creates, places, titles, repaints and destroys native windows so that
    // they show the views (bottom first); the topmost view's window is
    // raised when PM's order changes.
    void showViews(const std::vector<TopLevelView> &views);

    // Draws the window's pixels again, after the real display lost them.
    void repaint(Uint32 windowId);

    void minimize(HWND hwnd);

    // Takes over where the window now stands on the real screen (after a
    // drag, or where the window manager put it); true with PM's new origin
    // of the window when that differs from PM's.
    bool followMove(Uint32 windowId, int x, int y, HWND &hwnd, POINTL &origin);

    NativeWindow *find(Uint32 windowId);
    bool empty() const { return windows_.empty(); }

    // A point of a native window (top left origin) in PM screen coordinates.
    static POINTL screenPoint(const NativeWindow &window, int x, int y);

private:
    std::unique_ptr<NativeWindow> create(const TopLevelView &view);
    void update(NativeWindow &native, const TopLevelView &view);
    NativeWindow *findByHandle(HWND hwnd);
    SDL_Point nativePosition(const RECTL &screenRect) const;
    void place(NativeWindow &native, const RECTL &screenRect);
    bool upload(NativeWindow &native, const std::shared_ptr<const gpi::Surface> &surface);
    static void present(NativeWindow &native);

    // PM's top-left screen corner on the real screen.
    SDL_Point desktopOrigin() const;

    SDL_Rect screen_{0, 0, 0, 0}; // the first real screen
    std::string programName_;       // the class of every window
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface *)> programIcon_{nullptr,
                                                                       SDL_FreeSurface};
    std::vector<std::unique_ptr<NativeWindow>> windows_;
    // Windows that could not be shown, reported once and not tried again.
    std::vector<HWND> unshowable_;
    std::vector<HWND> order_; // of the windows shown, bottom first
};

} // namespace os2::display::sdl
