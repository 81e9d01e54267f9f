// The input path: mouse presses at screen points and keys, as a display or
// the automation delivers them.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "pm/input.h"
#include "pm_support.h"

namespace os2::test {
namespace {

using pm::input::MouseButton1;

const std::vector<ULONG> kMouse = {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK};

class Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        eventLog().clear();
        top = createRecorder(HWND_DESKTOP, "top", WS_VISIBLE, {100, 100, 300, 250});
        child = createRecorder(top, "child", WS_VISIBLE, {20, 30, 120, 90}, top, 1);
        grandchild = createRecorder(child, "grandchild", WS_VISIBLE, {10, 10, 50, 40}, child, 2);
        pm.runUntilIdle();
        eventLog().clear();
    }
    void TearDown() override { WinDestroyWindow(top); }

    PmThread pm;
    HWND top = NULLHANDLE, child = NULLHANDLE, grandchild = NULLHANDLE;
};

TEST_F(Input, AClickIsQueuedForTheDeepestWindowInItsOwnCoordinates)
{
    // Screen (135, 145) is child (15, 15), grandchild (5, 5).
    ASSERT_TRUE(pm::input::click({135, 145}));
    EXPECT_TRUE(eventLog().sequence(kMouse).empty()) << "input is posted, not sent";
    pm.runUntilIdle();
    const auto events = eventLog().all();
    std::vector<Event> mouse;
    for (const Event &event : events) {
        if (event.msg == WM_BUTTON1DOWN || event.msg == WM_BUTTON1UP)
            mouse.push_back(event);
    }
    ASSERT_EQ(mouse.size(), 2u);
    EXPECT_EQ(mouse[0].hwnd, grandchild);
    EXPECT_EQ(mouse[0].msg, static_cast<ULONG>(WM_BUTTON1DOWN));
    EXPECT_EQ(SHORT1FROMMP(mouse[0].mp1), 5);
    EXPECT_EQ(SHORT2FROMMP(mouse[0].mp1), 5);
    EXPECT_EQ(mouse[1].msg, static_cast<ULONG>(WM_BUTTON1UP));
}

TEST_F(Input, ADisabledWindowPassesTheClickToTheWindowItLiesIn)
{
    WinEnableWindow(grandchild, FALSE);
    ASSERT_TRUE(pm::input::mouseButton1(MouseButton1::Down, {135, 145}));
    pm.runUntilIdle();
    const auto presses = eventLog().sequence({WM_BUTTON1DOWN});
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].first, child);
}

TEST_F(Input, ADisabledTopLevelWindowTakesNoClicksAndNothingOutsideWindowsDoes)
{
    WinEnableWindow(top, FALSE);
    EXPECT_FALSE(pm::input::click({135, 145}));
    EXPECT_FALSE(pm::input::click({5, 5}));
    pm.runUntilIdle();
    EXPECT_TRUE(eventLog().sequence(kMouse).empty());
}

TEST_F(Input, ADoubleClickArrivesAsPmReportsIt)
{
    ASSERT_TRUE(pm::input::doubleClick({135, 145}));
    pm.runUntilIdle();
    EXPECT_EQ(eventLog().of(grandchild, kMouse),
              (std::vector<ULONG>{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_BUTTON1UP}));
}

TEST_F(Input, APressActivatesTheWindowAndBringsItToTheTop)
{
    const HWND other = createRecorder(HWND_DESKTOP, "other", WS_VISIBLE, {120, 120, 200, 200});
    pm.runUntilIdle();
    EXPECT_EQ(pm::input::windowAt({150, 150}), other) << "the later window lies on top";
    WinSetFocus(HWND_DESKTOP, other);
    pm.runUntilIdle();
    eventLog().clear();

    ASSERT_TRUE(pm::input::click({250, 230})); // only `top` is there
    pm.runUntilIdle();
    EXPECT_EQ(pm::input::windowAt({150, 150}), grandchild) << "top came to the top";
    EXPECT_EQ(eventLog().of(top, {WM_ACTIVATE}), (std::vector<ULONG>{WM_ACTIVATE}));
    EXPECT_EQ(eventLog().of(other, {WM_ACTIVATE}), (std::vector<ULONG>{WM_ACTIVATE}));
    WinDestroyWindow(other);
}

TEST_F(Input, AKeyGoesToTheFocusAndWhatItLeavesGoesOnToItsOwner)
{
    WinSetFocus(HWND_DESKTOP, grandchild);
    pm.runUntilIdle();
    eventLog().clear();
    ASSERT_TRUE(pm::input::virtualKey(VK_ENTER));
    pm.runUntilIdle();
    std::vector<Event> keys;
    for (const Event &event : eventLog().all()) {
        if (event.msg == WM_CHAR)
            keys.push_back(event);
    }
    // Down and up, each handed from the grandchild to its owner and on.
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(keys[0].hwnd, grandchild);
    EXPECT_EQ(keys[1].hwnd, child);
    EXPECT_EQ(keys[2].hwnd, top);
    EXPECT_TRUE(SHORT1FROMMP(keys[0].mp1) & KC_VIRTUALKEY);
    EXPECT_FALSE(SHORT1FROMMP(keys[0].mp1) & KC_KEYUP);
    EXPECT_EQ(SHORT2FROMMP(keys[0].mp2), VK_ENTER);
    EXPECT_TRUE(SHORT1FROMMP(keys[3].mp1) & KC_KEYUP);
}

TEST_F(Input, WithoutAFocusWindowKeysGoToTheActiveWindow)
{
    WinSetFocus(HWND_DESKTOP, top);
    pm.runUntilIdle();
    WinSetFocus(HWND_DESKTOP, NULLHANDLE);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), NULLHANDLE);
    eventLog().clear();
    ASSERT_TRUE(pm::input::virtualKey(VK_DOWN));
    pm.runUntilIdle();
    EXPECT_FALSE(eventLog().of(top, {WM_CHAR}).empty());
}

TEST_F(Input, InputForAnotherThreadsWindowIsQueuedOnThatThread)
{
    PmWorker worker;
    HWND theirs = NULLHANDLE;
    worker.run([&] {
        theirs = createRecorder(HWND_DESKTOP, "theirs", WS_VISIBLE, {600, 600, 700, 700});
    });
    eventLog().clear();
    ASSERT_TRUE(pm::input::click({650, 650}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (eventLog().of(theirs, kMouse).size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(eventLog().of(theirs, kMouse),
              (std::vector<ULONG>{WM_BUTTON1DOWN, WM_BUTTON1UP}));
    EXPECT_TRUE(eventLog().of(top, kMouse).empty()) << "nothing reached this thread's window";
    worker.run([&] { WinDestroyWindow(theirs); });
}

} // namespace
} // namespace os2::test
