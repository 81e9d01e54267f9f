// Real windows under a window manager (openbox) on an X server of their own:
// PM's frame is the only frame, its title bar and buttons work, and the
// window manager's close and the keys reach the program as PM has them.
#include <gtest/gtest.h>

#include <os2.h>

#include <cstdlib>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "display/display.h"
#include "forked_program.h"
#include "native_windows_on_server.h"
#include "pm/controls/frame.h"
#include "sample_dialog.h"
#include "tests/support/scratch_directory.h"
#include "x_client.h"
#include "xvfb_server.h"

namespace os2::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kRunLimit = 40s;
// Less than half the title row's height, which is the font's height and more,
// and so less than half the square buttons' width.
constexpr int kIntoTheTitleRow = 7;
// ICCCM's WM_STATE of a minimised window.
constexpr unsigned long kIconicState = 3;

// Asks `done` every 20 ms until it holds or 10 s have passed: the window
// manager and the X server act in their own time.
template <class Done> void pollFor(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
}

class UnderAWindowManager : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server_ = new XvfbServer;
        if (!server_->running() || std::system("command -v openbox >/dev/null") != 0)
            return;
        windowManager_ = new ForkedProgram(
            [] {
                execlp("openbox", "openbox", "--sm-disable", static_cast<char *>(nullptr));
                return 127;
            },
            {{"DISPLAY", server_->display()}}, "/dev/null");
        XClient client(server_->display());
        pollFor([&] { return client.windowManagerRuns(); });
        // A window shown while openbox is still starting may never be mapped,
        // and SDL waits for that without end.
        managing_ = client.waitUntilWindowsAreManaged(10s);
    }
    static void TearDownTestSuite()
    {
        delete windowManager_;
        windowManager_ = nullptr;
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override
    {
        if (const std::optional<std::string> missing = whyNoNativeWindows(*server_))
            GTEST_SKIP() << *missing;
        if (!windowManager_)
            GTEST_SKIP() << "openbox is not installed (package openbox)";
        ASSERT_TRUE(managing_) << "openbox manages the screen";
    }

    static std::vector<EnvironmentSetting> onTheServer() { return nativeWindowsOn(*server_); }

    // The sample dialog's window on the screen, once it shows.
    XClient::Placement waitForDialog(const ForkedProgram &program)
    {
        const auto window = client_.waitForWindow(kSampleTitle, program.pid(), 30s);
        EXPECT_TRUE(window) << "the dialog shows; a window of that title from any process: "
                            << client_.waitForWindow(kSampleTitle, 0, 0s).has_value()
                            << "; the layer said: " << readFile(scratch_.path("report"));
        return window.value_or(XClient::Placement{});
    }

    // A point of the frame's title row, `fromLeft` pixels from its left end
    // (negative: from its right end). Worked out without PM's font, which
    // the programs would otherwise inherit at this process's scale.
    static std::pair<int, int> onTitleRow(const XClient::Placement &window, int fromLeft)
    {
        const int border = pm::controls::kDialogBorderWidth;
        const int x = fromLeft >= 0 ? window.x + border + fromLeft
                                    : window.x + window.width - border + fromLeft;
        return {x, window.y + border + kIntoTheTitleRow};
    }

    static XvfbServer *server_;
    static ForkedProgram *windowManager_;
    static bool managing_;
    ScratchDirectory scratch_;
    XClient client_{server_ ? server_->display() : ""};
};

XvfbServer *UnderAWindowManager::server_ = nullptr;
ForkedProgram *UnderAWindowManager::windowManager_ = nullptr;
bool UnderAWindowManager::managing_ = false;

// Whether the program has ended, without collecting its status.
bool hasEnded(const ForkedProgram &program)
{
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(program.pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == program.pid();
}

int runDialog()
{
    WinInitialize(0);
    return static_cast<int>(runSampleDialog({}));
}

TEST_F(UnderAWindowManager, TheWindowHasOneTitleBarAndTheProgramsNameAndIcon)
{
    ForkedProgram program(runDialog, onTheServer(), scratch_.path("report"));
    const XClient::Placement window = waitForDialog(program);
    ASSERT_NE(window.window, 0u);

    const std::vector<unsigned long> extents = client_.numbers(window.window, "_NET_FRAME_EXTENTS");
    ASSERT_EQ(extents.size(), 4u) << "openbox tells what its frame adds";
    EXPECT_EQ(extents[2], 0u) << "the window manager adds no title bar above PM's";
    const std::string expectedClass = std::string(kSampleProgramName) + "/" + kSampleProgramName;
    EXPECT_EQ(client_.windowClass(window.window), expectedClass);
    const std::vector<unsigned long> icon = client_.numbers(window.window, "_NET_WM_ICON");
    ASSERT_GE(icon.size(), 2u) << "the program's icon is on the window";
    EXPECT_EQ(icon[0], 16u);
    EXPECT_EQ(icon[1], 16u);
    EXPECT_EQ(icon[2] & 0xFFFFFFFFu, 0xFF2040C0u) << "with the icon's own pixels";
}

TEST_F(UnderAWindowManager, ADragOfPmsTitleBarMovesTheWindow)
{
    if (!client_.makesInput())
        GTEST_SKIP() << "the X server takes no made-up input (XTest): " << client_.failure();
    ForkedProgram program(runDialog, onTheServer(), scratch_.path("report"));
    const XClient::Placement before = waitForDialog(program);
    ASSERT_NE(before.window, 0u);
    const auto [x, y] = onTitleRow(before, before.width / 2);
    constexpr int kRight = 120, kDown = 70;
    ASSERT_TRUE(client_.drag(x, y, x + kRight, y + kDown));

    std::optional<XClient::Placement> after;
    pollFor([&] {
        after = client_.placementOf(before.window);
        return after && after->x == before.x + kRight && after->y == before.y + kDown;
    });
    ASSERT_TRUE(after);
    EXPECT_EQ(after->x, before.x + kRight) << "the window followed the pointer";
    EXPECT_EQ(after->y, before.y + kDown);

    // PM knows where the window is now: Escape still reaches the dialog.
    // The window manager may still hold the keyboard for its move a moment
    // after the window has arrived, and takes an Escape then for itself, so
    // the key is pressed again until the program has ended.
    for (int press = 0; press < 20 && !hasEnded(program); ++press) {
        ASSERT_TRUE(client_.giveFocus(before.window));
        ASSERT_TRUE(client_.pressKey("Escape"));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_EQ(exitCode(program.wait(kRunLimit)), DID_CANCEL) << readFile(scratch_.path("report"));
}

TEST_F(UnderAWindowManager, TheMinimiseButtonMinimises)
{
    if (!client_.makesInput())
        GTEST_SKIP() << "the X server takes no made-up input (XTest): " << client_.failure();
    ForkedProgram program(runDialog, onTheServer(), scratch_.path("report"));
    const XClient::Placement window = waitForDialog(program);
    ASSERT_NE(window.window, 0u);
    const auto [minimizeX, minimizeY] = onTitleRow(window, -kIntoTheTitleRow);
    ASSERT_TRUE(client_.click(minimizeX, minimizeY));
    std::vector<unsigned long> state;
    pollFor([&] {
        state = client_.numbers(window.window, "WM_STATE");
        return !state.empty() && state[0] == kIconicState;
    });
    ASSERT_FALSE(state.empty());
    EXPECT_EQ(state[0], kIconicState) << "the window is minimised";

}

TEST_F(UnderAWindowManager, TheSystemMenuButtonClosesAsTheMenusClose)
{
    if (!client_.makesInput())
        GTEST_SKIP() << "the X server takes no made-up input (XTest): " << client_.failure();
    ForkedProgram program(runDialog, onTheServer(), scratch_.path("report"));
    const XClient::Placement window = waitForDialog(program);
    ASSERT_NE(window.window, 0u);
    const auto [x, y] = onTitleRow(window, kIntoTheTitleRow);
    ASSERT_TRUE(client_.click(x, y));
    EXPECT_EQ(exitCode(program.wait(kRunLimit)), DID_CANCEL)
        << "a dialog takes the close for Cancel; the layer said: "
        << readFile(scratch_.path("report"));
}

TEST_F(UnderAWindowManager, TheDesktopsScaleMakesTheWindowLarger)
{
    std::optional<XClient::Placement> placements[2];
    for (int scale : {1, 2}) {
        SCOPED_TRACE("GDK_SCALE=" + std::to_string(scale));
        std::vector<EnvironmentSetting> environment = onTheServer();
        environment.push_back({"GDK_SCALE", std::to_string(scale)});
        ForkedProgram program(runDialog, environment, scratch_.path("report"));
        placements[scale - 1] = client_.waitForWindow(kSampleTitle, program.pid(), 20s);
        ASSERT_TRUE(placements[scale - 1]) << readFile(scratch_.path("report"));
        ASSERT_TRUE(client_.requestClose(placements[scale - 1]->window));
        EXPECT_EQ(exitCode(program.wait(kRunLimit)), DID_CANCEL);
    }
    EXPECT_NEAR(placements[1]->width, 2 * placements[0]->width, 2);
    EXPECT_NEAR(placements[1]->height, 2 * placements[0]->height, 2);
}

int askToCancel()
{
    const HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    return static_cast<int>(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP,
                                          "Do you really want to cancel?", "Cancel Check", 0,
                                          MB_YESNO | MB_QUERY | MB_DEFBUTTON1));
}

struct AnswerCase {
    const char *sentence;
    std::function<bool(XClient &, unsigned long)> act;
};

TEST_F(UnderAWindowManager, EscapeAndTheCloseButtonAnswerTheCancelQuestionNo)
{
    if (!client_.makesInput())
        GTEST_SKIP() << "the X server takes no made-up input (XTest): " << client_.failure();
    const AnswerCase cases[] = {
        {"Escape", [](XClient &client, unsigned long) { return client.pressKey("Escape"); }},
        {"the window manager's close",
         [](XClient &client, unsigned long window) { return client.requestClose(window); }},
        {"Alt+F4, the window manager's key",
         [](XClient &client, unsigned long) { return client.pressKey("F4", "Alt_L"); }},
    };
    for (const AnswerCase &answer : cases) {
        SCOPED_TRACE(answer.sentence);
        ForkedProgram program(askToCancel, onTheServer(), scratch_.path("report"));
        const auto window = client_.waitForWindow("Cancel Check", program.pid(), 20s);
        ASSERT_TRUE(window) << readFile(scratch_.path("report"));
        ASSERT_TRUE(answer.act(client_, window->window));
        EXPECT_EQ(exitCode(program.wait(kRunLimit)), MBID_NO) << readFile(scratch_.path("report"));
    }
}

} // namespace
} // namespace os2::test
