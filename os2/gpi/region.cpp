/*
 * Builds regions by laying a grid on every rectangle edge involved, testing one point of each grid
 * cell against the inputs, and rebuilding the covered cells as canonical rectangles. Construction
 * takes the union of the given rectangles; combine applies an And, Or, Xor or Difference test to
 * two regions cell by cell. Because every result passes through the same canonical step,
 * complexity can simply count rectangles.
 */
#include "gpi/region.h"

#include "base/rectangles.h"

#include <algorithm>
#include <functional>

namespace os2::gpi {

namespace {

bool covers(const std::vector<RECTL> &rectangles, LONG x, LONG y)
{
    return std::any_of(rectangles.begin(), rectangles.end(), [x, y](const RECTL &rect) {
        return containsPoint(rect, POINTL{x, y});
    });
}

void addEdges(const std::vector<RECTL> &rectangles, std::vector<LONG> &xs, std::vector<LONG> &ys)
{
    for (const RECTL &rect : rectangles) {
        // Empty rectangles add no grid lines.
        if (isEmptyRect(rect))
            continue;
        xs.push_back(rect.xLeft);
        xs.push_back(rect.xRight);
        ys.push_back(rect.yBottom);
        ys.push_back(rect.yTop);
    }
}

void sortUnique(std::vector<LONG> &values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

// Every edge of the inputs is a grid line, so each grid cell lies wholly
// inside or wholly outside each input, and testing its lower-left corner
// decides the whole cell. Regions here are a handful of rectangles.
std::vector<RECTL> canonicalRectangles(std::vector<LONG> xs, std::vector<LONG> ys,
                                       const std::function<bool(LONG x, LONG y)> &inside)
{
    sortUnique(xs);
    sortUnique(ys);
    std::vector<RECTL> result;
    std::vector<std::pair<LONG, LONG>> previousSpans;
    for (size_t band = 0; band + 1 < ys.size(); ++band) {
        std::vector<std::pair<LONG, LONG>> spans;
        for (size_t cell = 0; cell + 1 < xs.size(); ++cell) {
            if (!inside(xs[cell], ys[band]))
                continue;
            // A cell extends the last span only when the cell to its left was inside too, so the
            // spans are maximal runs.
            if (!spans.empty() && spans.back().second == xs[cell])
                spans.back().second = xs[cell + 1];
            else
                spans.emplace_back(xs[cell], xs[cell + 1]);
        }
        // A band with the same spans as the one below stretches that band's rectangles, the last
        // spans.size() in result, instead of adding new ones; {0,0,2,2} and {0,2,2,4} become one
        // {0,0,2,4}.
        if (!spans.empty() && spans == previousSpans) {
            for (size_t i = result.size() - spans.size(); i < result.size(); ++i)
                result[i].yTop = ys[band + 1];
        } else {
            for (const auto &[left, right] : spans)
                result.push_back(RECTL{left, ys[band], right, ys[band + 1]});
        }
        // An empty band leaves previousSpans empty, so no merge reaches across the gap.
        previousSpans = std::move(spans);
    }
    return result;
}

} // namespace

Region::Region(const std::vector<RECTL> &rectangles)
{
    std::vector<LONG> xs, ys;
    addEdges(rectangles, xs, ys);
    rectangles_ = canonicalRectangles(std::move(xs), std::move(ys), [&rectangles](LONG x, LONG y) {
        return covers(rectangles, x, y);
    });
}

Region Region::combine(const Region &first, const Region &second, Operation operation)
{
    std::vector<LONG> xs, ys;
    addEdges(first.rectangles_, xs, ys);
    addEdges(second.rectangles_, xs, ys);
    Region result;
    result.rectangles_ = canonicalRectangles(std::move(xs), std::move(ys), [&](LONG x, LONG y) {
        const bool inFirst = covers(first.rectangles_, x, y);
        const bool inSecond = covers(second.rectangles_, x, y);
        switch (operation) {
        case Operation::And:
            return inFirst && inSecond;
        case Operation::Or:
            return inFirst || inSecond;
        case Operation::Xor:
            return inFirst != inSecond;
        case Operation::Difference:
            return inFirst && !inSecond;
        }
        return false;
    });
    return result;
}

LONG Region::complexity() const
{
    if (rectangles_.empty())
        return RGN_NULL;
    // The canonical form stores any plain rectangle as one entry, so a size of 1 means RGN_RECT.
    return rectangles_.size() == 1 ? RGN_RECT : RGN_COMPLEX;
}

Region Region::offset(LONG dx, LONG dy) const
{
    Region moved = *this;
    for (RECTL &rect : moved.rectangles_)
        rect = RECTL{rect.xLeft + dx, rect.yBottom + dy, rect.xRight + dx, rect.yTop + dy};
    return moved;
}

} // namespace os2::gpi
