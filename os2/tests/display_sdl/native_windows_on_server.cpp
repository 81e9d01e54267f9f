/*
 * Gives the reason to skip tests of real windows, and the environment that points the SDL backend
 * at a test X server with desktop settings cleared.
 */
#include "native_windows_on_server.h"

#include "display/display.h"

namespace os2::test {

std::optional<std::string> whyNoNativeWindows(const XvfbServer &server)
{
    // The build is checked before the server, so a build without SDL skips with that reason.
    if (!display::nativeBackendBuilt())
        return "this build has no native window backend (SDL2 was missing)";
    if (!server.running())
        return "no X server for the tests of real windows: " + server.failure();
    return std::nullopt;
}

std::vector<EnvironmentSetting> nativeWindowsOn(const XvfbServer &server, std::optional<std::string> script)
{
    // OS2_DISPLAY must stay first: RealWindows tests clear index 0 to fall back to auto. Without a
    // script, OS2_AUTOMATION is unset.
    return {{"OS2_DISPLAY", "sdl"},
            {"DISPLAY", server.display()},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"SDL_VIDEODRIVER", std::nullopt},
            {"OS2_SCALE", std::nullopt},
            {"GDK_SCALE", std::nullopt},
            {"OS2_AUTOMATION", std::move(script)},
            {"OS2_AUTOMATION_TIMEOUT", "15"}};
}

} // namespace os2::test
