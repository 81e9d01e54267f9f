// A presentation space: a translated, clipped view of a surface, with the
// attributes the drawing calls use. Spaces live in one handle table; the
// main thread and the run thread draw at the same time, each call holding
// its space's lock for as long as it runs.
#pragma once

#include <os2.h>

#include <memory>
#include <mutex>
#include <vector>

#include "gpi/colors.h"
#include "gpi/region.h"
#include "gpi/surface.h"

namespace os2::gpi {

struct PresentationSpace {
    PresentationSpace(std::shared_ptr<Surface> surface, POINTL origin, RECTL clip,
                      uint32_t foregroundRgb, uint32_t backgroundRgb);

    // Makes the clip region (window coordinates) part of the clipping, or
    // with nullptr leaves only the window's own clip.
    void setClipRegion(const Region *region);

    std::mutex mutex;
    const std::shared_ptr<Surface> surface;
    const POINTL origin; // window (0,0) in the surface
    const RECTL clip;    // surface coordinates, the window's part
    Colors colors;
    POINTL position{0, 0}; // current position, window coordinates
    HRGN clipRegion = NULLHANDLE;
    // Where drawing may land: the window's clip cut by the clip region, in
    // surface coordinates.
    Region drawable;
};

// A space found by its handle and locked for one call; false when the
// handle is not a live space, which is reported in the caller's name.
class SpaceAccess {
public:
    SpaceAccess(HPS hps, const char *caller);
    explicit operator bool() const { return space_ != nullptr; }
    PresentationSpace *operator->() const { return space_.get(); }
    PresentationSpace &operator*() const { return *space_; }

private:
    std::shared_ptr<PresentationSpace> space_;
    std::unique_lock<std::mutex> lock_;
};

bool isPresentationSpace(HPS hps);

} // namespace os2::gpi
