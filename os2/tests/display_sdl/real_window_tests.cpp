// The few tests that need a real display: an X server of their own (Xvfb),
// the SDL backend, and the layer's automation or real X input.
#include <gtest/gtest.h>

#include <os2.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <thread>

#include "display/display.h"
#include "forked_program.h"
#include "native_windows_on_server.h"
#include "picture.h"
#include "pm/automation_scene.h"
#include "sample_dialog.h"
#include "tests/support/scratch_directory.h"
#include "x_client.h"
#include "xvfb_server.h"

namespace os2::test {
namespace {

using namespace std::chrono_literals;

// Where PM's desktop lies on the server's larger screen: centred.
constexpr int kDesktopLeft = (XvfbServer::kWidth - display::kScreenWidth) / 2;
// Integer division centres the desktop: a server 1024 wide and a desktop 640 wide would put its
// left edge at 192.
constexpr int kDesktopTop = (XvfbServer::kHeight - display::kScreenHeight) / 2;
// The limit on each forked run; a run killed at it gives exit code -1.
constexpr auto kRunLimit = 40s;

// All tests of the suite share one Xvfb server, started before the first and deleted after the
// last; each test skips when whyNoNativeWindows gives a reason.
class RealWindows : public testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new XvfbServer; }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override
    {
        if (const std::optional<std::string> missing = whyNoNativeWindows(*server_))
            GTEST_SKIP() << *missing;
    }

    // The program's environment: the SDL backend on the test's server.
    static std::vector<EnvironmentSetting> onTheServer(std::optional<std::string> script = {})
    {
        return nativeWindowsOn(*server_, std::move(script));
    }

    static XvfbServer *server_;
    // A fresh scratch directory per test holds its report, script and pictures.
    ScratchDirectory scratch_;
};

XvfbServer *RealWindows::server_ = nullptr;

int runDialog(const SampleDialogOptions &options)
{
    // Only the low 8 bits of the dialog's result survive as the exit status.
    return static_cast<int>(runSampleDialog(options));
}

// The headless rendering of the windows and a picture of the X server's
// screen, taken while nothing changes.
void captureBothScreens(const std::string &headlessPath, const std::string &screenPath)
{
    // Waits up to 10 s for the automation to settle, so both pictures show the same still state.
    // The headless screenshot is taken before the X grab.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!pm::automation::isSettled() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    display::waitUntilShown();
    display::writeScreenshot(headlessPath);
    // DISPLAY is the test's server, set in the child's environment by onTheServer.
    const char *server = std::getenv("DISPLAY");
    // A failed grab removes the file, so the test then reads an empty picture and fails on its
    // width.
    if (!server || grabXScreen(server, screenPath).width == 0)
        std::remove(screenPath.c_str());
}

TEST_F(RealWindows, AutoChoosesRealWindowsWhenADisplayIsThere)
{
    std::vector<EnvironmentSetting> environment = onTheServer();
    // Index 0 is OS2_DISPLAY; unsetting it leaves the choice to auto.
    environment[0].value = std::nullopt;
    ForkedProgram program(
        [] {
            WinInitialize(0);
            return display::startDisplay() == display::Backend::Native ? 0 : 1;
        },
        environment, scratch_.path("report"));
    EXPECT_EQ(exitCode(program.wait(kRunLimit)), 0) << readFile(scratch_.path("report"));
}

// How often the threads of this process have gone to sleep and woken up.
long wakeUps()
{
    long total = 0;
    // Sums voluntary context switches across all threads of the process, one status file under
    // /proc/self/task per thread.
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            // rfind from position 0 tests for the prefix only.
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                total += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return total;
}

TEST_F(RealWindows, WithNoWindowOpenTheDisplaySleeps)
{
    ForkedProgram program(
        [] {
            WinInitialize(0);
            // The first 100 ms let PM's startup finish before counting begins.
            std::this_thread::sleep_for(100ms);
            const long before = wakeUps();
            std::this_thread::sleep_for(500ms);
            // Clamped to 255 because an exit status holds 8 bits.
            return static_cast<int>(std::min(wakeUps() - before, 255L));
        },
        onTheServer(), scratch_.path("report"));
    const int wokenUp = exitCode(program.wait(kRunLimit));
    ASSERT_GE(wokenUp, 0) << readFile(scratch_.path("report"));
    EXPECT_LT(wokenUp, 25) << "looking for events every millisecond wakes it some 500 times";
}

TEST_F(RealWindows, AScriptedRunShowsOnTheRealScreenWhatHeadlessRenders)
{
    // The screen grab needs both tools; without them the test skips.
    if (std::system("command -v xwd >/dev/null && command -v convert >/dev/null") != 0)
        GTEST_SKIP() << "xwd (x11-apps) or convert (imagemagick) is missing";
    const std::string script = scratch_.path("script");
    // The script waits for the dialog, selects Beta and presses Show, which captures both screens
    // through afterShow. It waits for "Captured" so OK is pressed only after the capture.
    std::ofstream(script) << "wait " << kSampleTitle << "\n"
                          << "select Beta\n"
                          << "click Show\n"
                          << "wait Captured\n"
                          << "click OK\n";
    const std::string headlessPath = scratch_.path("headless.png");
    const std::string screenPath = scratch_.path("screen.png");
    SampleDialogOptions options;
    options.afterShow = [&](HWND) { captureBothScreens(headlessPath, screenPath); };
    ForkedProgram program([&] { return runDialog(options); }, onTheServer(script),
                          scratch_.path("report"));

    // Beta is the second entry, index 1, so OK ends with kChosenBase + 1.
    ASSERT_EQ(exitCode(program.wait(kRunLimit)), static_cast<int>(kChosenBase + 1))
        << "Beta is selected and OK pressed on the real display; the layer said: "
        << readFile(scratch_.path("report"));
    const Picture headless = readPng(headlessPath);
    const Picture screen = readPng(screenPath);
    ASSERT_EQ(headless.width, display::kScreenWidth);
    ASSERT_EQ(screen.width, XvfbServer::kWidth) << "the X screen was captured";
    const Box dialog = windowsBox(headless, display::kDesktopColor);
    EXPECT_GT(dialog.width(), 200) << "the dialog lies on the headless desktop";
    EXPECT_GT(dialog.height(), 150);
    // Shifted by the desktop's offset, since the headless picture holds only PM's desktop and the
    // X screen is larger.
    const Difference difference = compareBox(headless, dialog, screen, kDesktopLeft, kDesktopTop);
    EXPECT_EQ(difference.count, 0)
        << "every pixel of the dialog on the X screen is the headless one; the first that is not: ("
        << difference.firstX << ", " << difference.firstY << ") " << std::hex
        << difference.expectedPixel << " became " << difference.actualPixel;
}

TEST_F(RealWindows, RealClicksAndKeysReachTheDialog)
{
    XClient client(server_->display());
    if (!client.makesInput())
        GTEST_SKIP() << "the X server takes no made-up input (XTest): " << client.failure();
    SampleDialogOptions options;
    // Tells the dialog where to write the PM coordinates of its first entry.
    options.entryPointPath = scratch_.path("entry");
    ForkedProgram program([&] { return runDialog(options); }, onTheServer(),
                          scratch_.path("report"));
    ASSERT_TRUE(client.waitForWindow(kSampleTitle, program.pid(), 20s))
        << readFile(scratch_.path("report"));
    long pmX = -1, pmY = -1;
    // Reads again every 10 ms until both numbers parse or 10 s pass; the dialog writes the file
    // whole through a rename.
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         !(std::ifstream(options.entryPointPath) >> pmX >> pmY) &&
         std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(10ms);
    ASSERT_GE(pmX, 0) << "the dialog tells where its first entry is";

    // PM counts rows from the bottom of its desktop, X from the top of the screen.
    ASSERT_TRUE(client.click(kDesktopLeft + pmX, kDesktopTop + display::kScreenHeight - 1 - pmY));
    ASSERT_TRUE(client.pressKey("Down"));
    ASSERT_TRUE(client.pressKey("Return"));

    EXPECT_EQ(exitCode(program.wait(kRunLimit)), static_cast<int>(kChosenBase + 1))
        << "a click selects Alpha, Down moves to Beta and Enter chooses it; the layer said: "
        << readFile(scratch_.path("report"));
}

int showMessageBox()
{
    // A message queue must exist before the message box can run.
    const HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    return static_cast<int>(
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Go on?", "Close Check", 0, MB_OKCANCEL));
}

struct CloseCase {
    const char *sentence;
    std::function<int()> program;
    std::string title;
    int result;
};

TEST_F(RealWindows, TheCloseButtonIsCancel)
{
    const CloseCase cases[] = {
        {"a dialog's close button is its Cancel", [] { return runDialog({}); }, kSampleTitle,
         DID_CANCEL},
        {"a message box's close button answers Cancel when it has one", showMessageBox,
         "Close Check", MBID_CANCEL},
    };
    XClient client(server_->display());
    ASSERT_TRUE(client.connected()) << client.failure();
    for (const CloseCase &closeCase : cases) {
        SCOPED_TRACE(closeCase.sentence);
        ForkedProgram program(closeCase.program, onTheServer(), scratch_.path("report"));
        const auto window = client.waitForWindow(closeCase.title, program.pid(), 20s);
        ASSERT_TRUE(window) << "the native window carries the frame's title; the layer said: "
                            << readFile(scratch_.path("report"));
        // Asks the X server to close the native window as a window manager's close button would.
        ASSERT_TRUE(client.requestClose(window->window));
        EXPECT_EQ(exitCode(program.wait(kRunLimit)), closeCase.result)
            << readFile(scratch_.path("report"));
    }
}

TEST_F(RealWindows, AltF4ClosesTheWindowWithoutAWindowManager)
{
    XClient client(server_->display());
    if (!client.makesInput())
        GTEST_SKIP() << "the X server takes no made-up input (XTest): " << client.failure();
    ForkedProgram program([] { return runDialog({}); }, onTheServer(), scratch_.path("report"));
    const auto window = client.waitForWindow(kSampleTitle, program.pid(), 20s);
    ASSERT_TRUE(window) << readFile(scratch_.path("report"));
    // With no window manager, focus must be given explicitly before the key press reaches the
    // window.
    ASSERT_TRUE(client.giveFocus(window->window));
    ASSERT_TRUE(client.pressKey("F4", "Alt_L"));
    EXPECT_EQ(exitCode(program.wait(kRunLimit)), DID_CANCEL)
        << "Alt+F4 is the frame's Close, which a dialog takes for Cancel; the layer said: "
        << readFile(scratch_.path("report"));
}

struct SignalCase {
    const char *sentence;
    int signal;
    bool programHandlesIt;
};

// The exit code the handler ends with, checked to prove the handler ran.
constexpr int kHandlerExit = 42;

void endFromHandler(int)
{
    // _exit is allowed inside a signal handler, unlike exit.
    _exit(kHandlerExit);
}

TEST_F(RealWindows, SignalsReachTheProgramWhileItsWindowsAreShown)
{
    const SignalCase cases[] = {
        {"SIGTERM runs the program's own handler", SIGTERM, true},
        {"SIGINT without a handler of the program ends it as usual", SIGINT, false},
    };
    XClient client(server_->display());
    ASSERT_TRUE(client.connected()) << client.failure();
    for (const SignalCase &signalCase : cases) {
        SCOPED_TRACE(signalCase.sentence);
        ForkedProgram program(
            [&] {
                // The handler is installed in the child before the dialog starts.
                if (signalCase.programHandlesIt) {
                    struct sigaction action {};
                    action.sa_handler = endFromHandler;
                    sigaction(signalCase.signal, &action, nullptr);
                }
                return runDialog({});
            },
            onTheServer(), scratch_.path("report"));
        ASSERT_TRUE(client.waitForWindow(kSampleTitle, program.pid(), 20s))
            << readFile(scratch_.path("report"));
        // The signal is sent only once the window is shown, so it arrives while the display is
        // running.
        kill(program.pid(), signalCase.signal);
        const std::optional<int> status = program.wait(10s);
        ASSERT_TRUE(status) << "the program ended";
        if (signalCase.programHandlesIt) {
            EXPECT_EQ(exitCode(status), kHandlerExit);
        } else {
            // Without a handler, the default action ends the child by that signal, with no exit
            // code.
            EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signalCase.signal);
        }
    }
}

} // namespace
} // namespace os2::test
