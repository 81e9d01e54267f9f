/*
 * Reads PNG pictures that other processes write, by polling or by grabbing an X screen, then finds
 * the box that windows cover on a plain desktop and compares that box between two pictures.
 */
#include "picture.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include <png.h>

namespace os2::test {

Picture waitForPicture(const std::string &path, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Picture picture = readPng(path);
    // A width of 0 means the file is not yet a readable PNG; it is read again every 20 ms until
    // the deadline.
    while (picture.width == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        picture = readPng(path);
    }
    return picture;
}

Picture grabXScreen(const std::string &display, const std::string &path)
{
    // xwd dumps the root window, and ImageMagick's convert writes it as PNG; the path is
    // single-quoted for the shell.
    const std::string grab =
        "xwd -root -silent -display " + display + " | convert xwd:- '" + path + "'";
    return std::system(grab.c_str()) == 0 ? readPng(path) : Picture{};
}

Box windowsBox(const Picture &desktop, uint32_t desktopColor)
{
    // The box starts inverted (left at the width, right at 0), so the first differing pixel sets
    // all four edges.
    Box box{desktop.width, desktop.height, 0, 0};
    for (int y = 0; y < desktop.height; ++y) {
        for (int x = 0; x < desktop.width; ++x) {
            if (desktop.at(x, y) == desktopColor)
                continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    }
    // With no such pixel, right stays at 0 and an empty Box is returned. A single differing pixel
    // at (3, 5) gives left 3, top 5, right 4, bottom 6.
    return box.right > box.left ? box : Box{};
}

Difference compareBox(const Picture &expected, const Box &box, const Picture &actual, int dx,
                      int dy)
{
    Difference difference;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const int ax = x + dx;
            const int ay = y + dy;
            const bool inside = ax >= 0 && ay >= 0 && ax < actual.width && ay < actual.height;
            // Pixels outside `actual` read as 0xFFFFFFFF, so they differ from any expected pixel
            // of another value.
            const uint32_t got = inside ? actual.at(ax, ay) : 0xFFFFFFFFu;
            if (got == expected.at(x, y))
                continue;
            // Every difference is counted, but only the first is recorded for the message.
            if (difference.count++ == 0) {
                difference.firstX = x;
                difference.firstY = y;
                difference.expectedPixel = expected.at(x, y);
                difference.actualPixel = got;
            }
        }
    }
    return difference;
}

} // namespace os2::test
