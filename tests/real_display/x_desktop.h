// Where PM's desktop lies on the private X server's screen, and what a
// real-display test needs before it can run.
#pragma once

#include <cstdint>
#include <string>

#include "xvfb_server.h"

namespace tolvane::test {

// PM's desktop: 1024x768 in dark cyan behind the headless windows, centred
// on the larger X screen.
constexpr int kDesktopWidth = 1024;
constexpr int kDesktopHeight = 768;
constexpr uint32_t kDesktopColor = 0x008080;
constexpr int kDesktopLeft = (os2::test::XvfbServer::kWidth - kDesktopWidth) / 2;
constexpr int kDesktopTop = (os2::test::XvfbServer::kHeight - kDesktopHeight) / 2;

// Why the installer cannot be watched on an X screen here (the installer is
// not built, or xwd or convert is missing); empty when it can.
std::string missingForScreenCapture();

} // namespace tolvane::test
