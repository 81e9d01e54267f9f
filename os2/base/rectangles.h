// Rectangles as every part of the layer uses them: inclusive-exclusive, as
// window rectangles are, so a rectangle whose right is not past its left (or
// whose top is not above its bottom) covers no pixel.
#pragma once

#include <os2.h>

#include <algorithm>

namespace os2 {

inline bool isEmptyRect(const RECTL &rect)
{
    return rect.xRight <= rect.xLeft || rect.yTop <= rect.yBottom;
}

// The common part of two rectangles; none at all is the empty RECTL{}.
inline RECTL intersectRect(const RECTL &a, const RECTL &b)
{
    const RECTL result{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom),
                       std::min(a.xRight, b.xRight), std::min(a.yTop, b.yTop)};
    return isEmptyRect(result) ? RECTL{} : result;
}

inline bool rectsOverlap(const RECTL &a, const RECTL &b)
{
    return !isEmptyRect(intersectRect(a, b));
}

// The smallest rectangle holding both; an empty one adds nothing.
inline RECTL unionRect(const RECTL &a, const RECTL &b)
{
    if (isEmptyRect(a))
        return b;
    if (isEmptyRect(b))
        return a;
    return {std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom), std::max(a.xRight, b.xRight),
            std::max(a.yTop, b.yTop)};
}

inline RECTL offsetRect(const RECTL &rect, LONG dx, LONG dy)
{
    return {rect.xLeft + dx, rect.yBottom + dy, rect.xRight + dx, rect.yTop + dy};
}

// The rectangle moved in by `by` on all four sides.
inline RECTL insetRect(const RECTL &rect, LONG by)
{
    return {rect.xLeft + by, rect.yBottom + by, rect.xRight - by, rect.yTop - by};
}

inline bool containsPoint(const RECTL &rect, POINTL point)
{
    return point.x >= rect.xLeft && point.x < rect.xRight && point.y >= rect.yBottom &&
           point.y < rect.yTop;
}

} // namespace os2
