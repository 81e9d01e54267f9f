/*
 * Keeps one borderless SDL window, with a software renderer and a streaming texture, for each view
 * PM shows, and converts between PM's screen coordinates (origin lower left) and SDL's (origin
 * upper left) for a PM desktop centred on display 0. showViews is the entry point: it drops
 * windows whose view is gone, then updates or creates the rest in PM's z-order, remembering views
 * that failed so they are not retried while shown. Pixels reach the screen in two steps, upload
 * into the texture and present it, so an expose repaints from the texture alone. followMove turns
 * a move made on the real screen back into PM coordinates for the caller to apply.
 */
#include "display/sdl_native_windows.h"

#include <algorithm>
#include <cstring>

#include "base/diagnostics.h"
#include "display/sdl_x11_desktop.h"
#include "pm/program_resources.h"

namespace os2::display::sdl {

namespace {

LONG widthOf(const RECTL &rect)
{
    return rect.xRight - rect.xLeft;
}

LONG heightOf(const RECTL &rect)
{
    return rect.yTop - rect.yBottom;
}

bool sameRect(const RECTL &a, const RECTL &b)
{
    return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

// A view without a surface, or with an empty surface or rectangle, gets no native window;
// showViews treats it as not shown.
bool showable(const TopLevelView &view)
{
    return view.surface && view.surface->width > 0 && view.surface->height > 0 &&
           widthOf(view.screenRect) > 0 && heightOf(view.screenRect) > 0;
}

// The drag area of a window without the window manager's title bar.
SDL_HitTestResult hitTest(SDL_Window *, const SDL_Point *area, void *data)
{
    const auto *native = static_cast<const NativeWindow *>(data);
    // SDL's y runs down from the window's top; flipping it against the window height gives PM
    // window coordinates, so in a 300-high window the top row, SDL y 0, becomes 299, inside a
    // title bar whose yTop is 300.
    const POINTL point{area->x, heightOf(native->screenRect) - 1 - area->y};
    const RECTL &bar = native->titleBar;
    const bool onTitleBar = point.x >= bar.xLeft && point.x < bar.xRight &&
                            point.y >= bar.yBottom && point.y < bar.yTop;
    return onTitleBar ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
}

// The largest image of the program's icon; its pixels (0xAARRGGBB, top row
// first) stay with the program's resources, and SDL copies them.
SDL_Surface *programIconSurface()
{
    const POINTERRES *icon = pm::programIcon();
    if (!icon || icon->cImages == 0)
        return nullptr;
    // The widest image wins; on a tie the first one stays.
    const POINTERIMAGERES *largest = &icon->pImages[0];
    for (ULONG i = 1; i < icon->cImages; ++i)
        if (icon->pImages[i].cx > largest->cx)
            largest = &icon->pImages[i];
    return SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<ULONG *>(largest->pixels), static_cast<int>(largest->cx),
        static_cast<int>(largest->cy), 32, static_cast<int>(largest->cx * sizeof(ULONG)),
        SDL_PIXELFORMAT_ARGB8888);
}

} // namespace

NativeWindows::NativeWindows() : programName_(pm::programName())
{
    // Without an icon programIcon_ stays null and windows keep SDL's default icon.
    programIcon_.reset(programIconSurface());
    // If display 0's bounds cannot be read, the screen is an empty rectangle at 0,0 and the
    // desktop starts at the origin.
    if (SDL_GetDisplayBounds(0, &screen_) != 0)
        screen_ = {0, 0, 0, 0};
}

// Worked out when needed: the scale, and with it the desktop's size, is
// settled only once the display has started.
SDL_Point NativeWindows::desktopOrigin() const
{
    // A 1920x1080 display at scale 1 puts the desktop at 448,156 from the display's corner; a
    // display smaller than the desktop puts it at the corner rather than off it.
    return {screen_.x + std::max(0, (screen_.w - static_cast<int>(screenWidth())) / 2),
            screen_.y + std::max(0, (screen_.h - static_cast<int>(screenHeight())) / 2)};
}

void NativeWindows::showViews(const std::vector<TopLevelView> &views)
{
    // A window counts as shown only while PM lists it and it is showable, so a view that shrinks
    // to nothing loses its native window.
    auto shownBy = [&](HWND hwnd) {
        return std::any_of(views.begin(), views.end(), [&](const TopLevelView &view) {
            return view.hwnd == hwnd && showable(view);
        });
    };
    // Windows that PM no longer shows go first, so that a new one is never
    // placed under a window that is about to vanish.
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                  [&](const auto &native) { return !shownBy(native->hwnd); }),
                   windows_.end());
    // A failed window is forgotten once it leaves the list, so it is tried again when it is shown
    // anew.
    unshowable_.erase(std::remove_if(unshowable_.begin(), unshowable_.end(),
                                     [&](HWND hwnd) { return !shownBy(hwnd); }),
                      unshowable_.end());
    // The handles that have a native window now, bottom first, compared with the previous call's
    // to see whether PM's order changed.
    std::vector<HWND> order;
    for (const TopLevelView &view : views) {
        const bool failedBefore =
            std::find(unshowable_.begin(), unshowable_.end(), view.hwnd) != unshowable_.end();
        if (!showable(view) || failedBefore)
            continue;
        if (NativeWindow *native = findByHandle(view.hwnd)) {
            update(*native, view);
        } else if (std::unique_ptr<NativeWindow> created = create(view)) {
            windows_.push_back(std::move(created));
        } else {
            // Remembered so that a window that cannot be opened does not fail, and report, on
            // every later announcement.
            unshowable_.push_back(view.hwnd);
            continue;
        }
        order.push_back(view.hwnd);
    }
    // A new window opens on top of the others. When PM's order changed, its
    // topmost window goes on top, so that the window a user sees on top is
    // the one that PM gives the input to.
    if (order != order_ && !order.empty())
        SDL_RaiseWindow(findByHandle(order.back())->window.get());
    order_ = std::move(order);
}

// Each change is applied alone: the window moves only when its rectangle changed, is retitled only
// when its title changed, and is redrawn only when PM hands a different surface, compared by
// pointer rather than by pixels.
void NativeWindows::update(NativeWindow &native, const TopLevelView &view)
{
    if (!sameRect(view.screenRect, native.screenRect))
        place(native, view.screenRect);
    if (view.title != native.title) {
        SDL_SetWindowTitle(native.window.get(), view.title.c_str());
        native.title = view.title;
    }
    // Copied every time because the hit test reads the title bar from here.
    native.titleBar = view.titleBar;
    if (view.surface != native.shown && upload(native, view.surface))
        present(native);
}

std::unique_ptr<NativeWindow> NativeWindows::create(const TopLevelView &view)
{
    auto native = std::make_unique<NativeWindow>();
    native->hwnd = view.hwnd;
    native->screenRect = view.screenRect;
    native->title = view.title;
    native->titleBar = view.titleBar;
    const SDL_Point at = nativePosition(view.screenRect);
    // Hidden until it has a renderer, so that a failure shows nothing.
    native->window.reset(SDL_CreateWindow(view.title.c_str(), at.x, at.y, widthOf(view.screenRect),
                                          heightOf(view.screenRect),
                                          SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS));
    if (native->window)
        native->renderer.reset(SDL_CreateRenderer(native->window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!native->renderer) {
        diagnostic("display: the window \"%s\" cannot be shown: %s", view.title.c_str(),
                   SDL_GetError());
        return nullptr;
    }
    // The hit test keeps a pointer to this NativeWindow; it stays valid when the window goes into
    // windows_, since only the unique_ptr moves.
    if (SDL_SetWindowHitTest(native->window.get(), hitTest, native.get()) != 0)
        diagnostic("display: the window \"%s\" cannot be moved by its title bar: %s",
                   view.title.c_str(), SDL_GetError());
    if (programIcon_)
        SDL_SetWindowIcon(native->window.get(), programIcon_.get());
    nameWindowOnX11(native->window.get(), programName_);
    // Drawn only once the window is mapped: what is drawn before is lost.
    SDL_ShowWindow(native->window.get());
    // A failed upload leaves shown empty, so the next update tries the same surface again.
    if (upload(*native, view.surface))
        present(*native);
    return native;
}

// Flips PM's y: a window whose yTop is 700 on the 768-high desktop at scale 1 opens 68 pixels
// below the desktop's top.
SDL_Point NativeWindows::nativePosition(const RECTL &screenRect) const
{
    const SDL_Point desktop = desktopOrigin();
    return {desktop.x + screenRect.xLeft,
            desktop.y + static_cast<int>(screenHeight()) - screenRect.yTop};
}

void NativeWindows::place(NativeWindow &native, const RECTL &screenRect)
{
    // The size is set only when it changed, the position every time; screenRect then records where
    // PM put the window.
    if (widthOf(screenRect) != widthOf(native.screenRect) ||
        heightOf(screenRect) != heightOf(native.screenRect))
        SDL_SetWindowSize(native.window.get(), widthOf(screenRect), heightOf(screenRect));
    const SDL_Point at = nativePosition(screenRect);
    SDL_SetWindowPosition(native.window.get(), at.x, at.y);
    native.screenRect = screenRect;
}

// Copies the pixels into the window's texture, turned upside down: PM's row
// 0 is the bottom one, SDL's the top one.
bool NativeWindows::upload(NativeWindow &native, const std::shared_ptr<const gpi::Surface> &surface)
{
    int textureWidth = 0;
    int textureHeight = 0;
    if (native.texture)
        SDL_QueryTexture(native.texture.get(), nullptr, nullptr, &textureWidth, &textureHeight);
    // The texture is made again only when the surface's size differs from it; otherwise it is
    // reused.
    if (!native.texture || textureWidth != surface->width || textureHeight != surface->height) {
        // XRGB: PM's pixels are 0xAARRGGBB, and the alpha byte means nothing on screen.
        native.texture.reset(SDL_CreateTexture(native.renderer.get(), SDL_PIXELFORMAT_RGB888,
                                               SDL_TEXTUREACCESS_STREAMING, surface->width,
                                               surface->height));
        if (!native.texture) {
            diagnostic("display: no texture for the window \"%s\": %s", native.title.c_str(),
                       SDL_GetError());
            return false;
        }
    }
    void *pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(native.texture.get(), nullptr, &pixels, &pitch) != 0) {
        diagnostic("display: the window \"%s\" cannot be drawn: %s", native.title.c_str(),
                   SDL_GetError());
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(surface->width) * sizeof(uint32_t);
    // Row by row because the texture's pitch may be wider than a row; texture row 0 takes the
    // surface's row height - 1.
    for (LONG row = 0; row < surface->height; ++row)
        std::memcpy(
            static_cast<unsigned char *>(pixels) + static_cast<size_t>(row) * pitch,
            &surface->pixels[static_cast<size_t>(surface->height - 1 - row) * surface->width],
            rowBytes);
    SDL_UnlockTexture(native.texture.get());
    // shown keeps the surface alive and tells update and present what the texture holds.
    native.shown = surface;
    return true;
}

void NativeWindows::present(NativeWindow &native)
{
    // Nothing is presented before a first successful upload.
    if (!native.texture || !native.shown)
        return;
    // The texture is drawn at its own size from the top left corner, whatever the window's size.
    const SDL_Rect whole{0, 0, native.shown->width, native.shown->height};
    SDL_RenderCopy(native.renderer.get(), native.texture.get(), nullptr, &whole);
    SDL_RenderPresent(native.renderer.get());
}

void NativeWindows::repaint(Uint32 windowId)
{
    if (NativeWindow *native = find(windowId))
        present(*native);
}

void NativeWindows::minimize(HWND hwnd)
{
    if (NativeWindow *native = findByHandle(hwnd))
        SDL_MinimizeWindow(native->window.get());
}

// A move SDL reports to the place this code put the window is its own and returns false. Another
// move yields PM coordinates: at scale 1 with the desktop at 0,0, a 200-high window moved to SDL
// 100,50 gets origin 100, 768 - 50 - 200 = 518.
bool NativeWindows::followMove(Uint32 windowId, int x, int y, HWND &hwnd, POINTL &origin)
{
    NativeWindow *native = find(windowId);
    if (!native)
        return false;
    const SDL_Point placed = nativePosition(native->screenRect);
    if (placed.x == x && placed.y == y)
        return false;
    const LONG width = widthOf(native->screenRect);
    const LONG height = heightOf(native->screenRect);
    const SDL_Point desktop = desktopOrigin();
    origin = {x - desktop.x, desktop.y + screenHeight() - y - height};
    // screenRect is updated first, so PM's matching move comes back through update as no change.
    native->screenRect = {origin.x, origin.y, origin.x + width, origin.y + height};
    hwnd = native->hwnd;
    return true;
}

NativeWindow *NativeWindows::find(Uint32 windowId)
{
    // An id SDL no longer knows gives a null window, which matches no entry.
    SDL_Window *window = SDL_GetWindowFromID(windowId);
    const auto found = std::find_if(windows_.begin(), windows_.end(), [&](const auto &native) {
        return window && native->window.get() == window;
    });
    return found == windows_.end() ? nullptr : found->get();
}

NativeWindow *NativeWindows::findByHandle(HWND hwnd)
{
    const auto found = std::find_if(windows_.begin(), windows_.end(),
                                    [&](const auto &native) { return native->hwnd == hwnd; });
    return found == windows_.end() ? nullptr : found->get();
}

POINTL NativeWindows::screenPoint(const NativeWindow &window, int x, int y)
{
    // A point inside the window, y down from its top, becomes a PM screen point: x 5, y 0 in a
    // window whose xLeft is 40 and yTop is 700 gives 45, 699.
    return {window.screenRect.xLeft + x, window.screenRect.yTop - 1 - y};
}

} // namespace os2::display::sdl
