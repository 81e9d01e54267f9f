// A setup file on a machine that has nothing but glibc and a POSIX sh: it
// installs without a window and leaves nothing behind, and with libX11 and
// libXext added (as every X desktop has them, with libX11's locale data) it
// shows a real window.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "bare_root.h"
#include "support/installer_process.h"
#include "support/host_files.h"
#include "support/unzip_fixtures.h"
#include "support/x_screen.h"
#include "x_client.h"
#include "xvfb_server.h"

namespace tolvane::test {
namespace {

using namespace std::chrono_literals;
using os2::test::XClient;
using os2::test::XvfbServer;

const char *const kTitle = "Bare Root Product";
const char *const kInstalledFile = "/installed.txt";

// A product whose install program copies one of its files out of the
// temporary directory, packed with the packer's default unzip program.
void packProduct(const ScratchDirectory &scratch, const std::string &setupFile)
{
    const std::string product = scratch.path("product");
    makeHostDirectories(product);
    writeHostFile(product + "/TOLVANE.CFG", std::string("RUNPROGRAM=install.sh\nTITLE=") + kTitle +
                                                "\nUNZIPFILES=*\n");
    writeHostFile(product + "/install.sh", std::string("#!/bin/sh\ncp payload.txt ") + kInstalledFile + "\n");
    std::filesystem::permissions(product + "/install.sh", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    writeHostFile(product + "/payload.txt", "installed in a bare root\n");
    ASSERT_EQ(runHostProgram({"/bin/sh", "-c",
                              std::string(TOLVANE_BIN_DIR) + "/tolvane-pack " + product + " -o " +
                                  setupFile + " >/dev/null 2>&1"}),
              0)
        << "the packer packs the product";
}

// The names left in the root's temporary folders.
std::vector<std::string> leftInTemporaryFolders(const BareRoot &root)
{
    std::vector<std::string> left;
    for (const char *folder : {"/tmp", "/var/tmp"})
        for (const auto &entry : std::filesystem::directory_iterator(root.path(folder)))
            left.push_back(entry.path().string());
    return left;
}

class BareRootTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = BareRoot::whyImpossible(); !why.empty())
            GTEST_SKIP() << why;
        root_ = std::make_unique<BareRoot>(scratch_.path("root"));
        packProduct(scratch_, root_->path("/setup.exe"));
    }

    ScratchDirectory scratch_;
    std::unique_ptr<BareRoot> root_;
};

// A display name that no X server answers; without libX11 it is not even
// tried.
const char *const kNamedDisplay = "DISPLAY=:4093";

TEST_F(BareRootTest, ASetupFileInstallsWithoutAWindowAndLeavesNothingBehind)
{
    InstallerProcess setup(root_->command({"/bin/sh", "/setup.exe"}),
                           {kNamedDisplay, "WAYLAND_DISPLAY=", "TMPDIR=", "PATH=/bin"});
    ASSERT_EQ(setup.waitForExit(120), 0) << setup.standardError();
    EXPECT_EQ(readHostFile(root_->path(kInstalledFile)), "installed in a bare root\n")
        << "the install program ran";
    EXPECT_EQ(leftInTemporaryFolders(*root_), std::vector<std::string>{})
        << "nothing is left in the root's temporary folders";
}

TEST_F(BareRootTest, AskedForRealWindowsWithoutLibX11ASetupFileSaysWhyAndEndsWithStatus1)
{
    InstallerProcess setup(root_->command({"/bin/sh", "/setup.exe"}),
                           {"OS2_DISPLAY=sdl", kNamedDisplay, "WAYLAND_DISPLAY=", "TMPDIR=", "PATH=/bin"});
    ASSERT_EQ(setup.waitForExit(120), 1) << setup.standardError();
    EXPECT_NE(setup.standardError().find("OS2_DISPLAY=sdl: no window can be opened: x11: "),
              std::string::npos)
        << setup.standardError();
    EXPECT_NE(setup.standardError().find("libX11.so.6: cannot open shared object file"), std::string::npos)
        << "the missing library is named; " << setup.standardError();
    EXPECT_FALSE(hostObjectExists(root_->path(kInstalledFile)));
    EXPECT_EQ(leftInTemporaryFolders(*root_), std::vector<std::string>{});
}

TEST_F(BareRootTest, WithOnlyLibX11AndLibXextAddedASetupFileShowsARealWindow)
{
    XScreen screen(XScreen::MadeUpInput);
    if (!screen.missing().empty())
        GTEST_SKIP() << screen.missing();
    XvfbServer &server = screen.server();
    XClient &client = screen.client();
    for (const char *library : {"/lib/x86_64-linux-gnu/libX11.so.6", "/lib/x86_64-linux-gnu/libXext.so.6"})
        root_->addLibraryWithDependencies(library);
    // libX11's package depends on its locale data; without it Xlib supports
    // no locale and SDL leaves the window without a title.
    root_->addFolder("/usr/share/X11/locale");

    // /P keeps the drive dialog up: the script selects the drive (its
    // screenshot says when) and a real key confirms it.
    writeHostFile(root_->path("/automation.txt"), "wait Update List\nselect C:*\nscreenshot /selected.png\n");
    InstallerProcess setup(root_->command({"/bin/sh", "/setup.exe", "/P"}),
                           {"OS2_DISPLAY=sdl", "DISPLAY=" + server.display(), "WAYLAND_DISPLAY=",
                            "OS2_AUTOMATION=/automation.txt", "OS2_AUTOMATION_TIMEOUT=20", "TMPDIR=",
                            "PATH=/bin"});
    const auto window = client.waitForWindow(kTitle, 0, 60s);
    ASSERT_TRUE(window) << "the drive dialog has a real window with the product's title; "
                        << setup.standardError();
    ASSERT_TRUE(waitForHostObject(root_->path("/selected.png"))) << setup.standardError();
    ASSERT_TRUE(client.giveFocus(window->window));
    ASSERT_TRUE(client.pressKey("Return"));
    ASSERT_EQ(setup.waitForExit(120), 0) << setup.standardError();
    EXPECT_EQ(readHostFile(root_->path(kInstalledFile)), "installed in a bare root\n")
        << setup.standardError();
    EXPECT_EQ(leftInTemporaryFolders(*root_), std::vector<std::string>{});
}

} // namespace
} // namespace tolvane::test
