/*
 * Keeps regions in a handle table of their own, each entry recording the space that owns it and
 * the space, if any, that uses it as its clip region. Region calls check the space handle, then
 * work under the table's mutex. A clip region is refused as a source, a destination, a new clip
 * region or a destroy target until it is released. GpiSetClipRegion takes the space's lock before
 * the table's, in the same order as destroyPresentationSpace does through destroyRegionsOf.
 */
#include <optional>
#include <unordered_map>

#include "base/diagnostics.h"
#include "gpi/presentation_space.h"
#include "gpi/region.h"
#include "gpi/region_table.h"

namespace os2::gpi {

namespace {

struct RegionEntry {
    // The space whose destruction takes the region with it.
    HPS owner;
    Region region;
    HPS clipOf = NULLHANDLE; // the space whose clip region it is, if any
};

struct RegionTable {
    std::mutex mutex;
    std::unordered_map<HRGN, RegionEntry> regions;
    // Counter for new handles; it only goes up.
    HRGN next = 0x00040001;
};

RegionTable &regionTable()
{
    static RegionTable table;
    return table;
}

// Under the table's lock.
RegionEntry *findRegion(RegionTable &table, HRGN hrgn, const char *caller)
{
    const auto found = table.regions.find(hrgn);
    if (found == table.regions.end()) {
        diagnostic("%s: 0x%lx is not a region", caller, static_cast<unsigned long>(hrgn));
        return nullptr;
    }
    return &found->second;
}

// Every handle a region call reads, writes or destroys is looked up through this check.
RegionEntry *findChangeableRegion(RegionTable &table, HRGN hrgn, const char *caller)
{
    RegionEntry *entry = findRegion(table, hrgn, caller);
    if (entry && entry->clipOf != NULLHANDLE) {
        diagnostic("%s: region 0x%lx is the clip region of a presentation space", caller,
                   static_cast<unsigned long>(hrgn));
        return nullptr;
    }
    return entry;
}

// Only looks the handle up; the space is not locked.
bool isSpace(HPS hps, const char *caller)
{
    if (isPresentationSpace(hps))
        return true;
    diagnostic("%s: 0x%lx is not a presentation space", caller, static_cast<unsigned long>(hps));
    return false;
}

std::optional<Region::Operation> operationOf(LONG mode)
{
    switch (mode) {
    case CRGN_AND:
        return Region::Operation::And;
    case CRGN_OR:
        return Region::Operation::Or;
    case CRGN_XOR:
        return Region::Operation::Xor;
    case CRGN_DIFF:
        return Region::Operation::Difference;
    }
    // CRGN_COPY maps to nothing here; GpiCombineRegion handles it separately.
    return std::nullopt;
}

} // namespace

void destroyRegionsOf(HPS hps)
{
    RegionTable &table = regionTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (auto it = table.regions.begin(); it != table.regions.end();) {
        RegionEntry &entry = it->second;
        // The destroyed space no longer clips with this region, whoever owns it.
        if (entry.clipOf == hps)
            entry.clipOf = NULLHANDLE;
        // A region owned by A that clips B passes to B when A goes, and is erased when B goes
        // later.
        if (entry.owner != hps) {
            ++it;
        } else if (entry.clipOf != NULLHANDLE) {
            entry.owner = entry.clipOf; // still clipping another space, which keeps it
            ++it;
        } else {
            it = table.regions.erase(it);
        }
    }
}

} // namespace os2::gpi

using namespace os2::gpi;

extern "C" HRGN APIENTRY GpiCreateRegion(HPS hps, LONG lCount, const RECTL *arclRectangles)
{
    if (!isSpace(hps, "GpiCreateRegion"))
        return NULLHANDLE;
    if (lCount < 0 || (lCount > 0 && arclRectangles == nullptr)) {
        os2::diagnostic("GpiCreateRegion: %ld rectangles given without room for them",
                        static_cast<long>(lCount));
        return NULLHANDLE;
    }
    // The rectangles are copied; a count of 0 gives an empty region.
    Region region(std::vector<RECTL>(arclRectangles, arclRectangles + lCount));
    RegionTable &table = regionTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const HRGN hrgn = table.next++;
    // Owned by hps, so the region goes when that space is destroyed.
    table.regions.emplace(hrgn, RegionEntry{hps, std::move(region)});
    return hrgn;
}

extern "C" LONG APIENTRY GpiCombineRegion(HPS hps, HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2,
                                          LONG lMode)
{
    const char *caller = "GpiCombineRegion";
    if (!isSpace(hps, caller))
        return RGN_ERROR;
    const std::optional<Region::Operation> operation = operationOf(lMode);
    if (lMode != CRGN_COPY && !operation) {
        os2::diagnostic("GpiCombineRegion: mode %ld is not supported", static_cast<long>(lMode));
        return RGN_ERROR;
    }
    RegionTable &table = regionTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    RegionEntry *destination = findChangeableRegion(table, hrgnDest, caller);
    // Sources may not be clip regions either; with CRGN_COPY the second handle is not looked up.
    const RegionEntry *first = findChangeableRegion(table, hrgnSrc1, caller);
    const RegionEntry *second =
        lMode == CRGN_COPY ? first : findChangeableRegion(table, hrgnSrc2, caller);
    if (!destination || !first || !second)
        return RGN_ERROR;
    // combine builds a new Region before the assignment, so the destination may also be one of the
    // sources.
    destination->region = lMode == CRGN_COPY
                              ? first->region
                              : Region::combine(first->region, second->region, *operation);
    return destination->region.complexity();
}

extern "C" LONG APIENTRY GpiSetClipRegion(HPS hps, HRGN hrgn, PHRGN phrgnOld)
{
    const char *caller = "GpiSetClipRegion";
    SpaceAccess space(hps, caller);
    if (!space) {
        if (phrgnOld)
            *phrgnOld = HRGN_ERROR;
        return RGN_ERROR;
    }
    RegionTable &table = regionTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    RegionEntry *selected = nullptr;
    if (hrgn != NULLHANDLE) {
        // A region already clipping any space, this one included, is refused, and nothing is
        // changed.
        selected = findChangeableRegion(table, hrgn, caller);
        if (!selected) {
            if (phrgnOld)
                *phrgnOld = HRGN_ERROR;
            return RGN_ERROR;
        }
    }
    // The old clip region becomes changeable again only after the new one has passed its checks.
    if (space->clipRegion != NULLHANDLE) {
        const auto old = table.regions.find(space->clipRegion);
        if (old != table.regions.end())
            old->second.clipOf = NULLHANDLE;
    }
    if (phrgnOld)
        *phrgnOld = space->clipRegion;
    space->clipRegion = hrgn;
    if (selected)
        selected->clipOf = hps;
    // The drawable region is built from the region now, not again on each draw.
    space->setClipRegion(selected ? &selected->region : nullptr);
    // Without a clip region only the window's rectangle clips.
    return selected ? selected->region.complexity() : RGN_RECT;
}

extern "C" BOOL APIENTRY GpiDestroyRegion(HPS hps, HRGN hrgn)
{
    const char *caller = "GpiDestroyRegion";
    if (!isSpace(hps, caller))
        return FALSE;
    RegionTable &table = regionTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    // Unknown handles and clip regions fail without touching the table.
    if (!findChangeableRegion(table, hrgn, caller))
        return FALSE;
    table.regions.erase(hrgn);
    return TRUE;
}
