// Pictures of screens as other processes write them, and the part of a desktop
// that windows cover.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "../support/png_picture.h"

namespace os2::test {

// The picture once the file holds a whole PNG (another process writes it);
// empty after the time.
Picture waitForPicture(const std::string &path, std::chrono::milliseconds limit);

// The screen of the X server `display` (":N"), captured with xwd and kept at
// `path` as PNG; empty when it cannot be captured.
Picture grabXScreen(const std::string &display, const std::string &path);

// Top-left origin, right and bottom exclusive.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// The smallest box around every pixel that is not the desktop colour.
Box windowsBox(const Picture &desktop, uint32_t desktopColor);

struct Difference {
    int count = 0;
    int firstX = 0, firstY = 0; // in `expected`
    uint32_t expectedPixel = 0, actualPixel = 0;
};

// Compares `box` of `expected` with `actual` shifted by (dx, dy); pixels of
// `actual` outside it count as different.
Difference compareBox(const Picture &expected, const Box &box, const Picture &actual, int dx,
                      int dy);

} // namespace os2::test
