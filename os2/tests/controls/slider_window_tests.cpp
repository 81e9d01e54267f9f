/*
 * Creates a real slider window set up like the progress dialog's, through a ControlOwner, and
 * checks its SLM_QUERYSLIDERINFO answers, how SLM_SETSLIDERINFO moves the arm, the WM_CONTROL
 * notices it sends and the WM_DRAWITEM requests it makes of its owner. SetUp passes control data
 * and packed presentation parameters at creation. Most tests then call makeShaftFill to set the
 * breadth and learn the shaft rectangle that the other checks measure against. The owner's
 * drawItem hook decides which parts the owner paints itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "control_windows.h"
#include "pm/controls/look.h"

namespace os2::test {
namespace {

namespace look = pm::controls::look;

constexpr ULONG kSliderId = 103;
constexpr ULONG kProgressStyle = WS_VISIBLE | WS_TABSTOP | WS_GROUP | SLS_HORIZONTAL |
                                 SLS_HOMELEFT | SLS_OWNERDRAW | SLS_READONLY | SLS_RIBBONSTRIP;
constexpr RECTL kSliderRect{12, 41, 346, 65}; // 334 x 24

// The presentation parameters of the progress dialog's slider.
std::vector<BYTE> progressColors()
{
    // Foreground and background share one colour, and the highlight and disabled foregrounds share
    // another; the window tests expect the shaft in the first and the ribbon strip in the second.
    const std::pair<ULONG, ULONG> colors[] = {{PP_FOREGROUNDCOLOR, 0xFEFEFE},
                                              {PP_BACKGROUNDCOLOR, 0xFEFEFE},
                                              {PP_HILITEFOREGROUNDCOLOR, 0x0000FE},
                                              {PP_DISABLEDFOREGROUNDCOLOR, 0x0000FE}};
    // The buffer starts with a ULONG, reserved here and filled in last with the byte size of the
    // records that follow it.
    std::vector<BYTE> bytes(sizeof(ULONG));
    for (const auto &[id, rgb] : colors)
        for (ULONG field : {id, ULONG{4}, rgb}) {
            const size_t at = bytes.size();
            bytes.resize(at + sizeof field);
            std::memcpy(bytes.data() + at, &field, sizeof field);
        }
    // Four records of 12 bytes give 48; the 4-byte header is not counted.
    const ULONG recordBytes = static_cast<ULONG>(bytes.size() - sizeof(ULONG));
    std::memcpy(bytes.data(), &recordBytes, sizeof recordBytes);
    return bytes;
}

class SliderWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two scale increments and no spacing, which later leave the arm two increment positions,
        // home and the far end.
        SLDCDATA data{sizeof(SLDCDATA), 2, 0, 0, 0};
        std::vector<BYTE> colors = progressColors();
        // colors.data() points into a vector that lives only until SetUp returns.
        slider = owner.createControl(WC_SLIDER, nullptr, kProgressStyle, kSliderRect, kSliderId,
                                     &data, colors.data());
        ASSERT_NE(slider, NULLHANDLE);
    }

    ULONG query(USHORT attribute, USHORT unit = SMA_RANGEVALUE)
    {
        return LONGFROMMR(
            WinSendMsg(slider, SLM_QUERYSLIDERINFO, MPFROM2SHORT(attribute, unit), nullptr));
    }

    void setArm(LONG pixels)
    {
        WinSendMsg(slider, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE),
                   MPFROMLONG(pixels));
    }

    // What the progress dialog does at WM_INITDLG: a shaft as thick as the
    // slider is high, and its rectangle from the slider's answers.
    RECTL makeShaftFill()
    {
        WinSendMsg(slider, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SHAFTDIMENSIONS, 0),
                   MPFROMLONG(kSliderRect.yTop - kSliderRect.yBottom));
        const ULONG size = query(SMA_SHAFTDIMENSIONS);
        const ULONG place = query(SMA_SHAFTPOSITION);
        // The position reply holds x low and y high, and the size reply holds length low and
        // breadth high, so together they give the shaft rectangle in slider coordinates.
        const LONG x = LOUSHORT(place), y = HIUSHORT(place);
        return {x, y, x + LOUSHORT(size), y + HIUSHORT(size)};
    }

    std::vector<OwnerEvent> drawnParts(LONG part)
    {
        std::vector<OwnerEvent> parts;
        for (const OwnerEvent &event : owner.events(WM_DRAWITEM))
            if (event.item.idItem == part)
                parts.push_back(event);
        return parts;
    }

    ControlOwner owner;
    HWND slider = NULLHANDLE;
};

TEST_F(SliderWindow, AnswersWhereItsShaftIsAfterTheBreadthWasSet)
{
    const RECTL shaft = makeShaftFill();
    EXPECT_EQ(shaft.xLeft, 2);
    EXPECT_EQ(shaft.xRight, 332);
    // At full breadth the shaft gives up kEdgeWidth at top and bottom, as the geometry function
    // does.
    EXPECT_EQ(shaft.yBottom, look::kEdgeWidth) << "the sunken edge keeps its place";
    EXPECT_EQ(shaft.yTop, 24 - look::kEdgeWidth);
    // The high word of the arm-position reply carries the range, which is the shaft's 330-pixel
    // length.
    EXPECT_EQ(HIUSHORT(query(SMA_SLIDERARMPOSITION)), 330u) << "the arm's range is the shaft";
}

TEST_F(SliderWindow, TheArmMovesByPixelsAndByIncrements)
{
    const RECTL shaft = makeShaftFill();
    const LONG length = shaft.xRight - shaft.xLeft;
    for (LONG percent : {0, 42, 100}) {
        setArm(length * percent / 100);
        EXPECT_EQ(LOUSHORT(query(SMA_SLIDERARMPOSITION)), length * percent / 100) << percent;
    }
    // 5000 is past the 330-pixel range, so the arm is held at the shaft's length.
    setArm(5000);
    EXPECT_EQ(LOUSHORT(query(SMA_SLIDERARMPOSITION)), static_cast<ULONG>(length))
        << "the arm stops at the far end";
    WinSendMsg(slider, SLM_SETSLIDERINFO,
               MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), MPFROMLONG(0));
    EXPECT_EQ(LOUSHORT(query(SMA_SLIDERARMPOSITION)), 0u);
    EXPECT_EQ(query(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), 0u);
    setArm(length - 10);
    EXPECT_EQ(query(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), 1u)
        << "two increments: home and the far end";
}

TEST_F(SliderWindow, OnlyAChangeOfTheArmIsReported)
{
    makeShaftFill();
    setArm(138);
    // The second, identical set must send nothing: exactly one SLN_CHANGE is expected, sent rather
    // than posted, with 138 as its second parameter.
    setArm(138);
    EXPECT_TRUE(matchesSequence(owner.messages(WM_CONTROL),
                                {{WM_CONTROL, kSent, MPFROM2SHORT(kSliderId, SLN_CHANGE), 138}}));
}

struct PercentCase {
    LONG percent;
    bool ribbonDrawn;
    bool shaftDrawn;
};

TEST_F(SliderWindow, OwnerDrawingGetsTheRibbonFromHomeToTheArmAndTheShaftBeyond)
{
    const RECTL shaft = makeShaftFill();
    const LONG length = shaft.xRight - shaft.xLeft;
    // The hook returns TRUE for ribbon and shaft, taking those over, and FALSE for background and
    // arm, which are still offered once each.
    owner.drawItem = [this](OWNERITEM &item) {
        EXPECT_EQ(item.hwnd, slider);
        EXPECT_EQ(item.fsState, kProgressStyle & 0xFFFF) << "fsState holds the slider's style";
        return item.idItem == SDA_RIBBONSTRIP || item.idItem == SDA_SLIDERSHAFT;
    };
    for (const PercentCase &at : {PercentCase{0, false, true}, PercentCase{42, true, true},
                                  PercentCase{100, true, false}}) {
        // Clears the previous pass's events so that each pass counts only its own draw requests.
        owner.forgetEvents();
        setArm(length * at.percent / 100);
        WinInvalidateRect(slider, nullptr, FALSE);
        ControlOwner::paint(slider);
        const LONG arm = shaft.xLeft + length * at.percent / 100;
        const std::vector<OwnerEvent> ribbon = drawnParts(SDA_RIBBONSTRIP);
        const std::vector<OwnerEvent> rest = drawnParts(SDA_SLIDERSHAFT);
        ASSERT_EQ(ribbon.size(), at.ribbonDrawn ? 1u : 0u) << at.percent;
        ASSERT_EQ(rest.size(), at.shaftDrawn ? 1u : 0u) << at.percent;
        if (at.ribbonDrawn) {
            EXPECT_EQ(ribbon[0].mp1, kSliderId);
            EXPECT_EQ(ribbon[0].item.rclItem.xLeft, shaft.xLeft) << at.percent;
            EXPECT_EQ(ribbon[0].item.rclItem.xRight, arm) << at.percent;
            EXPECT_EQ(ribbon[0].item.rclItem.yBottom, shaft.yBottom);
            EXPECT_EQ(ribbon[0].item.rclItem.yTop, shaft.yTop);
        }
        if (at.shaftDrawn) {
            EXPECT_EQ(rest[0].item.rclItem.xLeft, arm) << at.percent;
            EXPECT_EQ(rest[0].item.rclItem.xRight, shaft.xRight) << at.percent;
        }
        EXPECT_EQ(drawnParts(SDA_BACKGROUND).size(), 1u);
        EXPECT_EQ(drawnParts(SDA_SLIDERARM).size(), 1u);
    }
}

TEST_F(SliderWindow, PartsTheOwnerLeavesAreDrawnInThePresentationColours)
{
    const RECTL shaft = makeShaftFill();
    setArm(138);
    // This test sets no drawItem hook, so the slider paints the parts in the progressColors
    // colours: the ribbon at x 60 and the shaft at x 250.
    ControlOwner::paint(slider);
    const LONG middle = (shaft.yBottom + shaft.yTop) / 2;
    EXPECT_EQ(owner.pixel(slider, 60, middle), 0x0000FEu) << "the ribbon strip";
    EXPECT_EQ(owner.pixel(slider, 250, middle), 0xFEFEFEu) << "the shaft";
    EXPECT_EQ(owner.pixel(slider, 0, 0), look::kLight) << "the sunken edge's lit side";
}

TEST_F(SliderWindow, EachOwnerDrawnPartIsClippedToItsRectangle)
{
    const RECTL shaft = makeShaftFill();
    setArm(138);
    owner.drawItem = [](OWNERITEM &item) {
        if (item.idItem != SDA_RIBBONSTRIP && item.idItem != SDA_SLIDERSHAFT)
            return FALSE;
        // Each owner fill spans from the origin to (1000, 1000), far beyond its part; only
        // clipping keeps it off the neighbouring parts and the edge.
        GpiSetColor(item.hps, item.idItem == SDA_RIBBONSTRIP ? CLR_BLUE : CLR_WHITE);
        POINTL corner{0, 0};
        GpiMove(item.hps, &corner);
        POINTL opposite{1000, 1000};
        GpiBox(item.hps, DRO_OUTLINEFILL, &opposite, 0, 0);
        return TRUE;
    };
    WinInvalidateRect(slider, nullptr, FALSE);
    ControlOwner::paint(slider);
    const LONG middle = (shaft.yBottom + shaft.yTop) / 2;
    // The ribbon ends at 2 + 138 = 140, so x 102 falls in the blue ribbon and x 202 in the white
    // shaft, while the row at the shaft's top stays the dark edge.
    EXPECT_EQ(owner.pixel(slider, shaft.xLeft + 100, middle), 0x0000FFu);
    EXPECT_EQ(owner.pixel(slider, shaft.xLeft + 200, middle), 0xFFFFFFu);
    EXPECT_EQ(owner.pixel(slider, shaft.xLeft + 100, shaft.yTop), look::kDarkShadow)
        << "the ribbon's owner drawing stays off the edge";
}

} // namespace
} // namespace os2::test
