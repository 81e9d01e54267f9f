// Painting keeps to a frame rate: a window changed by every message that
// another thread sends it is painted a few times a frame apart, not once
// per message, and always once after its last change; and every window
// that waits to be painted when a frame begins is painted in that frame.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "pm_support.h"

namespace os2::test {
namespace {

constexpr ULONG kChange = WM_USER + 1;
constexpr ULONG kDone = WM_USER + 2;
constexpr int kMessages = 300;

// A window that invalidates itself (and its children when asked) for every
// kChange it gets.
Behaviour changedByEveryMessage(BOOL includeChildren)
{
    Behaviour changes;
    changes.on[kChange] = [includeChildren](HWND hwnd, ULONG, MPARAM, MPARAM) {
        WinInvalidateRect(hwnd, nullptr, includeChildren);
        return MRESULT{};
    };
    return changes;
}

// Another thread sends `top` kMessages kChange messages, a little apart, as
// a reader of a program's output does, while this thread runs its message
// loop; returns when the last one has been handled.
void feedChanges(const PmThread &pm, HWND top)
{
    std::thread feeder([top] {
        for (int message = 0; message < kMessages; ++message) {
            WinSendMsg(top, kChange, nullptr, nullptr);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        WinPostMsg(top, kDone, nullptr, nullptr);
    });
    QMSG message{};
    while (WinGetMsg(pm.hab(), &message, NULLHANDLE, 0, 0) && message.msg != kDone)
        WinDispatchMsg(pm.hab(), &message);
    feeder.join();
}

TEST(PaintPacing, AWindowChangedByEveryMessageIsPaintedAtFrameRateAndAfterItsLastChange)
{
    PmThread pm;
    Behaviour changes = changedByEveryMessage(FALSE);
    const HWND top = createRecorder(HWND_DESKTOP, "progress", WS_VISIBLE, {0, 0, 40, 40}, NULLHANDLE, 0, &changes);
    pm.runUntilIdle();
    eventLog().clear();

    const auto start = std::chrono::steady_clock::now();
    feedChanges(pm, top);
    pm.runUntilIdle();
    const auto frames = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start).count() / 10 + 2;

    const auto order = eventLog().only({kChange, WM_PAINT}, top);
    const auto paints = eventLog().count(top, WM_PAINT);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back().msg, static_cast<ULONG>(WM_PAINT)) << "the last change is painted";
    EXPECT_LE(paints, static_cast<size_t>(frames)) << "one paint a frame at most";
    EXPECT_LT(paints, static_cast<size_t>(kMessages / 5)) << "not one paint per message";
    WinDestroyWindow(top);
}

TEST(PaintPacing, AFrameReachesEveryWaitingWindowWhileTheFirstOneChangesWithEveryMessage)
{
    // A progress dialog: its bar and text change with every line of output,
    // and its button must show all the same, long before the output ends.
    PmThread pm;
    Behaviour changes = changedByEveryMessage(TRUE);
    const HWND top = createRecorder(HWND_DESKTOP, "progress", WS_VISIBLE, {0, 0, 90, 30}, NULLHANDLE, 0, &changes);
    std::vector<HWND> children;
    for (int child = 0; child < 3; ++child)
        children.push_back(createRecorder(top, "control", WS_VISIBLE, {child * 30, 0, child * 30 + 30, 30}));
    eventLog().clear();

    feedChanges(pm, top);

    const auto events = eventLog().all();
    size_t lastChange = 0;
    for (size_t index = 0; index < events.size(); ++index)
        if (events[index].msg == kChange)
            lastChange = index;
    for (const HWND child : children) {
        size_t firstPaint = events.size();
        for (size_t index = 0; index < events.size() && firstPaint == events.size(); ++index)
            if (events[index].hwnd == child && events[index].msg == WM_PAINT)
                firstPaint = index;
        EXPECT_LT(firstPaint, lastChange) << "a child is painted while its parent keeps changing";
    }
    WinDestroyWindow(top);
}

} // namespace
} // namespace os2::test
