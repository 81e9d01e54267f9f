/*
 * Checks the slider's geometry and drawing functions without a window. sliderGeometry places the
 * sunken edge, the shaft and the arm's range inside the window; sliderPartRect cuts the shaft at
 * the arm's pixel offset into a ribbon strip and the remaining shaft, and places the arm;
 * drawSliderPart paints one part. The tests use the progress dialog's style and turn percentages
 * into pixels as range * percent / 100.
 */
#include <gtest/gtest.h>

#include "offscreen.h"
#include "pm/controls/look.h"
#include "pm/controls/slider.h"

namespace os2::pm::controls {
namespace {

using test::Offscreen;

// The progress dialog's slider: 223 x 13 dialog units, about 334 x 24 pixels.
constexpr RECTL kWindow{0, 0, 334, 24};
constexpr ULONG kProgressStyle = SLS_HORIZONTAL | SLS_HOMELEFT | SLS_OWNERDRAW | SLS_READONLY |
                                 SLS_RIBBONSTRIP;

TEST(SliderGeometry, TheShaftSpansTheWindowLessRoomForItsEdgeAndHalfTheArm)
{
    // Breadth 8 centred in 24 gives rows 8 to 16; 2 pixels at each side leave the shaft at 2 to
    // 332 of the 334-pixel width, a range of 330.
    const SliderGeometry geometry = sliderGeometry(kWindow, kProgressStyle, 8, 2, 0);
    EXPECT_EQ(geometry.armWidth, kReadOnlyArmWidth) << "a read-only slider has a narrow arm";
    EXPECT_EQ(geometry.shaft.xLeft, 2);
    EXPECT_EQ(geometry.shaft.xRight, 332);
    EXPECT_EQ(geometry.range, 330) << "the arm travels the shaft's whole length";
    EXPECT_EQ(geometry.shaft.yBottom, 8) << "the shaft is centred vertically";
    EXPECT_EQ(geometry.shaft.yTop, 16);
}

TEST(SliderGeometry, ABreadthAsHighAsTheWindowLeavesRoomForTheSunkenEdge)
{
    // At full breadth the shaft gives up 2 pixels at top and bottom to the edge, which still spans
    // 0 to 24.
    const SliderGeometry geometry = sliderGeometry(kWindow, kProgressStyle, 24, 2, 0);
    EXPECT_EQ(geometry.shaft.yBottom, 2);
    EXPECT_EQ(geometry.shaft.yTop, 22);
    EXPECT_EQ(geometry.edge.yBottom, 0);
    EXPECT_EQ(geometry.edge.yTop, 24);
}

TEST(SliderGeometry, ASpacingFixesTheShaftLength)
{
    // With a nonzero spacing the range no longer follows the window width: 80 here, not 330.
    const SliderGeometry geometry = sliderGeometry(kWindow, kProgressStyle, 8, 5, 20);
    EXPECT_EQ(geometry.range, 80);
}

struct PartCase {
    LONG percent;
    LONG armPixels;
};

TEST(SliderParts, TheRibbonRunsFromHomeToTheArmAndTheShaftPartBeyondIt)
{
    const SliderGeometry geometry = sliderGeometry(kWindow, kProgressStyle, 20, 2, 0);
    // At 42%, 330 * 42 / 100 is 13860 / 100, which integer division cuts to 138.
    for (const PartCase &at : {PartCase{0, 0}, PartCase{42, 138}, PartCase{100, 330}}) {
        const LONG pixels = geometry.range * at.percent / 100;
        ASSERT_EQ(pixels, at.armPixels);
        const RECTL ribbon =
            sliderPartRect(kWindow, geometry, kProgressStyle, SliderPart::RibbonStrip, pixels);
        const RECTL rest =
            sliderPartRect(kWindow, geometry, kProgressStyle, SliderPart::Shaft, pixels);
        const RECTL arm = sliderPartRect(kWindow, geometry, kProgressStyle, SliderPart::Arm, pixels);
        EXPECT_EQ(ribbon.xLeft, 2) << at.percent << "%";
        EXPECT_EQ(ribbon.xRight, 2 + pixels) << at.percent << "%";
        // The rest of the shaft starts where the ribbon ends, so there is no gap or overlap.
        EXPECT_EQ(rest.xLeft, ribbon.xRight) << at.percent << "%";
        EXPECT_EQ(rest.xRight, 332) << at.percent << "%";
        EXPECT_EQ(ribbon.yBottom, geometry.shaft.yBottom);
        EXPECT_EQ(rest.yTop, geometry.shaft.yTop);
        EXPECT_EQ((arm.xLeft + arm.xRight) / 2, 2 + pixels) << "the arm is centred on its position";
        // Even the arms centred on the two ends of the shaft must stay inside the window.
        EXPECT_GE(arm.xLeft, 0);
        EXPECT_LE(arm.xRight, kWindow.xRight);
    }
}

TEST(SliderParts, WithoutARibbonStripTheShaftPartIsTheWholeShaft)
{
    const ULONG style = SLS_READONLY;
    const SliderGeometry geometry = sliderGeometry(kWindow, style, 8, 2, 0);
    const RECTL shaft = sliderPartRect(kWindow, geometry, style, SliderPart::Shaft, 100);
    EXPECT_EQ(shaft.xLeft, geometry.shaft.xLeft);
    EXPECT_EQ(shaft.xRight, geometry.shaft.xRight);
    // Without SLS_RIBBONSTRIP the ribbon rectangle is empty, even at 100 pixels.
    EXPECT_TRUE(isEmptyRect(
        sliderPartRect(kWindow, geometry, style, SliderPart::RibbonStrip, 100)));
}

TEST(SliderLook, EachPartHasItsOwnColourAndTheShaftIsSunken)
{
    Offscreen screen(kWindow.xRight, kWindow.yTop);
    const SliderGeometry geometry = sliderGeometry(kWindow, kProgressStyle, 12, 2, 0);
    // Going by the checks, the three colours fall on background, shaft and ribbon strip, in that
    // order.
    const SliderColors colors{0xFEFEFE, 0xFFFFFF, 0x0000FE};
    const LONG pixels = 138;
    // The arm is drawn last, so it covers the ribbon's end.
    for (SliderPart part : {SliderPart::Background, SliderPart::Shaft, SliderPart::RibbonStrip,
                            SliderPart::Arm})
        drawSliderPart(screen.hps(),
                       sliderPartRect(kWindow, geometry, kProgressStyle, part, pixels), geometry,
                       part, colors);
    const LONG middle = (geometry.shaft.yBottom + geometry.shaft.yTop) / 2;
    EXPECT_EQ(screen.rgb(1, 1), 0xFEFEFEu) << "background";
    EXPECT_EQ(screen.rgb(50, middle), 0x0000FEu) << "ribbon strip";
    EXPECT_EQ(screen.rgb(250, middle), 0xFFFFFFu) << "shaft";
    EXPECT_EQ(screen.rgb(50, geometry.shaft.yTop), look::kDarkShadow) << "sunken edge above";
    EXPECT_EQ(screen.rgb(50, geometry.shaft.yBottom - 1), look::kFace) << "and below";
    // x 139 reads kLight and x 140 kShadow: the raised arm's two sides meet at its position, 2 +
    // 138.
    EXPECT_EQ(screen.rgb(2 + pixels - 1, middle), look::kLight) << "the raised arm sits at its position";
    EXPECT_EQ(screen.rgb(2 + pixels, middle), look::kShadow);
}

} // namespace
} // namespace os2::pm::controls
