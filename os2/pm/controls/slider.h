// WC_SLIDER, horizontal with its home at the left: a sunken shaft, a ribbon
// strip from home to the arm (SLS_RIBBONSTRIP) and a narrow arm for a
// read-only slider. Owner drawing (SLS_OWNERDRAW) offers each part to the
// owner first.
//
// Layout in the slider window: the shaft is centred vertically and spans
// the width less a margin at each end, wide enough for the sunken edge and
// for half the arm, so that the arm stays inside the window at home and at
// the far end. The arm's pixel position counts from the shaft's left edge;
// its range is the shaft's length, so that the far end is the shaft's right
// edge.
#pragma once

#include <os2.h>

#include <cstdint>

namespace os2::pm::controls {

constexpr LONG kReadOnlyArmWidth = 4;
constexpr LONG kArmWidth = 10;

struct SliderGeometry {
    RECTL shaft;   // its lower-left corner is SMA_SHAFTPOSITION, its size SMA_SHAFTDIMENSIONS
    RECTL edge;    // the shaft with its sunken edge around it
    LONG armWidth;
    LONG range;    // pixels the arm can move from home
};

// breadth is the wanted shaft breadth; it is kept to what fits inside the
// window together with the shaft's sunken edge. spacing is the control
// data's scale-1 spacing: 0 lets the shaft fill the window.
SliderGeometry sliderGeometry(const RECTL &window, ULONG style, LONG breadth, LONG increments,
                              LONG spacing);

enum class SliderPart { RibbonStrip = SDA_RIBBONSTRIP, Shaft = SDA_SLIDERSHAFT,
                        Background = SDA_BACKGROUND, Arm = SDA_SLIDERARM };

// The rectangle of a part with the arm at the given pixels from home. With
// a ribbon strip, the ribbon is the shaft from home to the arm and the
// shaft part is what lies beyond the arm; without one, the shaft part is
// the whole shaft. Owner drawing receives exactly these rectangles, with
// the presentation space clipped to them.
RECTL sliderPartRect(const RECTL &window, const SliderGeometry &geometry, ULONG style,
                     SliderPart part, LONG armPixels);

struct SliderColors {
    uint32_t background; // PP_BACKGROUNDCOLOR, else the dialog face
    uint32_t shaft;      // PP_FOREGROUNDCOLOR, else white
    uint32_t ribbon;     // PP_HILITEFOREGROUNDCOLOR, or PP_DISABLEDFOREGROUNDCOLOR when disabled
};

// The slider's own look of one part.
void drawSliderPart(HPS hps, const RECTL &rect, const SliderGeometry &geometry, SliderPart part,
                    const SliderColors &colors);

MRESULT EXPENTRY sliderWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

} // namespace os2::pm::controls
