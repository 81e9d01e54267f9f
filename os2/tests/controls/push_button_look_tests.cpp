/*
 * Draws push buttons into Offscreen surfaces and checks the default frame, the pressed look, the
 * disabled label and the focus mark by reading pixels. Most tests draw two buttons whose state
 * differs in one of its four flags and compare them. Label checks look only inside a margin of
 * three pixels, past the frame and edges.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "offscreen.h"
#include "pm/controls/look.h"
#include "pm/controls/push_button.h"

namespace os2::pm::controls {
namespace {

using test::Offscreen;

constexpr LONG kWidth = 74;
constexpr LONG kHeight = 26;

uint32_t darkest(const Offscreen &screen, const RECTL &area)
{
    // Returns the lowest blue byte of any pixel in area, starting at 0xFF, so an empty area gives
    // 0xFF.
    uint32_t darkest = 0xFF;
    for (LONG y = area.yBottom; y < area.yTop; ++y)
        for (LONG x = area.xLeft; x < area.xRight; ++x)
            darkest = std::min<uint32_t>(darkest, screen.rgb(x, y) & 0xFF);
    return darkest;
}

TEST(PushButtonLook, TheDefaultButtonHasAHeavierBlackFrame)
{
    Offscreen plain(kWidth, kHeight);
    drawPushButton(plain.hps(), plain.rect(), "Cancel", {false, false, true, false});
    Offscreen preferred(kWidth, kHeight);
    drawPushButton(preferred.hps(), preferred.rect(), "OK", {true, false, true, false});

    EXPECT_EQ(plain.rgb(0, kHeight / 2), look::kLight) << "a plain button starts with its lit edge";
    // At column 0 the default button shows a dark frame where the plain one shows its lit edge,
    // and the raised edge moves one pixel in.
    EXPECT_EQ(preferred.rgb(0, kHeight / 2), look::kDarkShadow);
    EXPECT_EQ(preferred.rgb(kWidth / 2, kHeight - 1), look::kDarkShadow);
    EXPECT_EQ(preferred.rgb(1, kHeight / 2), look::kLight) << "the raised edge lies inside the frame";
}

TEST(PushButtonLook, APressedButtonLooksSunkenAndItsLabelMoves)
{
    Offscreen up(kWidth, kHeight);
    drawPushButton(up.hps(), up.rect(), "Cancel", {false, false, true, false});
    Offscreen down(kWidth, kHeight);
    drawPushButton(down.hps(), down.rect(), "Cancel", {false, true, true, false});

    EXPECT_EQ(down.rgb(0, kHeight / 2), look::kShadow);
    EXPECT_EQ(down.rgb(kWidth - 1, kHeight / 2), look::kLight);
    const RECTL inside{3, 3, kWidth - 3, kHeight - 3};
    const RECTL labelUp = up.inkOn(inside, look::kFace);
    const RECTL labelDown = down.inkOn(inside, look::kFace);
    // Pressed, the label's ink box moves one pixel right and one pixel down, so its top falls by
    // one because y grows upward.
    EXPECT_EQ(labelDown.xLeft, labelUp.xLeft + 1);
    EXPECT_EQ(labelDown.yTop, labelUp.yTop - 1);
}

TEST(PushButtonLook, ADisabledButtonHasGreyText)
{
    Offscreen enabled(kWidth, kHeight);
    drawPushButton(enabled.hps(), enabled.rect(), "OK", {false, false, true, false});
    Offscreen disabled(kWidth, kHeight);
    drawPushButton(disabled.hps(), disabled.rect(), "OK", {false, false, false, false});

    const RECTL inside{3, 3, kWidth - 3, kHeight - 3};
    EXPECT_LT(darkest(enabled, inside), 0x40u) << "enabled text is black";
    EXPECT_GE(darkest(disabled, inside), 0x80u) << "disabled text is no darker than dark grey";
    // Below the face's blue byte, so some disabled text was drawn.
    EXPECT_LT(darkest(disabled, inside), look::kFace & 0xFF) << "but it is there";
}

TEST(PushButtonLook, TheFocusIsMarkedWithADottedFrame)
{
    Offscreen focused(kWidth, kHeight);
    drawPushButton(focused.hps(), focused.rect(), "OK", {false, false, true, true});
    const RECTL leftColumn{3, 4, 4, kHeight - 4};
    const RECTL dots =
        focused.extentOf(leftColumn, [](uint32_t rgb) { return rgb == look::kDarkShadow; });
    EXPECT_FALSE(test::isEmptyRect(dots));
    // At column 3, exactly one of two neighbouring rows is the dark colour, so the frame line
    // alternates rather than being solid or absent.
    EXPECT_EQ(focused.rgb(3, kHeight / 2) == look::kDarkShadow,
              focused.rgb(3, kHeight / 2 + 1) != look::kDarkShadow)
        << "dots alternate with the face";
}

} // namespace
} // namespace os2::pm::controls
