// An off-screen surface with a presentation space over it, for looking at
// what a control's drawing function put where.
#pragma once

#include <os2.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "gpi/surface.h"

namespace os2::test {

class Offscreen {
public:
    // Filled with a colour that no control uses, so that untouched pixels show.
    static constexpr uint32_t kUntouched = 0x00FF00;

    Offscreen(LONG width, LONG height);
    ~Offscreen();
    Offscreen(const Offscreen &) = delete;
    Offscreen &operator=(const Offscreen &) = delete;

    HPS hps() const { return hps_; }
    RECTL rect() const { return {0, 0, surface_->width, surface_->height}; }
    uint32_t rgb(LONG x, LONG y) const { return surface_->pixel(x, y) & 0xFFFFFF; }

    // The smallest rectangle inside area that holds every pixel for which
    // the test holds; empty when there is none.
    RECTL extentOf(const RECTL &area, const std::function<bool(uint32_t rgb)> &test) const;
    // The same for every pixel that differs from the given colour.
    RECTL inkOn(const RECTL &area, uint32_t background) const;

private:
    std::shared_ptr<gpi::Surface> surface_;
    HPS hps_;
};

bool isEmptyRect(const RECTL &rect);

} // namespace os2::test
