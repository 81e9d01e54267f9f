// A PNG screenshot of the headless desktop, read back for pixel checks.
// Coordinates are PM's: x from the left, y from the bottom row up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolvane::test {

class ScreenshotImage {
public:
    // Reads any PNG as 8-bit RGB; throws when the file cannot be read.
    explicit ScreenshotImage(const std::string &path);

    int width() const { return width_; }
    int height() const { return height_; }
    // 0xRRGGBB of the pixel at (x, y), y counted from the bottom.
    uint32_t rgb(int x, int y) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> rows_; // top row first, as in the file
};

} // namespace tolvane::test
