// Pictures read back from PNG files with libpng itself, not with the
// layer's idea of the format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace os2::test {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB, top row first
    uint32_t at(int x, int fromTop) const { return pixels[static_cast<size_t>(fromTop) * width + x]; }
    // In PM's coordinates, where y counts from the bottom.
    uint32_t atFromBottom(int x, int y) const { return at(x, height - 1 - y); }
};

// An empty picture when the file is not a whole PNG.
Picture readPng(const std::string &path);

} // namespace os2::test
