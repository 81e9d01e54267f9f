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

// The three button-1 messages; the tests filter the log down to these so that activation, focus
// and paint traffic cannot break a sequence match.
const std::vector<ULONG> kMouse = {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK};

// Builds three nested windows: top at screen (100,100), child at (20,30) within top, and
// grandchild at (10,10) within child. Screen (135,145) therefore falls in all three.
class Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The event log outlives a fixture, so this drops what earlier tests left in it.
        eventLog().clear();
        top = createRecorder(HWND_DESKTOP, "top", WS_VISIBLE, {100, 100, 300, 250});
        // The two trailing arguments are owner and id. The owner chain from grandchild to child to
        // top is the path that the key test expects unhandled WM_CHAR to climb.
        child = createRecorder(top, "child", WS_VISIBLE, {20, 30, 120, 90}, top, 1);
        grandchild = createRecorder(child, "grandchild", WS_VISIBLE, {10, 10, 50, 40}, child, 2);
        pm.runUntilIdle();
        // Cleared again after the creation messages are dispatched, so each test sees only what
        // its own input produces.
        eventLog().clear();
    }
    // Destroying top also destroys child and grandchild, so one call clears the fixture.
    void TearDown() override { WinDestroyWindow(top); }

    // A member, so it exists before SetUp creates the windows. Its runUntilIdle dispatches
    // whatever the input path has queued.
    PmThread pm;
    HWND top = NULLHANDLE, child = NULLHANDLE, grandchild = NULLHANDLE;
};

TEST_F(Input, AClickIsQueuedForTheDeepestWindowInItsOwnCoordinates)
{
    // Screen (135, 145) is child (15, 15), grandchild (5, 5).
    ASSERT_TRUE(pm::input::click({135, 145}));
    EXPECT_TRUE(eventLog().only(kMouse).empty()) << "input is queued, not sent";
    pm.runUntilIdle();
    EXPECT_TRUE(matchesSequence(eventLog().only(kMouse),
                                {{WM_BUTTON1DOWN, kPosted, MPFROM2SHORT(5, 5), kAny, grandchild},
                                 {WM_BUTTON1UP, kPosted, MPFROM2SHORT(5, 5), kAny, grandchild}}));
}

// Grandchild spans child (10,10) to (50,40). The press at child (15,15) lies inside it, so the
// disabled grandchild is skipped and its parent takes the press in the parent's own coordinates.
TEST_F(Input, ADisabledWindowPassesTheClickToTheWindowItLiesIn)
{
    WinEnableWindow(grandchild, FALSE);
    ASSERT_TRUE(pm::input::mouseButton1(MouseButton1::Down, {135, 145}));
    pm.runUntilIdle();
    EXPECT_TRUE(matchesSequence(eventLog().only({WM_BUTTON1DOWN}),
                                {{WM_BUTTON1DOWN, kPosted, MPFROM2SHORT(15, 15), kAny, child}}));
}

// A disabled top-level window blocks its enabled descendants too, and screen (5,5) lies outside
// every window. Both calls therefore report false and post nothing.
TEST_F(Input, ADisabledTopLevelWindowTakesNoClicksAndNothingOutsideWindowsDoes)
{
    WinEnableWindow(top, FALSE);
    EXPECT_FALSE(pm::input::click({135, 145}));
    EXPECT_FALSE(pm::input::click({5, 5}));
    pm.runUntilIdle();
    EXPECT_TRUE(eventLog().only(kMouse).empty());
}

// The fourth message, a second WM_BUTTON1UP, follows WM_BUTTON1DBLCLK, so the second press arrives
// as DBLCLK rather than DOWN.
TEST_F(Input, ADoubleClickArrivesAsPmReportsIt)
{
    ASSERT_TRUE(pm::input::doubleClick({135, 145}));
    pm.runUntilIdle();
    const MPARAM at = MPFROM2SHORT(5, 5);
    EXPECT_TRUE(matchesSequence(eventLog().only(kMouse, grandchild),
                                {{WM_BUTTON1DOWN, kPosted, at, kAny},
                                 {WM_BUTTON1UP, kPosted, at, kAny},
                                 {WM_BUTTON1DBLCLK, kPosted, at, kAny},
                                 {WM_BUTTON1UP, kPosted, at, kAny}}));
}

TEST_F(Input, APressActivatesTheWindowAndBringsItToTheTop)
{
    // The new window spans (120,120) to (200,200) and is created after top, so it covers top's
    // grandchild at (150,150).
    const HWND other = createRecorder(HWND_DESKTOP, "other", WS_VISIBLE, {120, 120, 200, 200});
    pm.runUntilIdle();
    EXPECT_EQ(pm::input::windowAt({150, 150}), other) << "the later window lies on top";
    // Making other the active window means the click on top must move activation away from it.
    WinSetFocus(HWND_DESKTOP, other);
    pm.runUntilIdle();
    eventLog().clear();

    // (250,230) lies inside top, which spans 100 to 300 and 100 to 250, but outside other, which
    // ends at 200.
    ASSERT_TRUE(pm::input::click({250, 230})); // only `top` is there
    pm.runUntilIdle();
    EXPECT_EQ(pm::input::windowAt({150, 150}), grandchild) << "top came to the top";
    // Each window hears of the other one in mp2.
    EXPECT_TRUE(matchesSequence(eventLog().only({WM_ACTIVATE}),
                                {{WM_ACTIVATE, kSent, FALSE, MPFROMHWND(top), other},
                                 {WM_ACTIVATE, kSent, TRUE, MPFROMHWND(other), top}}));
    // TearDown destroys only top, so this window must be destroyed here.
    WinDestroyWindow(other);
}

// Focus on grandchild makes it the first receiver, and the owner links set up by the fixture carry
// the key on to child and then top.
TEST_F(Input, AKeyGoesToTheFocusAndWhatItLeavesGoesOnToItsOwner)
{
    WinSetFocus(HWND_DESKTOP, grandchild);
    pm.runUntilIdle();
    eventLog().clear();
    ASSERT_TRUE(pm::input::virtualKey(VK_ENTER));
    pm.runUntilIdle();
    // Down and up, each queued for the grandchild and handed on to its
    // owner and its owner's owner, unchanged.
    const std::vector<Event> keys = eventLog().only({WM_CHAR});
    // Asserted so that front() and back() below are valid. The first WM_CHAR is the press and the
    // last is the release.
    ASSERT_FALSE(keys.empty());
    const MPARAM down = keys.front().mp1;
    EXPECT_TRUE(SHORT1FROMMP(down) & KC_VIRTUALKEY);
    EXPECT_FALSE(SHORT1FROMMP(down) & KC_KEYUP);
    const MPARAM up = keys.back().mp1;
    EXPECT_TRUE(SHORT1FROMMP(up) & KC_KEYUP);
    // mp2 packs the character '\r' in its low half and VK_ENTER in its high half. It stays the
    // same at every hop.
    const MPARAM enter = MPFROM2SHORT('\r', VK_ENTER);
    EXPECT_TRUE(matchesSequence(keys, {{WM_CHAR, kPosted, down, enter, grandchild},
                                       {WM_CHAR, kSent, down, enter, child},
                                       {WM_CHAR, kSent, down, enter, top},
                                       {WM_CHAR, kPosted, up, enter, grandchild},
                                       {WM_CHAR, kSent, up, enter, child},
                                       {WM_CHAR, kSent, up, enter, top}}));
}

TEST_F(Input, WithoutAFocusWindowKeysGoToTheActiveWindow)
{
    // Focusing top first makes it the active window. Clearing the focus afterwards leaves it
    // active but leaves no focus window.
    WinSetFocus(HWND_DESKTOP, top);
    pm.runUntilIdle();
    WinSetFocus(HWND_DESKTOP, NULLHANDLE);
    // Without this check, a focus still on top would let the test pass through the normal focus
    // path.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), NULLHANDLE);
    eventLog().clear();
    ASSERT_TRUE(pm::input::virtualKey(VK_DOWN));
    pm.runUntilIdle();
    EXPECT_FALSE(eventLog().only({WM_CHAR}, top).empty());
}

TEST_F(Input, InputForAnotherThreadsWindowIsQueuedOnThatThread)
{
    PmWorker worker;
    HWND theirs = NULLHANDLE;
    // The window belongs to the worker's thread, so a click on it is dispatched there and not by
    // this thread's runUntilIdle.
    worker.run([&] {
        theirs = createRecorder(HWND_DESKTOP, "theirs", WS_VISIBLE, {600, 600, 700, 700});
    });
    eventLog().clear();
    ASSERT_TRUE(pm::input::click({650, 650}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls until both messages are logged, because the worker dispatches them on its own
    // schedule. If the 10-second deadline passes, the check below fails instead of hanging.
    while (eventLog().only(kMouse, theirs).size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Screen (650,650) is (50,50) inside the window at (600,600).
    EXPECT_TRUE(matchesSequence(eventLog().only(kMouse, theirs),
                                {{WM_BUTTON1DOWN, kPosted, MPFROM2SHORT(50, 50), kAny},
                                 {WM_BUTTON1UP, kPosted, MPFROM2SHORT(50, 50), kAny}}));
    EXPECT_TRUE(eventLog().only(kMouse, top).empty()) << "nothing reached this thread's window";
    // Destroyed from the worker, because a window can be destroyed only by its own thread.
    worker.run([&] { WinDestroyWindow(theirs); });
}

} // namespace
} // namespace os2::test
