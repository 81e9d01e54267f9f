/*
 * Turns a style's icon bits into one of the icons, and draws each icon in code as antialiased
 * 0xAARRGGBB pixels. Each pixel is sampled on a 4 by 4 grid, and depthInside tells how far each
 * sample lies inside a disc or a triangle. The share of samples inside gives the pixel's alpha,
 * and the share lying deeper than the outline blends the edge colour into the fill. The sign and
 * its colour are chosen separately, for the caller to draw over the shape.
 */
#include "pm/message_box_icon.h"

#include <algorithm>
#include <cmath>

namespace os2::pm {

namespace {

// The icon bits of the style; any value other than the four MB_ icon constants gives None.
constexpr ULONG kIconMask = 0x00F0;
constexpr double kOutline = 1.5; // pixels of darker edge around the shape
constexpr int kSamples = 4;      // per pixel and direction, for smooth edges

struct Colors {
    uint32_t fill;
    uint32_t edge;
};

// For None the colours are black, but messageIconShape returns before it asks for them.
Colors colorsOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error:
        return {0xD01010, 0x700000};
    case MessageIcon::Warning:
        return {0xFFD820, 0x806000};
    case MessageIcon::Query:
    case MessageIcon::Information:
        return {0x2050D0, 0x102870};
    case MessageIcon::None:
        break;
    }
    return {0, 0};
}

// How far a point lies inside the shape, in pixels (negative outside).
double depthInside(MessageIcon icon, double x, double y, double size)
{
    // Every icon except Warning is a disc of radius size/2 - 0.5, centred in the square; for size
    // 32, the centre lies 15.5 inside.
    if (icon != MessageIcon::Warning) {
        const double radius = size / 2 - 0.5;
        return radius - std::hypot(x - size / 2, y - size / 2);
    }
    // A triangle standing on its base; y grows downwards here.
    const double top = 1.0, bottom = size - 2.0, left = 1.0, right = size - 2.0;
    const double apexX = size / 2;
    const auto edgeDepth = [](double ax, double ay, double bx, double by, double px, double py) {
        const double length = std::hypot(bx - ax, by - ay);
        // The signed distance from the line a to b is the cross product divided by the edge's
        // length; with these point orders it is positive on the triangle's inner side.
        return ((bx - ax) * (py - ay) - (by - ay) * (px - ax)) / length;
    };
    const double base = bottom - y;
    const double leftSide = edgeDepth(left, bottom, apexX, top, x, y);
    const double rightSide = edgeDepth(apexX, top, right, bottom, x, y);
    // The least of the three distances, so a point counts as inside only when it is inside all
    // three edges.
    return std::min({base, leftSide, rightSide});
}

uint32_t blend(uint32_t from, uint32_t to, double share)
{
    uint32_t result = 0;
    // Shifts 0, 8 and 16 blend the blue, green and red channels separately, leaving the top byte
    // zero for the alpha.
    for (int shift = 0; shift <= 16; shift += 8) {
        const double a = (from >> shift) & 0xFF;
        const double b = (to >> shift) & 0xFF;
        result |= static_cast<uint32_t>(std::lround(a + (b - a) * share)) << shift;
    }
    return result;
}

} // namespace

MessageIcon messageIconOf(ULONG style)
{
    switch (style & kIconMask) {
    case MB_QUERY:
        return MessageIcon::Query;
    case MB_WARNING:
        return MessageIcon::Warning;
    case MB_INFORMATION:
        return MessageIcon::Information;
    case MB_ERROR:
        return MessageIcon::Error;
    default:
        return MessageIcon::None;
    }
}

std::vector<uint32_t> messageIconShape(MessageIcon icon, LONG size)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * size, 0);
    if (icon == MessageIcon::None)
        return pixels;
    const Colors colors = colorsOf(icon);
    for (LONG row = 0; row < size; ++row) {
        for (LONG column = 0; column < size; ++column) {
            int inside = 0;
            int core = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // The sample points sit at 1/8, 3/8, 5/8 and 7/8 of the pixel in each
                    // direction.
                    const double depth =
                        depthInside(icon, column + (sx + 0.5) / kSamples,
                                    row + (sy + 0.5) / kSamples, static_cast<double>(size));
                    inside += depth >= 0;
                    core += depth >= kOutline;
                }
            }
            if (inside == 0)
                continue;
            // Share 0 gives the edge colour and share 1 the fill, so samples within 1.5 pixels of
            // the boundary darken the pixel.
            const uint32_t rgb = blend(colors.edge, colors.fill, double(core) / inside);
            // Coverage becomes alpha: 8 of 16 samples inside gives 255 * 8 / 16 = 127.
            const auto alpha = static_cast<uint32_t>(255 * inside / (kSamples * kSamples));
            pixels[static_cast<size_t>(row) * size + column] = (alpha << 24) | rgb;
        }
    }
    return pixels;
}

char messageIconSign(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error:
        return 'X';
    case MessageIcon::Warning:
        return '!';
    case MessageIcon::Query:
        return '?';
    case MessageIcon::Information:
        return 'i';
    case MessageIcon::None:
        break;
    }
    return ' ';
}

uint32_t messageIconSignColor(MessageIcon icon)
{
    return icon == MessageIcon::Warning ? 0x000000 : 0xFFFFFF;
}

} // namespace os2::pm
