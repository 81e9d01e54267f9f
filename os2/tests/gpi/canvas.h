// An off-screen surface with a presentation space over it, and ways to
// look at the pixels that drawing left there.
#pragma once

#include <os2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gpi/surface.h"

namespace os2::test {

constexpr uint32_t kPaper = 0x00FF00; // a colour no drawing here uses

struct CanvasOptions {
    POINTL origin{0, 0};
    std::optional<RECTL> clip; // the whole surface when not given
    uint32_t foreground = 0x000000;
    uint32_t background = 0xFFFFFF;
};

class Canvas {
public:
    Canvas(LONG width, LONG height, const CanvasOptions &options = {});
    ~Canvas();
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    HPS hps() const { return hps_; }
    const std::shared_ptr<gpi::Surface> &surface() const { return surface_; }
    RECTL whole() const { return {0, 0, surface_->width, surface_->height}; }
    uint32_t rgb(LONG x, LONG y) const { return surface_->pixel(x, y) & 0xFFFFFF; }

    // The smallest rectangle holding every pixel that is not paper; empty
    // (right <= left) when there is none.
    RECTL ink() const;
    // Pixels of area (surface coordinates) whose colour is not the given one.
    int countOtherThan(const RECTL &area, uint32_t rgb) const;

private:
    std::shared_ptr<gpi::Surface> surface_;
    HPS hps_;
};

} // namespace os2::test
