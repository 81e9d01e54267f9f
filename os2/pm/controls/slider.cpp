/*
 * Runs a read-only horizontal slider whose only per-window state is SliderState. Geometry is
 * recomputed on each use from the window rectangle, the style and that state, and sliderPartRect
 * turns it plus the arm's pixel offset into each part's rectangle. Set and query messages convert
 * between pixels and scale increments. moveArm repaints only the stretch the arm crossed and tells
 * the owner with SLN_CHANGE. paint draws the parts back to front, offering each to the owner first
 * under SLS_OWNERDRAW.
 */
#include "pm/controls/slider.h"

#include <algorithm>
#include <memory>

#include "base/diagnostics.h"
#include "pm/control_state.h"
#include "pm/controls/look.h"

namespace os2::pm::controls {

namespace {

// create refuses a style with bits inside kSliderStyleMask other than these.
constexpr ULONG kSupportedStyles = SLS_OWNERDRAW | SLS_READONLY | SLS_RIBBONSTRIP;
constexpr ULONG kSliderStyleMask = 0x0FFF;
constexpr ULONG kControlStyleMask = 0xFFFF; // the class's own styles, without WS_*
constexpr ULONG kFirstSliderMessage = 0x0369; // SLM_ADDDETENT
constexpr ULONG kLastSliderMessage = 0x0372;  // SLM_SETTICKSIZE

struct SliderState {
    // The number of scale-1 positions, home and far end included. Below 2, the increment
    // conversions give 0.
    LONG increments = 2;
    LONG spacing = 0;
    LONG breadth = 0; // 0 until set: a third of the window's height
    // The arm's offset in pixels from the shaft's left edge, kept within the geometry's range by
    // moveArm and WM_SIZE.
    LONG armPixels = 0;
};

SliderGeometry geometryOf(HWND hwnd, const SliderState &state)
{
    RECTL window{};
    WinQueryWindowRect(hwnd, &window);
    return sliderGeometry(window, WinQueryWindowULong(hwnd, QWL_STYLE), state.breadth,
                          state.increments, state.spacing);
}

LONG pixelsOfIncrement(const SliderGeometry &geometry, const SliderState &state, LONG increment)
{
    if (state.increments < 2)
        return 0;
    // Example: with 5 increments and a 200-pixel range, increment 3 gives 3 * 200 / 4 = 150
    // pixels, and increment 7 is clamped to 4, giving 200.
    return std::clamp<LONG>(increment, 0, state.increments - 1) * geometry.range /
           (state.increments - 1);
}

LONG incrementOfPixels(const SliderGeometry &geometry, const SliderState &state, LONG pixels)
{
    if (state.increments < 2 || geometry.range == 0)
        return 0;
    const LONG steps = state.increments - 1;
    // Rounds to the nearest increment by adding half the range before dividing. With the numbers
    // above, 130 pixels gives (520 + 100) / 200 = 3.
    return (pixels * steps + geometry.range / 2) / geometry.range;
}

SliderColors colorsOf(HWND hwnd)
{
    const bool enabled = WinIsWindowEnabled(hwnd) != FALSE;
    return {look::presParamColor(hwnd, PP_BACKGROUNDCOLOR, look::kFace),
            look::presParamColor(hwnd, PP_FOREGROUNDCOLOR, look::kWindow),
            enabled ? look::presParamColor(hwnd, PP_HILITEFOREGROUNDCOLOR, look::kRibbon)
                    : look::presParamColor(hwnd, PP_DISABLEDFOREGROUNDCOLOR, look::kShadow)};
}

void paintPart(HWND hwnd, HPS hps, const RECTL &window, const SliderGeometry &geometry,
               const SliderState &state, SliderPart part)
{
    const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
    const RECTL rect = sliderPartRect(window, geometry, style, part, state.armPixels);
    if (isEmptyRect(rect))
        return;
    // Confines both the owner's drawing and the default drawing to this part's rectangle.
    look::ClipToRect clip(hps, rect);
    if (style & SLS_OWNERDRAW) {
        OWNERITEM item{};
        item.hwnd = hwnd;
        item.hps = hps;
        // Both state fields carry the style's low word, and idItem carries the part's SDA_* value.
        item.fsState = style & kControlStyleMask;
        item.fsStateOld = style & kControlStyleMask;
        item.rclItem = rect;
        item.idItem = static_cast<LONG>(part);
        look::useDefaultColors(hps);
        // A nonzero reply means the owner drew the part. Zero falls through to the default look.
        if (LONGFROMMR(WinSendMsg(WinQueryWindow(hwnd, QW_OWNER), WM_DRAWITEM,
                                  MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)),
                                  MPFROMP(&item))))
            return;
    }
    drawSliderPart(hps, rect, geometry, part, colorsOf(hwnd));
}

void paint(HWND hwnd, const SliderState &state)
{
    look::Painting painting(hwnd);
    const SliderGeometry geometry = geometryOf(hwnd, state);
    // The order matters: the background fills the whole window and draws the sunken edge, then the
    // shaft, ribbon and arm are painted over it.
    for (SliderPart part : {SliderPart::Background, SliderPart::Shaft, SliderPart::RibbonStrip,
                            SliderPart::Arm})
        paintPart(hwnd, painting.hps(), painting.window(), geometry, state, part);
}

// Only the stretch between the old and the new arm changes.
void moveArm(HWND hwnd, SliderState &state, LONG pixels)
{
    const SliderGeometry geometry = geometryOf(hwnd, state);
    pixels = std::clamp<LONG>(pixels, 0, geometry.range);
    if (pixels == state.armPixels)
        return;
    RECTL window{};
    WinQueryWindowRect(hwnd, &window);
    const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
    const RECTL before = sliderPartRect(window, geometry, style, SliderPart::Arm, state.armPixels);
    const RECTL after = sliderPartRect(window, geometry, style, SliderPart::Arm, pixels);
    // Spans the old and new arm over the full window height, which includes the ribbon's end at
    // the arm's centre. Example: a 4-pixel arm moving from 50 to 80 invalidates from 48 to 82
    // pixels past the shaft's left edge.
    const RECTL changed{std::min(before.xLeft, after.xLeft), window.yBottom,
                        std::max(before.xRight, after.xRight), window.yTop};
    // Stored before the owner is told, so a query sent while handling SLN_CHANGE already sees the
    // new offset.
    state.armPixels = pixels;
    WinInvalidateRect(hwnd, &changed, FALSE);
    WinSendMsg(WinQueryWindow(hwnd, QW_OWNER), WM_CONTROL,
               MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), SLN_CHANGE),
               MPFROMLONG(pixels));
}

MRESULT setInfo(HWND hwnd, SliderState &state, MPARAM mp1, MPARAM mp2)
{
    const USHORT attribute = SHORT1FROMMP(mp1);
    if (attribute == SMA_SHAFTDIMENSIONS) {
        const LONG breadth = LONGFROMMP(mp2);
        if (breadth <= 0)
            return MRFROMLONG(FALSE);
        // The requested breadth is tried on a copy of the state, and the breadth sliderGeometry
        // actually allowed is stored. A request too large for the window therefore keeps the
        // largest shaft that fits.
        const RECTL before = geometryOf(hwnd, state).shaft;
        SliderState wanted = state;
        wanted.breadth = breadth;
        const RECTL after = geometryOf(hwnd, wanted).shaft;
        state.breadth = after.yTop - after.yBottom;
        if (after.yTop - after.yBottom != before.yTop - before.yBottom)
            WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(TRUE);
    }
    if (attribute == SMA_SLIDERARMPOSITION) {
        // The value comes from mp2's low word, and mp1's high word says whether it is an increment
        // or pixels. moveArm clamps either result to the range.
        const LONG value = SHORT1FROMMP(mp2);
        const LONG pixels = SHORT2FROMMP(mp1) == SMA_INCREMENTVALUE
                                ? pixelsOfIncrement(geometryOf(hwnd, state), state, value)
                                : value;
        moveArm(hwnd, state, pixels);
        return MRFROMLONG(TRUE);
    }
    diagnostic("WC_SLIDER: setting attribute %u is not supported", attribute);
    return MRFROMLONG(FALSE);
}

MRESULT queryInfo(HWND hwnd, const SliderState &state, MPARAM mp1)
{
    const SliderGeometry geometry = geometryOf(hwnd, state);
    const RECTL &shaft = geometry.shaft;
    switch (SHORT1FROMMP(mp1)) {
    case SMA_SHAFTDIMENSIONS:
        // Each reply packs two values into the result's low and high words.
        return MRFROM2SHORT(shaft.xRight - shaft.xLeft, shaft.yTop - shaft.yBottom);
    case SMA_SHAFTPOSITION:
        return MRFROM2SHORT(shaft.xLeft, shaft.yBottom);
    case SMA_SLIDERARMDIMENSIONS:
        return MRFROM2SHORT(geometry.armWidth, geometry.edge.yTop - geometry.edge.yBottom);
    case SMA_SLIDERARMPOSITION:
        if (SHORT2FROMMP(mp1) == SMA_INCREMENTVALUE)
            return MRFROMSHORT(incrementOfPixels(geometry, state, state.armPixels));
        return MRFROM2SHORT(state.armPixels, geometry.range);
    default:
        diagnostic("WC_SLIDER: querying attribute %u is not supported", SHORT1FROMMP(mp1));
        return MRFROMLONG(0);
    }
}

MRESULT create(HWND hwnd, MPARAM controlData)
{
    const auto *data = static_cast<const SLDCDATA *>(PVOIDFROMMP(controlData));
    const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
    if (style & kSliderStyleMask & ~kSupportedStyles) {
        diagnostic("WC_SLIDER: only horizontal sliders with their home at the left are supported");
        return MRFROMLONG(TRUE); // refuses the creation
    }
    if (!(style & SLS_READONLY))
        diagnostic("WC_SLIDER: moving the arm by mouse or keyboard is not supported");
    auto state = std::make_shared<SliderState>();
    // Control data that is missing or smaller than SLDCDATA leaves the defaults of two increments
    // and spacing 0.
    if (data && data->cbSize >= sizeof(SLDCDATA)) {
        state->increments = data->usScale1Increments;
        state->spacing = data->usScale1Spacing;
    }
    setControlState(hwnd, state);
    return MRFROMLONG(FALSE);
}

} // namespace

SliderGeometry sliderGeometry(const RECTL &window, ULONG style, LONG breadth, LONG increments,
                              LONG spacing)
{
    SliderGeometry geometry{};
    geometry.armWidth = look::px((style & SLS_READONLY) ? kReadOnlyArmWidth : kArmWidth);
    const LONG width = window.xRight - window.xLeft;
    const LONG height = window.yTop - window.yBottom;
    const LONG edgeWidth = look::px(look::kEdgeWidth);
    // Example, if the edge is 2 pixels and the arm 10: margin = 5. A 200 by 30 window gives length
    // 190, cut to 100 by 11 increments spaced 10 apart. The default breadth 30 / 3 = 10 puts the
    // shaft at y 10 to 20 and x 5 to 105, with range 100.
    const LONG margin = std::max(edgeWidth, geometry.armWidth / 2);
    LONG length = std::max<LONG>(0, width - 2 * margin);
    if (spacing > 0 && increments > 1)
        length = std::min(length, spacing * (increments - 1));
    const LONG largest = std::max<LONG>(1, height - 2 * edgeWidth);
    // largest is at least 1, so the clamp's bounds stay ordered even in a very low window.
    breadth = std::clamp<LONG>(breadth > 0 ? breadth : height / 3, 1, largest);
    const LONG bottom = window.yBottom + (height - breadth) / 2;
    geometry.shaft = {window.xLeft + margin, bottom, window.xLeft + margin + length,
                      bottom + breadth};
    geometry.edge = insetRect(geometry.shaft, -edgeWidth);
    geometry.range = length;
    return geometry;
}

RECTL sliderPartRect(const RECTL &window, const SliderGeometry &geometry, ULONG style,
                     SliderPart part, LONG armPixels)
{
    const RECTL &shaft = geometry.shaft;
    // arm is the x of the arm's centre, where the ribbon ends and the rest of the shaft begins.
    const LONG arm = shaft.xLeft + armPixels;
    switch (part) {
    case SliderPart::Background:
        return window;
    case SliderPart::RibbonStrip:
        if (!(style & SLS_RIBBONSTRIP))
            return RECTL{};
        return {shaft.xLeft, shaft.yBottom, arm, shaft.yTop};
    case SliderPart::Shaft:
        if (!(style & SLS_RIBBONSTRIP))
            return shaft;
        return {arm, shaft.yBottom, shaft.xRight, shaft.yTop};
    case SliderPart::Arm:
        // The arm is centred on arm, with an odd width's extra pixel on the right, and spans the
        // full height of the shaft's edge.
        return {arm - geometry.armWidth / 2, geometry.edge.yBottom,
                arm - geometry.armWidth / 2 + geometry.armWidth, geometry.edge.yTop};
    }
    return RECTL{};
}

void drawSliderPart(HPS hps, const RECTL &rect, const SliderGeometry &geometry, SliderPart part,
                    const SliderColors &colors)
{
    look::useRgbColors(hps);
    switch (part) {
    case SliderPart::Background:
        look::fillRect(hps, rect, colors.background);
        look::drawEdge(hps, geometry.edge, look::Edge::Sunken);
        break;
    case SliderPart::Shaft:
        look::fillRect(hps, rect, colors.shaft);
        break;
    case SliderPart::RibbonStrip:
        look::fillRect(hps, rect, colors.ribbon);
        break;
    case SliderPart::Arm:
        // The arm always uses the face colour, whatever the presentation parameters say.
        look::fillRect(hps, look::drawEdge(hps, rect, look::Edge::Raised), look::kFace);
        break;
    }
}

namespace {

MRESULT handle(HWND hwnd, SliderState &state, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_SIZE:
        // A shrinking window can shorten the range, so the arm is pulled back inside it. No
        // SLN_CHANGE is sent for this.
        state.armPixels = std::min(state.armPixels, geometryOf(hwnd, state).range);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(0);
    case WM_ENABLE:
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(0);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK:
        return MRFROMLONG(TRUE); // read-only: the arm stays where the program put it
    case SLM_SETSLIDERINFO:
        return setInfo(hwnd, state, mp1, mp2);
    case SLM_QUERYSLIDERINFO:
        return queryInfo(hwnd, state, mp1);
    default:
        // Other messages in the slider's message range are reported and answered with FALSE
        // instead of going to the default procedure.
        if (msg >= kFirstSliderMessage && msg <= kLastSliderMessage) {
            diagnostic("WC_SLIDER: message 0x%lx is not supported", static_cast<unsigned long>(msg));
            return MRFROMLONG(FALSE);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}


} // namespace

MRESULT EXPENTRY sliderWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return statefulControlProc<SliderState, create, paint, handle>(hwnd, msg, mp1, mp2);
}

} // namespace os2::pm::controls
