/*
 * Tests the static control as a window: ControlOwner creates it with a word-breaking text style,
 * paints it and reads its pixels back to see whether text shows. A style other than SS_TEXT must
 * make creation fail.
 */
#include <gtest/gtest.h>

#include "control_windows.h"
#include "pm/controls/look.h"

namespace os2::test {
namespace {

namespace look = pm::controls::look;

constexpr ULONG kTextStyle = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK;

// Whether any pixel of the control's top line is darker than the face.
bool topLineHasInk(const ControlOwner &owner, HWND text)
{
    // Rows 39 down to 30 are the top of a 40-pixel-high control such as the {10, 100, 210, 140}
    // one below, scanned across its first 100 columns.
    for (LONG y = 0; y < 10; ++y)
        for (LONG x = 0; x < 100; ++x)
            if (owner.pixel(text, x, 40 - 1 - y) != look::kFace)
                return true;
    return false;
}

TEST(StaticTextWindow, ShowsItsNewTextAfterWinSetWindowText)
{
    ControlOwner owner;
    const HWND text = owner.createControl(WC_STATIC, "", kTextStyle, {10, 100, 210, 140}, 305);
    ControlOwner::paint(text);
    EXPECT_FALSE(topLineHasInk(owner, text)) << "no text yet";
    WinSetWindowText(text, "A minimum of 2 KB disk space is needed");
    ControlOwner::paint(text);
    EXPECT_TRUE(topLineHasInk(owner, text));
}

TEST(StaticTextWindow, OnlyTextIsSupported)
{
    ControlOwner owner;
    const ULONG groupBox = 0x0002;
    // A style bit other than SS_TEXT is refused with NULLHANDLE instead of giving a control.
    EXPECT_EQ(owner.createControl(WC_STATIC, "", WS_VISIBLE | groupBox, {0, 0, 10, 10}, 1),
              NULLHANDLE);
}

} // namespace
} // namespace os2::test
