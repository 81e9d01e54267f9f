/*
 * Keeps every presentation space in one handle table guarded by its own mutex, and hands each
 * drawing call a space found by handle and locked for that call. New handles come from a counter
 * that only goes up. A space's drawable region is the window clip cut by the surface bounds and,
 * once a clip region is set, by that region moved into surface coordinates.
 */
#include "gpi/presentation_space.h"

#include <unordered_map>

#include "base/diagnostics.h"
#include "gpi/region_table.h"

namespace os2::gpi {

namespace {

struct SpaceTable {
    std::mutex mutex;
    std::unordered_map<HPS, std::shared_ptr<PresentationSpace>> spaces;
    HPS next = 0x00030001;
};

SpaceTable &spaceTable()
{
    static SpaceTable table;
    return table;
}

std::shared_ptr<PresentationSpace> findSpace(HPS hps)
{
    SpaceTable &table = spaceTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.spaces.find(hps);
    // The shared pointer keeps the space alive after it leaves the table, while a caller still
    // holds it.
    return found == table.spaces.end() ? nullptr : found->second;
}

} // namespace

PresentationSpace::PresentationSpace(std::shared_ptr<Surface> surface, POINTL origin, RECTL clip,
                                     uint32_t foregroundRgb, uint32_t backgroundRgb)
    : surface(std::move(surface)), origin(origin), clip(clip),
      colors(foregroundRgb, backgroundRgb)
{
    // Computes the first drawable region: the window clip within the surface.
    setClipRegion(nullptr);
}

void PresentationSpace::setClipRegion(const Region *region)
{
    const RECTL surfaceArea{0, 0, surface->width, surface->height};
    const Region window = Region::combine(Region({clip}), Region({surfaceArea}),
                                          Region::Operation::And);
    // The region is in window coordinates; origin (10,20) moves {0,0,5,5} to {10,20,15,25} before
    // the cut.
    drawable = region ? Region::combine(window, region->offset(origin.x, origin.y),
                                        Region::Operation::And)
                      : window;
}

SpaceAccess::SpaceAccess(HPS hps, const char *caller) : space_(findSpace(hps))
{
    if (!space_) {
        diagnostic("%s: 0x%lx is not a presentation space", caller,
                   static_cast<unsigned long>(hps));
        return;
    }
    // The table lock is already released, so a destroy may remove the space meanwhile; this call
    // then still draws on it, kept alive by space_.
    lock_ = std::unique_lock<std::mutex>(space_->mutex);
}

bool isPresentationSpace(HPS hps)
{
    return findSpace(hps) != nullptr;
}

HPS createPresentationSpace(std::shared_ptr<Surface> surface, POINTL origin, RECTL clip,
                            uint32_t foregroundRgb, uint32_t backgroundRgb)
{
    if (!surface)
        return NULLHANDLE;
    // Built before the table lock is taken, so construction does not hold up lookups.
    auto space = std::make_shared<PresentationSpace>(std::move(surface), origin, clip,
                                                     foregroundRgb, backgroundRgb);
    SpaceTable &table = spaceTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const HPS hps = table.next++;
    table.spaces.emplace(hps, std::move(space));
    return hps;
}

void destroyPresentationSpace(HPS hps)
{
    std::shared_ptr<PresentationSpace> space;
    {
        SpaceTable &table = spaceTable();
        std::lock_guard<std::mutex> lock(table.mutex);
        const auto found = table.spaces.find(hps);
        if (found == table.spaces.end())
            return;
        space = std::move(found->second);
        table.spaces.erase(found);
    }
    // A call still drawing through the space finishes first.
    std::lock_guard<std::mutex> lock(space->mutex);
    // Regions go only after the last running call on the space has finished.
    destroyRegionsOf(hps);
}

} // namespace os2::gpi
