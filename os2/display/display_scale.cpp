/*
 * Keeps the one scale PM draws with: settleScale stores OS2_SCALE, or else the display's own
 * scale, in an atomic when the display starts, and scale() returns that from then on. Before that,
 * scale() returns OS2_SCALE or 1, read once and kept.
 */
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "base/diagnostics.h"
#include "base/environment.h"
#include "display/display.h"

namespace os2::display {

namespace {

constexpr LONG kLargestScale = 8;

// 0 until the display has been started and the scale is settled.
std::atomic<LONG> settledScale{0};

// OS2_SCALE, a whole number from 1 to 8; 0 when unset or unusable.
LONG requestedScale()
{
    const char *text = environment::scale();
    if (!text)
        return 0;
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 1 || value > kLargestScale) {
        diagnostic("OS2_SCALE=%s is not a whole number from 1 to %ld; it is ignored", text,
                   static_cast<long>(kLargestScale));
        return 0;
    }
    return value;
}

} // namespace

LONG nearestWholeScale(double scale)
{
    // The negated test also sends NaN to 1; otherwise adding 0.5 rounds, so 1.5 gives 2, 1.25
    // gives 1, and anything from 7.5 up gives 8.
    if (!(scale >= 1.0))
        return 1;
    return std::min<LONG>(kLargestScale, static_cast<LONG>(scale + 0.5));
}

void settleScale(LONG displayScale)
{
    const LONG requested = requestedScale();
    settledScale = requested ? requested : std::max<LONG>(1, displayScale);
}

LONG scale()
{
    if (const LONG settled = settledScale)
        return settled;
    static const LONG beforeStart = std::max<LONG>(1, requestedScale());
    return beforeStart;
}

LONG screenWidth()
{
    return kScreenWidth * scale();
}

LONG screenHeight()
{
    return kScreenHeight * scale();
}

} // namespace os2::display
