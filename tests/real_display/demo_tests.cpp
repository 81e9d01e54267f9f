// `make demo` on a real display: the sample product's progress dialog in a
// native window of a private X server, caught on the X screen while the
// installer unpacks and showing what the headless rendering of the same
// dialog shows, and the demo ending cleanly.
#include <gtest/gtest.h>

#include <chrono>

#include "picture.h"
#include "support/installer_process.h"
#include "support/host_files.h"
#include "support/x_screen.h"
#include "x_client.h"
#include "x_desktop.h"
#include "xvfb_server.h"

namespace tolvane::test {
namespace {

using namespace std::chrono_literals;
using os2::test::Box;
using os2::test::Difference;
using os2::test::Picture;
using os2::test::XClient;
using os2::test::XvfbServer;

const char *const kSampleTitle = "Tolvane Sample Product";
const char *const kDemoEnded = "The installer ended with status 0.";

// The rows of the progress dialog that stay as they are while it unpacks:
// the title bar and the caption. Below the caption (48 dialog units up from
// the bottom, 15/8 pixels each) the file name and the bar change.
Box unchangingPart(Box dialog)
{
    dialog.bottom -= 48 * 15 / 8;
    return dialog;
}

std::string demoScript()
{
    return sourceTree() + "/scripts/demo.sh";
}

TEST(RealDisplay, TheDemoShowsItsProgressDialogOnTheXScreen)
{
    if (const std::string missing = missingForScreenCapture(); !missing.empty())
        GTEST_SKIP() << missing;
    XScreen screen(XScreen::Connection);
    if (!screen.missing().empty())
        GTEST_SKIP() << screen.missing();
    XvfbServer &server = screen.server();
    XClient &client = screen.client();

    ScratchDirectory scratch;
    const std::string headlessPath = scratch.path("headless.png");
    const std::string script = scratch.path("automation.txt");
    writeHostFile(script, "wait Extracting installation files...\nscreenshot " + headlessPath + "\n");
    InstallerProcess headlessDemo({"/bin/sh", demoScript(), buildTree()},
                                  {"OS2_DISPLAY=headless", "OS2_AUTOMATION=" + script});
    ASSERT_EQ(headlessDemo.waitForExit(120), 0) << headlessDemo.standardError();
    const Picture headless = os2::test::readPng(headlessPath);
    ASSERT_EQ(headless.width, kDesktopWidth) << "the script caught the progress dialog";
    const Box dialog = os2::test::windowsBox(headless, kDesktopColor);
    ASSERT_GT(dialog.height(), 100) << "the dialog lies on the headless desktop";

    InstallerProcess demo({"/bin/sh", demoScript(), buildTree()},
                          {"OS2_DISPLAY=sdl", "DISPLAY=" + server.display(), "SDL_VIDEODRIVER=x11"});
    // The installer is the script's child: any program's window will do on
    // a server of this test's own.
    ASSERT_TRUE(client.waitForWindow(kSampleTitle, 0, 120s))
        << "the progress dialog has a native window; " << demo.standardError();
    // The window may be caught before its first paint; it is looked at for
    // as long as it is there.
    Difference difference{1};
    int screenshots = 0;
    while (difference.count != 0 && client.waitForWindow(kSampleTitle, 0, 0ms)) {
        const Picture screen = os2::test::grabXScreen(server.display(), scratch.path("screen.png"));
        ASSERT_EQ(screen.width, XvfbServer::kWidth) << "the X screen was captured";
        ++screenshots;
        difference = os2::test::compareBox(headless, unchangingPart(dialog), screen, kDesktopLeft,
                                           kDesktopTop);
    }
    EXPECT_EQ(difference.count, 0)
        << "in one of " << screenshots << " screenshots taken while the window was there, the "
        << "dialog's title and caption on the X screen are the headless ones; the first pixel "
        << "that was not: (" << difference.firstX << ", " << difference.firstY << ") " << std::hex
        << difference.expectedPixel << " became " << difference.actualPixel;
    EXPECT_EQ(demo.waitForExit(120), 0) << demo.standardError();
    EXPECT_NE(demo.standardOutput().find(kDemoEnded), std::string::npos) << demo.standardOutput();
}

} // namespace
} // namespace tolvane::test
