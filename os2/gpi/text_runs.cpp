// What the strings on a surface say, kept beside the pixels.
#include <algorithm>
#include <utility>

#include "gpi/raster.h"

namespace os2::gpi::raster {

namespace {

bool overlaps(const RECTL &a, const RECTL &b)
{
    return std::max(a.xLeft, b.xLeft) < std::min(a.xRight, b.xRight) &&
           std::max(a.yBottom, b.yBottom) < std::min(a.yTop, b.yTop);
}

bool contains(const RECTL &area, POINTL point)
{
    return point.x >= area.xLeft && point.x < area.xRight && point.y >= area.yBottom &&
           point.y < area.yTop;
}

POINTL middleOf(const RECTL &cell)
{
    return {(cell.xLeft + cell.xRight) / 2, (cell.yBottom + cell.yTop) / 2};
}

template <class Covered> void forget(Surface &surface, Covered covered)
{
    std::vector<TextRun> &texts = surface.texts;
    texts.erase(std::remove_if(texts.begin(), texts.end(), covered), texts.end());
}

} // namespace

void fillBackground(PresentationSpace &space, const RECTL &area, uint32_t rgb)
{
    fill(space, area, rgb);
    for (const RECTL &part : space.drawable.rectangles()) {
        const RECTL filled{std::max(area.xLeft, part.xLeft), std::max(area.yBottom, part.yBottom),
                           std::min(area.xRight, part.xRight), std::min(area.yTop, part.yTop)};
        forget(*space.surface,
               [&](const TextRun &run) { return contains(filled, middleOf(run.cell)); });
    }
}

void noteText(PresentationSpace &space, const RECTL &cell, std::string text)
{
    const auto &parts = space.drawable.rectangles();
    if (text.empty() ||
        std::none_of(parts.begin(), parts.end(), [&](const RECTL &part) { return overlaps(part, cell); }))
        return;
    forget(*space.surface, [&](const TextRun &run) { return overlaps(run.cell, cell); });
    space.surface->texts.push_back({cell, std::move(text)});
}

} // namespace os2::gpi::raster
