// What the strings on a surface say, kept beside the pixels.
#include <algorithm>
#include <utility>

#include "gpi/raster.h"

namespace os2::gpi::raster {

namespace {

POINTL middleOf(const RECTL &cell)
{
    // Integer halving truncates: a cell from x 10 to 15 has its middle at 12.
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
    // A run is forgotten once its middle lies in the filled part of any drawable rectangle, so
    // text that has been painted over stops being recorded.
    for (const RECTL &part : space.drawable.rectangles()) {
        const RECTL filled = intersectRect(area, part);
        forget(*space.surface,
               [&](const TextRun &run) { return containsPoint(filled, middleOf(run.cell)); });
    }
}

void noteText(PresentationSpace &space, const RECTL &cell, std::string text)
{
    const auto &parts = space.drawable.rectangles();
    // Empty text, or a cell that overlaps no drawable rectangle, is not recorded.
    if (text.empty() ||
        std::none_of(parts.begin(), parts.end(), [&](const RECTL &part) { return rectsOverlap(part, cell); }))
        return;
    // Any run overlapping the new cell is dropped first, so a string drawn over another replaces
    // it.
    forget(*space.surface, [&](const TextRun &run) { return rectsOverlap(run.cell, cell); });
    space.surface->texts.push_back({cell, std::move(text)});
}

} // namespace os2::gpi::raster
