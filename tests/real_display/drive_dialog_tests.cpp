// The installer on a real display: its drive dialog in a native window of a
// private X server, a drive chosen by the automation script, the window on
// the X screen compared with the headless rendering of the same dialog, and
// the choice confirmed with a real Enter key.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "dress.h"
#include "picture.h"
#include "support/installer_process.h"
#include "support/simulated_drives.h"
#include "support/unzip_fixtures.h"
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

const char *const kTitle = "Real Display Product";

TEST(RealDisplay, TheDriveDialogLooksAsHeadlessAndTheDriveChosenThereIsUsed)
{
    if (const std::string missing = missingForScreenCapture(); !missing.empty())
        GTEST_SKIP() << missing;
    XScreen screen(XScreen::MadeUpInput);
    if (!screen.missing().empty())
        GTEST_SKIP() << screen.missing();
    XvfbServer &server = screen.server();
    XClient &client = screen.client();

    SimulatedDrives drives({{'C', ""}, {'D', ""}});
    const std::string archive = drives.outside("product.zip");
    const std::string unzip = drives.outside("unzip.exe");
    const std::string report = drives.outside("report.txt");
    const std::string headlessPath = drives.outside("headless.png");
    const std::string script = drives.outside("automation.txt");
    dress::writeModuleFile(unzip, dressedUnzip(dress::ModuleForm::LxNonResidentNames));
    buildArchive(archive, {{"TOLVANE.CFG", "RUNPROGRAM=install.sh\nRUNPROGRAMARGS=" + report +
                                               "\nTITLE=" + kTitle + "\nUNZIPFILES=*\n"},
                           {"install.sh", "#!/bin/sh\npwd >\"$1\"\n", true}});
    // The script ends with the drive selected: a real key confirms it. The
    // first screenshot may come while the dialog still handles the selection
    // (its thread has taken the click off the queue and not yet enabled OK);
    // the second, taken after the first was written, shows the dialog at rest.
    writeHostFile(script, "wait Update List\nselect D:*\nscreenshot " +
                              drives.outside("early.png") + "\nscreenshot " + headlessPath + "\n");
    InstallerProcess installer({installerProgram(), "/U" + unzip, "/Z" + archive, "/P"},
                               {std::string("OS2_DRIVES=") + std::getenv("OS2_DRIVES"),
                                "OS2_DISPLAY=sdl", "DISPLAY=" + server.display(),
                                "SDL_VIDEODRIVER=x11", "OS2_AUTOMATION=" + script,
                                "OS2_AUTOMATION_TIMEOUT=20"});

    const auto window = client.waitForWindow(kTitle, installer.pid(), 30s);
    ASSERT_TRUE(window) << "the drive dialog has a native window with the product's title; "
                        << installer.standardError();
    const Picture headless = os2::test::waitForPicture(headlessPath, 30s);
    ASSERT_EQ(headless.width, kDesktopWidth)
        << "the script selected D: and took its screenshot; " << installer.standardError();
    const Box dialog = os2::test::windowsBox(headless, kDesktopColor);
    EXPECT_GT(dialog.width(), 200) << "the dialog lies on the headless desktop";
    // The X server shows the selection a moment after the script saw it painted.
    Difference difference;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    do {
        const Picture screen = os2::test::grabXScreen(server.display(), drives.outside("screen.png"));
        difference = os2::test::compareBox(headless, dialog, screen, kDesktopLeft, kDesktopTop);
    } while (difference.count != 0 && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(difference.count, 0)
        << "every pixel of the dialog on the X screen is the headless one; the first that is not: ("
        << difference.firstX << ", " << difference.firstY << ") " << std::hex
        << difference.expectedPixel << " became " << difference.actualPixel;

    ASSERT_TRUE(client.giveFocus(window->window));
    ASSERT_TRUE(client.pressKey("Return"));
    EXPECT_EQ(installer.waitForExit(), 0) << installer.standardError();
    EXPECT_EQ(readHostFile(report).rfind(drives.root('D') + "/TEMP", 0), 0u)
        << "the install program ran in a temporary directory on D:, not " << readHostFile(report);
}

} // namespace
} // namespace tolvane::test
