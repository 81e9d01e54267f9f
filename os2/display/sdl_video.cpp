#include "display/sdl_video.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/environment.h"
#include "display/sdl_x11_desktop.h"
#include "display/sdl_x11_errors.h"

namespace os2::display::sdl {

namespace {

void setLibraryHints()
{
    // SIGINT and SIGTERM stay the program's: SDL would turn them into a
    // quit event that nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Windows come and go with dialogs; the last one closing ends nothing.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A click that brings a window forward is also a click in it, and a
    // press never captures the mouse for a window that may be gone when the
    // button comes up.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // An installer's dialog is no game: the screen saver and the
    // compositor go on as usual.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
}

// The drivers to try, in order; an empty name lets SDL follow the user's
// SDL_VIDEODRIVER. Only the display that the environment names is tried,
// never a console framebuffer that SDL might find on its own.
std::vector<const char *> driversToTry()
{
    if (environment::hostVariable("SDL_VIDEODRIVER"))
        return {""};
    std::vector<const char *> drivers;
    if (environment::hostVariable("DISPLAY"))
        drivers.push_back("x11");
    if (environment::hostVariable("WAYLAND_DISPLAY"))
        drivers.push_back("wayland");
    return drivers;
}

void setDriverHints()
{
    // On X11 the default draws each frame through software OpenGL; plain
    // Xlib with shared memory is several times faster. On Wayland there is
    // no such path and the hint would break the renderer.
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        ignoreWakeupRaceOnX11();
    }
}

// SDL's "offscreen" and "dummy" drivers start anywhere and show nothing:
// chosen through SDL_VIDEODRIVER, or where a display library is incomplete,
// they are no display.
bool showsWindows(const char *driver)
{
    return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// SDL's Wayland driver crashes while it starts on a compositor that offers
// no input seat. It is started once in a child first, so that such a
// compositor costs the program its windows and not its life. A child that
// ends in any other way than the two it chooses itself has crashed, also
// where a sanitizer turns the crash into an exit status of its own.
bool startsWithoutCrashing(const char *driver, std::string &failure)
{
    constexpr int kStarted = 0;
    constexpr int kRefused = 2;
    const char *named = *driver ? driver : environment::hostVariable("SDL_VIDEODRIVER");
    if (!std::strstr(named, "wayland"))
        return true;
    const pid_t child = fork();
    if (child == 0) {
        if (*driver)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        _exit(SDL_Init(SDL_INIT_VIDEO) == 0 ? kStarted : kRefused);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return true;
    if (WIFEXITED(status) && (WEXITSTATUS(status) == kStarted || WEXITSTATUS(status) == kRefused))
        return true;
    failure = std::string(named) + ": the display library ended with " +
              (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) + " (" +
                                         strsignal(WTERMSIG(status)) + ")"
                                   : "status " + std::to_string(WEXITSTATUS(status))) +
              " while it started";
    return false;
}

// SDL loads the display's libraries when its driver starts, and says only
// that the driver is not available when one is missing; the loader's own
// words name the library.
std::string missingLibraries(const std::string &driver)
{
    std::vector<const char *> libraries;
    if (driver == "x11")
        libraries = {"libX11.so.6", "libXext.so.6"};
    else if (driver == "wayland")
        libraries = {"libwayland-client.so.0"};
    std::string missing;
    for (const char *library : libraries) {
        if (void *handle = dlopen(library, RTLD_LAZY | RTLD_LOCAL)) {
            dlclose(handle);
            continue;
        }
        missing += std::string(missing.empty() ? " (" : "; ") + dlerror();
    }
    return missing.empty() ? missing : missing + ")";
}

// A window and a renderer as the backend makes them, then gone again.
bool windowCanBeOpened()
{
    SDL_Window *window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    if (!window)
        return false;
    SDL_Renderer *renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return renderer != nullptr;
}

constexpr double kBaseDpi = 96.0;

} // namespace

double desktopScale()
{
    if (const char *gdkScale = std::getenv("GDK_SCALE"); gdkScale && *gdkScale) {
        const double value = std::strtod(gdkScale, nullptr);
        if (value > 0)
            return value;
    }
    if (const std::optional<double> fontDpi = x11FontDpi())
        return *fontDpi / kBaseDpi;
    float dpi = 0;
    if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 0)
        return dpi / kBaseDpi;
    return 1.0;
}

bool openVideo(std::string &failure)
{
    const std::vector<const char *> drivers = driversToTry();
    if (drivers.empty()) {
        failure = "neither DISPLAY nor WAYLAND_DISPLAY names a display";
        return false;
    }
    setLibraryHints();
    failure.clear();
    for (const char *driver : drivers) {
        std::string reason;
        if (startsWithoutCrashing(driver, reason)) {
            if (*driver)
                SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
            if (SDL_Init(SDL_INIT_VIDEO) != 0) {
                reason = (*driver ? std::string(driver) + ": " : std::string()) + SDL_GetError() +
                         missingLibraries(driver);
            } else if (!showsWindows(SDL_GetCurrentVideoDriver())) {
                reason = std::string("SDL chose its ") + SDL_GetCurrentVideoDriver() +
                         " driver, which shows no window";
            } else {
                setDriverHints();
                if (windowCanBeOpened()) {
                    // Text input is on by default; the dialogs take keys only.
                    SDL_StopTextInput();
                    return true;
                }
                reason = std::string(SDL_GetCurrentVideoDriver()) + ": " + SDL_GetError();
            }
            SDL_Quit();
        }
        if (!failure.empty())
            failure += "; ";
        failure += reason;
    }
    return false;
}

} // namespace os2::display::sdl
