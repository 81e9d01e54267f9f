#include <cstdlib>
#include <optional>
#include <string>

#include "base/diagnostics.h"
#include "base/environment.h"
#include "display/backend.h"
#include "display/display.h"
#include "display/terminal_backend.h"
#if OS2_HAVE_SDL2
#include "display/sdl_backend.h"
#endif

namespace os2::display {

namespace {

struct ChosenBackend {
    Backend kind;
    std::unique_ptr<DisplayBackend> backend;
};

ChosenBackend headless()
{
    return ChosenBackend{Backend::Headless, makeHeadlessBackend()};
}

#if OS2_HAVE_SDL2
constexpr bool kNativeBackendBuilt = true;
#else
constexpr bool kNativeBackendBuilt = false;
#endif

// OS2_DISPLAY=sdl or terminal is a demand: a program that cannot show its
// windows where it was told to says why and ends before it does anything
// else.
[[noreturn]] void refuse(const char *requested, const std::string &why)
{
    diagnostic("OS2_DISPLAY=%s: %s", requested, why.c_str());
    std::exit(1);
}

std::optional<ChosenBackend> native(bool insisted)
{
#if OS2_HAVE_SDL2
    // Without a display named, "auto" does not even load the display library.
    if (!insisted && !environment::hostVariable("DISPLAY") && !environment::hostVariable("WAYLAND_DISPLAY"))
        return std::nullopt;
    std::string failure;
    if (std::unique_ptr<DisplayBackend> backend = makeSdlBackend(failure))
        return ChosenBackend{Backend::Native, std::move(backend)};
    if (insisted)
        refuse("sdl", "no window can be opened: " + failure);
#else
    if (insisted)
        refuse("sdl", "no window can be opened: this build has no native window backend (SDL2 "
                      "was missing when it was built)");
#endif
    return std::nullopt;
}

std::optional<ChosenBackend> terminal(bool insisted)
{
    std::string failure;
    if (std::unique_ptr<DisplayBackend> backend = makeTerminalBackend(failure))
        return ChosenBackend{Backend::Terminal, std::move(backend)};
    if (insisted)
        refuse("terminal", "the windows cannot be shown as text: " + failure);
    return std::nullopt;
}

ChosenBackend choose()
{
    const char *value = environment::display();
    const std::string requested = value ? value : "auto";
    if (requested == "sdl")
        return std::move(*native(true));
    if (requested == "terminal")
        return std::move(*terminal(true));
    if (requested == "auto") {
        if (std::optional<ChosenBackend> chosen = native(false))
            return std::move(*chosen);
        if (std::optional<ChosenBackend> chosen = terminal(false))
            return std::move(*chosen);
        return headless();
    }
    if (requested != "headless")
        diagnostic("OS2_DISPLAY=%s is not headless, sdl, terminal or auto; the windows are shown "
                   "headless",
                   requested.c_str());
    return headless();
}

// Kept for the life of the process: other threads may still show windows
// while the program ends, and the native windows go with the process.
const ChosenBackend &chosen()
{
    static const ChosenBackend *backend = [] {
        auto *made = new ChosenBackend(choose());
        settleScale(made->backend->scale());
        return made;
    }();
    return *backend;
}

} // namespace

Backend startDisplay()
{
    return chosen().kind;
}

void windowsChanged()
{
    chosen().backend->windowsChanged();
}

void waitUntilShown()
{
    chosen().backend->waitUntilShown();
}

void minimize(HWND topLevel)
{
    chosen().backend->minimize(topLevel);
}

bool nativeBackendBuilt()
{
    return kNativeBackendBuilt;
}

} // namespace os2::display
