// Invalidation, WM_PAINT, updating switched off, and what painting leaves
// on a top-level window's pixels.
#include <gtest/gtest.h>

#include "display/display.h"
#include "pm_support.h"

namespace os2::test {
namespace {

// Colours as 0xRRGGBB, compared with pixels that shown() masks to their low 24 bits.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;

// Paints its whole rectangle, and `overshoot` pixels beyond it, in one colour.
Behaviour painter(uint32_t rgb, LONG overshoot = 0)
{
    Behaviour behaviour;
    // The lambda captures rgb and overshoot by value, so the reaction does not depend on painter's
    // locals after it returns.
    behaviour.on[WM_PAINT] = [rgb, overshoot](HWND hwnd, ULONG, MPARAM, MPARAM) {
        RECTL window{};
        WinQueryWindowRect(hwnd, &window);
        const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
        // With LCOLF_RGB, GpiSetColor takes an RGB value rather than an index into the colour
        // table.
        GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
        GpiSetColor(hps, static_cast<LONG>(rgb));
        // The fill runs from (-overshoot, -overshoot) to (xRight - 1 + overshoot, yTop - 1 +
        // overshoot). For a 30 x 30 child with overshoot 20, that is (-20, -20) to (49, 49), 20
        // pixels past every edge.
        POINTL corner{-overshoot, -overshoot};
        GpiMove(hps, &corner);
        corner = {window.xRight - 1 + overshoot, window.yTop - 1 + overshoot};
        GpiBox(hps, DRO_FILL, &corner, 0, 0);
        WinEndPaint(hps);
        return MRFROMLONG(0);
    };
    return behaviour;
}

// The colour the display would show at a point of a top-level window.
uint32_t shown(HWND topLevel, LONG x, LONG y)
{
    // Only visible top-level windows are listed, so a hidden window falls through to the sentinel.
    for (const display::TopLevelView &view : pm::visibleTopLevels()) {
        if (view.hwnd == topLevel)
            return view.surface->pixel(x, y) & 0xFFFFFF;
    }
    // The sentinel is above 0xFFFFFF, so it can never equal a masked pixel colour.
    return 0xDEADBEEF;
}

class Painting : public ::testing::Test {
protected:
    // Clearing the log here means each test sees only the messages of its own windows.
    void SetUp() override { eventLog().clear(); }
    std::vector<Event> paints() const { return eventLog().only({WM_PAINT}); }

    // A red top-level window with a blue child at (10, 10)-(60, 60), both
    // painted once; the log starts after that.
    void makeRedTopWithBlueChild(ULONG topStyle = WS_VISIBLE, ULONG childStyle = WS_VISIBLE)
    {
        // The windows hold pointers to the fixture's red and blue members, which outlive them
        // because each test destroys top first.
        top = createRecorder(HWND_DESKTOP, "top", topStyle, {0, 0, 100, 100}, NULLHANDLE, 0, &red);
        child = createRecorder(top, "", childStyle, {10, 10, 60, 60}, top, 1, &blue);
        // This delivers the initial WM_PAINTs, which the clear below then drops.
        pm.runUntilIdle();
        eventLog().clear();
    }

    PmThread pm;
    // These are fixture members so the Behaviour pointers given to createRecorder stay valid for
    // the windows' whole lives.
    Behaviour red = painter(kRed), blue = painter(kBlue), green = painter(kGreen);
    HWND top = NULLHANDLE, child = NULLHANDLE;
};

TEST_F(Painting, AShownWindowIsPaintedOnceParentBeforeChildren)
{
    // The top window has no WS_VISIBLE. Its children are WS_VISIBLE, but they cannot be shown
    // while their parent is hidden.
    top = createRecorder(HWND_DESKTOP, "top", 0, {0, 0, 100, 100}, NULLHANDLE, 0, &red);
    const HWND left = createRecorder(top, "", WS_VISIBLE, {10, 10, 40, 40}, top, 1, &blue);
    const HWND right = createRecorder(top, "", WS_VISIBLE, {50, 10, 90, 40}, top, 2, &green);
    pm.runUntilIdle();
    EXPECT_TRUE(paints().empty()) << "nothing is painted while hidden";

    WinShowWindow(top, TRUE);
    // TRUE includes the children, so all three windows get a WM_PAINT.
    WinInvalidateRect(top, nullptr, TRUE);
    pm.runUntilIdle();
    // The parent comes first, then the children in the order they were created.
    EXPECT_TRUE(matchesSequence(paints(), {{WM_PAINT, kPosted, 0, 0, top}, {WM_PAINT, kPosted, 0, 0, left}, {WM_PAINT, kPosted, 0, 0, right}}));
    EXPECT_EQ(shown(top, 5, 5), kRed);
    EXPECT_EQ(shown(top, 20, 20), kBlue);
    EXPECT_EQ(shown(top, 60, 20), kGreen);
    WinDestroyWindow(top);
}

TEST_F(Painting, AChildDrawsOnlyInsideItself)
{
    // This painter fills 20 pixels past every edge of the child, so any spill would reach the
    // parent's pixels.
    Behaviour spilling = painter(kBlue, 20);
    top = createRecorder(HWND_DESKTOP, "top", WS_VISIBLE, {0, 0, 100, 100}, NULLHANDLE,
                                    0, &red);
    createRecorder(top, "", WS_VISIBLE, {30, 30, 60, 60}, top, 1, &spilling);
    pm.runUntilIdle();
    // The child covers x and y 30 to 59 of the parent, so 29 and 60 are the first pixels outside
    // it.
    EXPECT_EQ(shown(top, 30, 30), kBlue);
    EXPECT_EQ(shown(top, 59, 59), kBlue);
    EXPECT_EQ(shown(top, 29, 45), kRed) << "left of the child";
    EXPECT_EQ(shown(top, 60, 45), kRed) << "right of the child";
    EXPECT_EQ(shown(top, 45, 60), kRed) << "above the child";
    WinDestroyWindow(top);
}

TEST_F(Painting, ChildrenStayOnTopOfAParentThatClipsThemAndOfSiblingsBelow)
{
    // The top window clips its children, and the blue child clips its siblings. The green sibling
    // is created later at HWND_TOP, so it lies above blue where they overlap, from 40 to 59.
    makeRedTopWithBlueChild(WS_VISIBLE | WS_CLIPCHILDREN, WS_VISIBLE | WS_CLIPSIBLINGS);
    const HWND lower = child;
    createRecorder(top, "", WS_VISIBLE, {40, 40, 90, 90}, top, 2, &green);
    pm.runUntilIdle();
    EXPECT_EQ(shown(top, 50, 50), kGreen) << "the upper sibling covers the lower one";

    // The parent alone is repainted: its children are not invalidated with it.
    eventLog().clear();
    // FALSE leaves the children valid; with WS_CLIPCHILDREN the parent's red cannot reach them.
    WinInvalidateRect(top, nullptr, FALSE);
    pm.runUntilIdle();
    EXPECT_EQ(shown(top, 20, 20), kBlue);
    EXPECT_EQ(shown(top, 80, 80), kGreen);
    EXPECT_EQ(shown(top, 5, 5), kRed);

    // The lower sibling alone is repainted.
    WinInvalidateRect(lower, nullptr, FALSE);
    // Because of WS_CLIPSIBLINGS, the lower child's repaint stays out of the part covered by
    // green.
    pm.runUntilIdle();
    EXPECT_EQ(shown(top, 50, 50), kGreen);
    EXPECT_EQ(shown(top, 20, 20), kBlue);
    WinDestroyWindow(top);
}

TEST_F(Painting, InvalidatingAParentThatDoesNotClipChildrenRepaintsThemToo)
{
    // Neither window has a clip style, so the parent's paint runs over the child's area.
    makeRedTopWithBlueChild();
    const RECTL corner{0, 0, 20, 20};
    // The corner (0, 0)-(20, 20) overlaps the child, which starts at (10, 10). So the child is
    // repainted after the parent, and (15, 15) ends up blue, not red.
    WinInvalidateRect(top, &corner, FALSE);
    pm.runUntilIdle();
    EXPECT_TRUE(matchesSequence(paints(), {{WM_PAINT, kPosted, 0, 0, top}, {WM_PAINT, kPosted, 0, 0, child}}));
    EXPECT_EQ(shown(top, 15, 15), kBlue);
    WinDestroyWindow(top);
}

TEST_F(Painting, WhileUpdatingIsOffNothingIsDrawnAndSwitchingItOnRepaintsOnce)
{
    makeRedTopWithBlueChild();

    // While updating is off, invalidation and direct drawing both go unseen. The child is
    // invalidated twice, yet it must get exactly one WM_PAINT once updating is on again.
    ASSERT_TRUE(WinEnableWindowUpdate(child, FALSE));
    WinInvalidateRect(child, nullptr, FALSE);
    const HPS hps = WinGetPS(child);
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    GpiSetColor(hps, static_cast<LONG>(kGreen));
    POINTL corner{0, 0};
    GpiMove(hps, &corner);
    // (49, 49) is the last pixel of the 50 x 50 child, so the green box would cover all of it.
    corner = {49, 49};
    GpiBox(hps, DRO_FILL, &corner, 0, 0);
    WinReleasePS(hps);
    WinInvalidateRect(child, nullptr, FALSE);
    pm.runUntilIdle();
    EXPECT_TRUE(paints().empty());
    EXPECT_EQ(shown(top, 20, 20), kBlue) << "drawing had no effect";

    ASSERT_TRUE(WinEnableWindowUpdate(child, TRUE));
    pm.runUntilIdle();
    EXPECT_TRUE(matchesSequence(paints(), {{WM_PAINT, kPosted, 0, 0, child}}));
    WinDestroyWindow(top);
}

TEST_F(Painting, HidingAChildRepaintsWhatLayBeneathIt)
{
    makeRedTopWithBlueChild();
    // Hiding the child exposes the parent's area beneath it, which the parent then repaints red.
    WinShowWindow(child, FALSE);
    pm.runUntilIdle();
    EXPECT_EQ(shown(top, 20, 20), kRed);
    WinDestroyWindow(top);
}

TEST_F(Painting, TheDisplaySeesVisibleTopLevelWindowsBottomFirstWithTheirTitles)
{
    const HWND lower = createRecorder(HWND_DESKTOP, "lower", WS_VISIBLE, {10, 20, 110, 70});
    const HWND hidden = createRecorder(HWND_DESKTOP, "hidden", 0, {0, 0, 10, 10});
    const HWND upper = createRecorder(HWND_DESKTOP, "upper", WS_VISIBLE, {50, 50, 80, 90});
    std::vector<display::TopLevelView> views;
    // The list is filtered to this test's three windows, so only their order and data are checked.
    // The hidden one must be absent.
    for (const display::TopLevelView &view : pm::visibleTopLevels()) {
        if (view.hwnd == lower || view.hwnd == upper || view.hwnd == hidden)
            views.push_back(view);
    }
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].hwnd, lower);
    EXPECT_EQ(views[0].title, "lower");
    // Screen coordinates come straight from the rectangle given: xLeft 10, yTop 70, width 110 - 10
    // = 100.
    EXPECT_EQ(views[0].screenRect.xLeft, 10);
    EXPECT_EQ(views[0].screenRect.yTop, 70);
    EXPECT_EQ(views[0].surface->width, 100);
    EXPECT_EQ(views[1].hwnd, upper);
    for (HWND hwnd : {lower, hidden, upper})
        WinDestroyWindow(hwnd);
}

} // namespace
} // namespace os2::test
