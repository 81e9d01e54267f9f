// An area of the plane as a set of rectangles, kept in one canonical form
// (bands from the bottom up, each a row of disjoint spans from the left),
// so that equal areas have equal rectangle lists and a single rectangle is
// recognised as one.
#pragma once

#include <os2.h>

#include <vector>

namespace os2::gpi {

class Region {
public:
    Region() = default;
    // Rectangles are inclusive-exclusive; empty ones add nothing.
    explicit Region(const std::vector<RECTL> &rectangles);

    enum class Operation { And, Or, Xor, Difference };
    static Region combine(const Region &first, const Region &second, Operation operation);

    const std::vector<RECTL> &rectangles() const { return rectangles_; }
    bool isEmpty() const { return rectangles_.empty(); }
    // RGN_NULL, RGN_RECT or RGN_COMPLEX.
    LONG complexity() const;
    Region offset(LONG dx, LONG dy) const;

private:
    std::vector<RECTL> rectangles_;
};

} // namespace os2::gpi
