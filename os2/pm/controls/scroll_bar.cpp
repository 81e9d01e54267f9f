/*
 * Lays out, draws and hit-tests a scroll bar from its rectangle, its orientation and a
 * ScrollRange. scrollBarParts alone splits the bar into two arrows, the shaft between them and a
 * thumb. drawScrollBar paints those rectangles and scrollActionAt tests a point against them, so
 * what is drawn and what is hit agree. When canScroll fails, the thumb stays empty, the arrows use
 * the lighter shadow colour and no point gives an action.
 */
#include "pm/controls/scroll_bar.h"

#include <algorithm>

#include "pm/controls/look.h"

namespace os2::pm::controls {

namespace {

// The thumb is never shorter than this many units scaled by look::px, however small the visible
// share, unless the shaft itself is shorter.
constexpr LONG kMinimumThumb = 8;

bool canScroll(const ScrollRange &range)
{
    // Needs more units than fit in view and a positive visible count. Together these keep both
    // divisors in scrollBarParts, total and total minus visible, above zero.
    return range.total > range.visible && range.visible > 0;
}

enum class Direction { Up, Down, Left, Right };

// A filled triangle of rows one pixel high, each two pixels narrower than
// the one before, with its tip pointing in the direction.
void drawArrowGlyph(HPS hps, const RECTL &face, Direction direction, uint32_t rgb)
{
    // Example with a 12 by 12 face: rows = 12 / 4 + 1 = 4. The rows are 7, 5, 3 and 1 pixels wide
    // at offsets -2 to +1 from the centre, so for Up the widest row is lowest and the tip points
    // up.
    const LONG extent = std::min(face.xRight - face.xLeft, face.yTop - face.yBottom);
    const LONG rows = std::max<LONG>(2, extent / 4 + 1);
    const LONG centreX = face.xLeft + (face.xRight - face.xLeft) / 2;
    const LONG centreY = face.yBottom + (face.yTop - face.yBottom) / 2;
    for (LONG row = 0; row < rows; ++row) {
        const LONG half = rows - 1 - row; // the base row is the widest
        const LONG offset = row - rows / 2;
        switch (direction) {
        case Direction::Up:
            look::fillRect(hps, {centreX - half, centreY + offset, centreX + half + 1,
                                 centreY + offset + 1}, rgb);
            break;
        case Direction::Down:
            look::fillRect(hps, {centreX - half, centreY - offset, centreX + half + 1,
                                 centreY - offset + 1}, rgb);
            break;
        case Direction::Left:
            look::fillRect(hps, {centreX - offset, centreY - half, centreX - offset + 1,
                                 centreY + half + 1}, rgb);
            break;
        case Direction::Right:
            look::fillRect(hps, {centreX + offset, centreY - half, centreX + offset + 1,
                                 centreY + half + 1}, rgb);
            break;
        }
    }
}

void drawArrow(HPS hps, const RECTL &box, Direction direction, bool enabled)
{
    const RECTL face = look::drawEdge(hps, box, look::Edge::Raised);
    look::fillRect(hps, face, look::kFace);
    drawArrowGlyph(hps, face, direction, enabled ? look::kDarkShadow : look::kShadow);
}

} // namespace

ScrollBarParts scrollBarParts(const RECTL &bar, Orientation orientation, const ScrollRange &range)
{
    ScrollBarParts parts{};
    if (orientation == Orientation::Vertical) {
        // Each arrow is a square as wide as the bar but never longer than half the bar. A bar
        // shorter than twice its breadth is all arrows and has a zero-length shaft.
        const LONG arrow = std::min(bar.xRight - bar.xLeft, (bar.yTop - bar.yBottom) / 2);
        parts.back = {bar.xLeft, bar.yTop - arrow, bar.xRight, bar.yTop};
        parts.forward = {bar.xLeft, bar.yBottom, bar.xRight, bar.yBottom + arrow};
        parts.shaft = {bar.xLeft, parts.forward.yTop, bar.xRight, parts.back.yBottom};
    } else {
        const LONG arrow = std::min(bar.yTop - bar.yBottom, (bar.xRight - bar.xLeft) / 2);
        parts.back = {bar.xLeft, bar.yBottom, bar.xLeft + arrow, bar.yTop};
        parts.forward = {bar.xRight - arrow, bar.yBottom, bar.xRight, bar.yTop};
        parts.shaft = {parts.back.xRight, bar.yBottom, parts.forward.xLeft, bar.yTop};
    }
    if (!canScroll(range))
        return parts;
    const LONG length = orientation == Orientation::Vertical
                            ? parts.shaft.yTop - parts.shaft.yBottom
                            : parts.shaft.xRight - parts.shaft.xLeft;
    // Example: a 68-pixel shaft showing 25 of 100 units gets a 17-pixel thumb, unless the scaled
    // minimum is larger.
    const LONG thumb =
        std::min(length, std::max(look::px(kMinimumThumb), length * range.visible / range.total));
    // An out-of-range position is clamped, so the thumb stays in the shaft. The thumb travels
    // length minus thumb pixels: with the numbers above at position 75, offset = 51 * 75 / 75 =
    // 51. Vertical offsets count down from the shaft's top, so that thumb sits at the bottom.
    const LONG position = std::clamp<LONG>(range.position, 0, range.total - range.visible);
    const LONG offset = (length - thumb) * position / (range.total - range.visible);
    if (orientation == Orientation::Vertical)
        parts.thumb = {bar.xLeft, parts.shaft.yTop - offset - thumb, bar.xRight,
                       parts.shaft.yTop - offset};
    else
        parts.thumb = {parts.shaft.xLeft + offset, bar.yBottom, parts.shaft.xLeft + offset + thumb,
                       bar.yTop};
    return parts;
}

void drawScrollBar(HPS hps, const RECTL &bar, Orientation orientation, const ScrollRange &range)
{
    const ScrollBarParts parts = scrollBarParts(bar, orientation, range);
    const bool enabled = canScroll(range);
    const bool vertical = orientation == Orientation::Vertical;
    drawArrow(hps, parts.back, vertical ? Direction::Up : Direction::Left, enabled);
    drawArrow(hps, parts.forward, vertical ? Direction::Down : Direction::Right, enabled);
    look::fillRect(hps, parts.shaft, look::kScrollShaft);
    if (!isEmptyRect(parts.thumb))
        look::fillRect(hps, look::drawEdge(hps, parts.thumb, look::Edge::Raised), look::kFace);
}

ScrollAction scrollActionAt(const RECTL &bar, Orientation orientation, const ScrollRange &range,
                            POINTL point)
{
    if (!canScroll(range) || !containsPoint(bar, point))
        return ScrollAction::None;
    const ScrollBarParts parts = scrollBarParts(bar, orientation, range);
    if (containsPoint(parts.back, point))
        return ScrollAction::LineBack;
    if (containsPoint(parts.forward, point))
        return ScrollAction::LineForward;
    // A point on the thumb gives no action, so dragging the thumb is not reported here.
    if (containsPoint(parts.thumb, point) || !containsPoint(parts.shaft, point))
        return ScrollAction::None;
    // Back means towards position 0: above the thumb for a vertical bar, left of it for a
    // horizontal one.
    const bool beforeThumb = orientation == Orientation::Vertical ? point.y >= parts.thumb.yTop
                                                                  : point.x < parts.thumb.xLeft;
    return beforeThumb ? ScrollAction::PageBack : ScrollAction::PageForward;
}

} // namespace os2::pm::controls
