// Installations at a terminal, with the test as the user at a
// pseudo-terminal; and the same installer with no display, no terminal and
// no script, where a choice nobody can make ends the run.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <set>
#include <thread>

#include "sequence/installation_fixture.h"
#include "support/installer_process.h"
#include "support/screenshot_image.h"
#include "terminal/pty_session.h"

namespace tolvane::test {

namespace {

// The title goes into the product's configuration and is also the start of the progress line that
// percentagesShown matches.
constexpr const char *kTitle = "Terminal Product";
// The screenshot test requires the middle pixel to differ from this colour.
constexpr uint32_t kDesktopColour = 0x008080;

class TerminalInstallation : public Installation {
protected:
    void SetUp() override { buildProduct(productConfig(std::string("TITLE=") + kTitle + "\n"), "", severalMembers()); }

    // The headless entry is removed so that the installer's automatic choice of display has to
    // find the pseudo-terminal.
    std::vector<std::string> terminalEnvironment() const
    {
        std::vector<std::string> entries = environment();
        entries.erase(std::remove(entries.begin(), entries.end(), "OS2_DISPLAY=headless"),
                      entries.end());
        return entries; // OS2_DISPLAY unset: "auto" finds the terminal
    }

    // The percentages the progress line showed.
    static std::set<int> percentagesShown(const std::string &shown)
    {
        std::set<int> percentages;
        // The pattern matches the title, two spaces, a 20-character bar of '#' and '-', and the
        // percentage. For example, "Terminal Product  [#####---------------] 25%" yields 25. The
        // set keeps each value once, however often the line was redrawn.
        static const std::regex progressLine(std::string(kTitle) + "  \\[[#-]{20}\\] ([0-9]+)%");
        for (auto match = std::sregex_iterator(shown.begin(), shown.end(), progressLine);
             match != std::sregex_iterator(); ++match)
            percentages.insert(std::stoi((*match)[1]));
        return percentages;
    }
};

TEST_F(TerminalInstallation, ADriveLetterAndEnterInstallOnThatDrive)
{
    PtySession user(command({"/P"}), terminalEnvironment());
    // The modes are taken at once, as the reference that the terminal must return to after the
    // run.
    const termios before = user.modes();
    ASSERT_TRUE(user.waitFor("Type the first character of an entry")) << user.shown();
    EXPECT_NE(user.shown().find("== " + std::string(kTitle) + " =="), std::string::npos);
    EXPECT_TRUE(std::regex_search(user.shown(), std::regex("  C:  [0-9,]+ KB free  \\(")))
        << "each drive is listed with its free space:\n" << user.shown();
    EXPECT_TRUE(user.waitFor("Selected: none   [2] Cancel  [3] Update List   Escape: Cancel"))
        << "OK is not offered before a drive is selected:\n" << user.shown();
    // Typing the drive's letter selects it; Enter then confirms, and the report's cwd must be D:'s
    // root.
    user.type("d");
    ASSERT_TRUE(user.waitFor("Selected: D:")) << user.shown();
    user.type("\r");
    EXPECT_EQ(user.waitForExit(), 0) << user.shown();
    EXPECT_NE(readReport().find("cwd=" + drives.root('D')), std::string::npos) << readReport();
    ASSERT_TRUE(closedWithModes(user, before)) << "the terminal is left as it was";
    expectNothingLeft();
}

TEST_F(TerminalInstallation, TheProgressLineShowsThePercentageDoneInPlace)
{
    // A slow unzip keeps the progress line up long enough to be redrawn at several percentages.
    useSlowUnzip();
    PtySession user(command(), terminalEnvironment());
    EXPECT_EQ(user.waitForExit(), 0) << user.shown();
    const std::set<int> percentages = percentagesShown(user.shown());
    EXPECT_GE(percentages.size(), 3u) << user.shown();
    // A "\r" right before the title shows that the line is overwritten from its start rather than
    // printed anew.
    EXPECT_TRUE(std::regex_search(user.shown(), std::regex("\r" + std::string(kTitle) +
                                                           "  \\[#*-*\\] [0-9]+%  many/member-")))
        << "the line is redrawn from its start, with the member being unpacked";
    EXPECT_NE(user.shown().find("[C] Cancel"), std::string::npos);
    expectNothingLeft();
}

// The progress line is up and the terminal reads keys one at a time,
// without echo: the mode that must not outlive the installer.
bool waitForKeysMode(PtySession &user, const termios &before)
{
    // This first waits for "% " from a progress line, then polls the modes every 10 ms for up to 5
    // s until they change. The result is true only when both canonical input and echo are off.
    if (!user.waitFor("% "))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sameModes(before, user.modes()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !(user.modes().c_lflag & (ICANON | ECHO));
}

// key is what the user types at the question; installed is whether the installation must still
// finish.
struct CancelAnswer {
    const char *key;
    bool installed;
};

class CancelQuestionAtTheTerminal : public TerminalInstallation,
                                    public ::testing::WithParamInterface<CancelAnswer> {};

TEST_P(CancelQuestionAtTheTerminal, IsAnsweredByItsButtonsKey)
{
    useSlowUnzip();
    PtySession user(command(), terminalEnvironment());
    ASSERT_TRUE(user.waitFor("[C] Cancel")) << user.shown();
    user.type("c");
    ASSERT_TRUE(user.waitFor("Are you sure you want to cancel the installation program?"))
        << user.shown();
    ASSERT_TRUE(user.waitFor("[Y] Yes  [N] No   Enter: No, Escape: No")) << user.shown();
    user.type(GetParam().key);
    // Only "y" cancels. The abnormal-end message must then be confirmed with Enter, and "\x1b[K"
    // (erase to the end of the line) ends the button line.
    if (!GetParam().installed) {
        // The unzip program ended early, and the installer says so.
        ASSERT_TRUE(user.waitFor("The process terminated abnormally")) << user.shown();
        ASSERT_TRUE(user.waitFor("[O] OK   Enter: OK\x1b[K")) << user.shown();
        user.type("\r");
    }
    EXPECT_EQ(user.waitForExit(), GetParam().installed ? 0 : 3) << "3: cancelled by the user\n" << user.shown();
    EXPECT_EQ(hostObjectExists(reportPath), GetParam().installed) << user.shown();
    expectNothingLeft();
}

// "y" cancels, while "n", Enter and Escape each answer No.
INSTANTIATE_TEST_SUITE_P(Answers, CancelQuestionAtTheTerminal,
                         ::testing::Values(CancelAnswer{"y", false}, CancelAnswer{"n", true},
                                           CancelAnswer{"\r", true}, CancelAnswer{"\x1b", true}));

TEST_F(TerminalInstallation, CtrlCDuringTheExtractionCleansUpAndRestoresTheTerminal)
{
    useSlowUnzip();
    PtySession user(command(), terminalEnvironment());
    const termios before = user.modes();
    ASSERT_TRUE(waitForKeysMode(user, before)) << user.shown();
    // The byte 0x03 is Ctrl-C, typed while the keys mode is on; the installer must end with 255
    // and put the terminal back.
    user.type("\x03");
    EXPECT_EQ(user.waitForExit(), 255) << user.shown();
    ASSERT_TRUE(closedWithModes(user, before)) << "the terminal is left as it was";
    // "\x1b[?25l" hides the cursor and "\x1b[?25h" shows it, so the last show must come after the
    // last hide.
    EXPECT_GT(user.shown().rfind("\x1b[?25h"), user.shown().rfind("\x1b[?25l"))
        << "the cursor is shown again";
    expectNothingLeft();
}

TEST_F(TerminalInstallation, ATerminationOfTheWholeProcessGroupLeavesTheTerminalAsItWas)
{
    useSlowUnzip();
    PtySession user(command(), terminalEnvironment());
    const termios before = user.modes();
    ASSERT_TRUE(waitForKeysMode(user, before)) << user.shown();
    // A negative pid signals the whole process group; forkpty made the installer a session leader,
    // so the group includes whatever it started on the terminal.
    kill(-user.pid(), SIGTERM);
    EXPECT_EQ(user.waitForExit(), 255) << user.shown();
    ASSERT_TRUE(closedWithModes(user, before)) << "the terminal is left as it was";
    expectNothingLeft();
}

TEST_F(TerminalInstallation, AProgramKilledOutrightStillLeavesTheTerminalAsItWas)
{
    useSlowUnzip();
    PtySession user(command(), terminalEnvironment());
    const termios before = user.modes();
    ASSERT_TRUE(waitForKeysMode(user, before)) << user.shown();
    // SIGKILL cannot be caught, so the installer cannot react at all, yet the test still expects
    // the modes from before. No leftovers check is made here.
    kill(user.pid(), SIGKILL);
    EXPECT_EQ(user.waitForExit(), 128 + SIGKILL);
    ASSERT_TRUE(closedWithModes(user, before)) << "the terminal is left as it was";
}

// Started as a service or a pipeline starts it: no controlling terminal,
// standard input from /dev/null, standard error to a file, no display.
std::vector<std::string> withoutTerminal(const std::vector<std::string> &command)
{
    // setsid gives a new session with no controlling terminal. In sh -c, the trailing "sh" becomes
    // $0, so the command's words become "$@" unchanged, and exec makes the exit code the
    // installer's own.
    std::vector<std::string> detached = {"setsid", "sh", "-c", "exec \"$@\" </dev/null", "sh"};
    detached.insert(detached.end(), command.begin(), command.end());
    return detached;
}

TEST_F(TerminalInstallation, WithNobodyToChooseTheDriveTheRunEndsWithTheReason)
{
    std::vector<std::string> entries = terminalEnvironment();
    // Empty display entries leave no window to fall back on, so the drive choice has nobody to
    // make it.
    entries.insert(entries.end(), {"DISPLAY=", "WAYLAND_DISPLAY="});
    InstallerProcess installer(withoutTerminal(command({"/P"})), entries);
    EXPECT_EQ(installer.waitForExit(10), 1) << installer.standardError();
    const std::string reason = installer.standardError();
    EXPECT_NE(reason.find("A dialog waits for a choice, and nobody can make it"), std::string::npos)
        << reason;
    EXPECT_NE(reason.find("A minimum of"), std::string::npos) << "what was needed:\n" << reason;
    EXPECT_TRUE(std::regex_search(reason, std::regex("D:  [0-9,]+ KB free")))
        << "which drive had how much room:\n" << reason;
    // The reason lists each drive with the host directory it stands for.
    EXPECT_NE(reason.find("  D:  " + drives.root('D')), std::string::npos) << reason;
    EXPECT_NE(reason.find("run the program in a terminal or where a window can be shown"),
              std::string::npos)
        << reason;
    EXPECT_NE(reason.find("OS2_DRIVES names; bind one with more room there."), std::string::npos)
        << "the advice is there to its end:\n" << reason;
    EXPECT_FALSE(hostObjectExists(reportPath));
    expectNothingLeft();
}

TEST_F(TerminalInstallation, InsistingOnATerminalWithoutOneSaysWhy)
{
    std::vector<std::string> entries = terminalEnvironment();
    // Forcing the terminal display while no terminal exists must fail at once, with the setting
    // named in the message.
    entries.push_back("OS2_DISPLAY=terminal");
    InstallerProcess installer(withoutTerminal(command()), entries);
    EXPECT_EQ(installer.waitForExit(10), 1);
    EXPECT_NE(installer.standardError().find("OS2_DISPLAY=terminal: the windows cannot be shown as text"),
              std::string::npos)
        << installer.standardError();
    EXPECT_FALSE(hostObjectExists(reportPath));
}

TEST_F(TerminalInstallation, AScreenshotRightAfterTheProgressDialogAppearsShowsIt)
{
    // Up for a moment while its bar moves all the time: long enough to be
    // seen, never quiet until it has gone.
    std::vector<ArchiveMember> members;
    // The 3000 tiny members keep the bar moving steadily for a short while.
    for (int i = 0; i < 3000; i++)
        members.push_back({"many/member-" + std::to_string(i) + ".txt", "x\n"});
    buildProduct(productConfig(), "", members);
    const std::string shot = drives.outside("progress.png");
    // The script waits for the progress dialog's title, then takes the shot while the dialog is
    // still up.
    InstallerProcess installer(
        command(), environment({"OS2_AUTOMATION=" +
                                automationScript({"wait Extracting installation files*",
                                                  "screenshot " + shot})}));
    EXPECT_EQ(installer.waitForExit(), 0) << installer.standardError();
    const ScreenshotImage image(shot);
    EXPECT_NE(image.rgb(image.width() / 2, image.height() / 2), kDesktopColour)
        << "the progress dialog stands in the middle of the desktop";
}

} // namespace

} // namespace tolvane::test
