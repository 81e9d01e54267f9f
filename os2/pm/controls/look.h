// The look that every built-in control shares: PM's pale grey face, 3D
// edges, the system font and its colours. Drawing functions take a
// presentation space and a rectangle in its coordinates and switch the space
// to RGB colours; owner drawing gets the default colour table back first.
#pragma once

#include <os2.h>

#include "base/rectangles.h"

#include <cstdint>

namespace os2::pm::controls::look {

constexpr uint32_t kFace = 0xCCCCCC;         // CLR_PALEGRAY, the dialog face
constexpr uint32_t kLight = 0xFFFFFF;        // lit side of a 3D edge
constexpr uint32_t kShadow = 0x808080;       // shaded side of a 3D edge
constexpr uint32_t kDarkShadow = 0x000000;   // outer shade of sunken edges, default frame
constexpr uint32_t kText = 0x000000;
constexpr uint32_t kDisabledText = 0x808080;
constexpr uint32_t kWindow = 0xFFFFFF;       // interior of a list box or shaft
constexpr uint32_t kActiveTitle = 0x000080;  // CLR_DARKBLUE
constexpr uint32_t kActiveTitleText = 0xFFFFFF;
constexpr uint32_t kInactiveTitle = 0xCCCCCC;
constexpr uint32_t kInactiveTitleText = 0x808080;
constexpr uint32_t kRibbon = 0x000080;
constexpr uint32_t kScrollShaft = 0xEEEEEE;

// Widths in the look are given at scale 1; px() turns them into the
// display's pixels, as every drawing function here does with its lines.
LONG px(LONG units);

// Every 3D edge is two pixels wide (at scale 1).
constexpr LONG kEdgeWidth = 2;

enum class Edge { Raised, Sunken };

// The colours a drawing function uses are RGB values.
void useRgbColors(HPS hps);
// Owners draw with colour indexes, as in any fresh presentation space.
void useDefaultColors(HPS hps);

// The pointer position that mouse messages carry in mp1.
POINTL pointFromMP(MPARAM mp);

// Rectangles are inclusive-exclusive, as window rectangles are. The space
// is left in RGB mode.
void fillRect(HPS hps, const RECTL &rect, uint32_t rgb);
// A band of the given thickness along the inside of the rectangle.
void frameRect(HPS hps, const RECTL &rect, uint32_t rgb, LONG thickness);
// Every other pixel along the inside of the rectangle: the focus mark.
void drawDottedFrame(HPS hps, const RECTL &rect, uint32_t rgb);
// One pixel along the top and left sides in one colour, along the bottom
// and right sides in the other.
void drawRing(HPS hps, const RECTL &rect, uint32_t topLeft, uint32_t bottomRight);
// A two-pixel 3D edge along the inside of the rectangle; returns what is
// left inside it.
RECTL drawEdge(HPS hps, const RECTL &rect, Edge edge);

// A presentation parameter of the window as RGB, or the fallback.
uint32_t presParamColor(HWND hwnd, ULONG id, uint32_t fallback);

// One WM_PAINT: the paint-time space and the window's rectangle.
class Painting {
public:
    explicit Painting(HWND hwnd);
    ~Painting();
    Painting(const Painting &) = delete;
    Painting &operator=(const Painting &) = delete;

    HPS hps() const { return hps_; }
    const RECTL &window() const { return window_; }

private:
    HPS hps_;
    RECTL window_{};
};

// Restricts drawing in a space to a rectangle for as long as it lives, and
// hands back the clipping that was in force before.
class ClipToRect {
public:
    ClipToRect(HPS hps, const RECTL &rect);
    ~ClipToRect();
    ClipToRect(const ClipToRect &) = delete;
    ClipToRect &operator=(const ClipToRect &) = delete;

private:
    HPS hps_;
    HRGN previous_ = NULLHANDLE;
};

} // namespace os2::pm::controls::look
