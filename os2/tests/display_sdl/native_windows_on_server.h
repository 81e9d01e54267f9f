// What a test of real windows asks of its X server: the reason to skip when
// this build or this machine cannot show them, and the environment that has
// a program show its windows there, with nothing of the desktop the tests
// run from (Wayland, scale settings, a script) leaking in.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "forked_program.h"
#include "xvfb_server.h"

namespace os2::test {

// Why real windows cannot be tested here; nothing when they can.
std::optional<std::string> whyNoNativeWindows(const XvfbServer &server);

// The SDL backend on the server, with an automation script when given.
std::vector<EnvironmentSetting> nativeWindowsOn(const XvfbServer &server,
                                                std::optional<std::string> script = {});

} // namespace os2::test
