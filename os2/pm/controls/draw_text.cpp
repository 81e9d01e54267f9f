/*
 * nextTextLine finds where the first line of a text ends by measuring prefixes in the system font.
 * WinDrawText uses it to draw just that one line, clipped to a rectangle and aligned by the DT_
 * flags. It returns the characters the line took up, so a caller can advance by that many and call
 * again for the next line.
 */
#include "pm/controls/draw_text.h"

#include <cstring>

#include "base/diagnostics.h"
#include "gpi/fonts.h"
#include "pm/controls/look.h"

namespace os2::pm::controls {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Where the visible part of text[0..end) ends once blanks and a carriage
// return before the end are left off.
LONG trimmedEnd(const char *text, LONG end)
{
    // Trimming the carriage return keeps a CRLF line from drawing the CR.
    while (end > 0 && (isBlank(text[end - 1]) || text[end - 1] == '\r'))
        --end;
    return end;
}

bool fits(const char *text, LONG count, LONG width)
{
    return gpi::systemTextWidth(text, count) <= width;
}

} // namespace

TextLine nextTextLine(const char *text, LONG count, LONG width, Wrap wrap)
{
    const char *feed = static_cast<const char *>(std::memchr(text, '\n', count));
    const LONG lineEnd = feed ? static_cast<LONG>(feed - text) : count;
    const LONG afterLine = feed ? lineEnd + 1 : lineEnd;
    const LONG visibleEnd = trimmedEnd(text, lineEnd);
    // An empty or blank line returns drawCount 0 but still takes up its line feed, so a caller
    // keeps moving forward.
    if (wrap == Wrap::AtLineFeedsOnly || visibleEnd == 0 || fits(text, visibleEnd, width))
        return {visibleEnd, afterLine};

    // The last break between words that still fits.
    LONG breakAt = 0;
    // Each i where a blank follows a non-blank ends a word, and text[0..i) is measured. For "ab cd
    // ef" in a width that holds "ab cd" but not the whole, i=2 and i=5 fit, breakAt ends at 5, the
    // blank is skipped, and the result is {5, 6}.
    for (LONG i = 1; i < lineEnd; ++i) {
        if (!isBlank(text[i]) || isBlank(text[i - 1]))
            continue;
        // Wider prefixes never get narrower, so the first one that does not fit ends the search.
        if (!fits(text, i, width))
            break;
        breakAt = i;
    }
    if (breakAt > 0) {
        LONG next = breakAt;
        while (next < lineEnd && isBlank(text[next]))
            ++next;
        return {trimmedEnd(text, breakAt), next};
    }

    // No word break fits, so the line is cut between characters. At least one character is always
    // taken, even when it is wider than the width, so every call makes progress.
    LONG characters = 1;
    while (characters < visibleEnd && fits(text, characters + 1, width))
        ++characters;
    // When a word is cut like this, nothing past the drawn characters is used, not even a line
    // feed.
    return {characters, characters};
}

LONG textLineHeight()
{
    const FONTMETRICS &metrics = gpi::systemFontMetrics();
    return metrics.lMaxBaselineExt + metrics.lExternalLeading;
}

} // namespace os2::pm::controls

namespace {

// Any flag outside this set makes WinDrawText report it on the diagnostic handle and draw nothing.
constexpr ULONG kSupportedFlags =
    DT_LEFT | DT_CENTER | DT_RIGHT | DT_TOP | DT_VCENTER | DT_BOTTOM | DT_WORDBREAK;

} // namespace

extern "C" LONG APIENTRY WinDrawText(HPS hps, LONG cchText, PCCH lpchText, PRECTL prcl,
                                     LONG clrFore, LONG /*clrBack*/, ULONG flCmd)
{
    using namespace os2::pm::controls;
    if (hps == NULLHANDLE || lpchText == nullptr || prcl == nullptr)
        return 0;
    if (flCmd & ~kSupportedFlags) {
        os2::diagnostic("WinDrawText: flags 0x%lx are not supported",
                        static_cast<unsigned long>(flCmd & ~kSupportedFlags));
        return 0;
    }
    // A negative cchText means the text is NUL-terminated.
    const LONG count = cchText < 0 ? static_cast<LONG>(std::strlen(lpchText)) : cchText;
    if (count == 0)
        return 0;

    const RECTL rect = *prcl;
    const TextLine line =
        nextTextLine(lpchText, count, rect.xRight - rect.xLeft,
                     (flCmd & DT_WORDBREAK) ? Wrap::AtWordBoundaries : Wrap::AtLineFeedsOnly);

    FONTMETRICS metrics{};
    GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
    const LONG lineWidth = os2::gpi::systemTextWidth(lpchText, line.drawCount);
    // The origin is the baseline, so top alignment puts it one ascender below the top. DT_VCENTER
    // centres ascender plus descender: with a height of 20, an ascender of 12 and a descender of
    // 4, the baseline sits at yBottom + 6, and the glyphs span 2 to 18.
    POINTL origin{rect.xLeft, rect.yTop - metrics.lMaxAscender};
    if (flCmd & DT_CENTER)
        origin.x = rect.xLeft + (rect.xRight - rect.xLeft - lineWidth) / 2;
    else if (flCmd & DT_RIGHT)
        origin.x = rect.xRight - lineWidth;
    if (flCmd & DT_VCENTER)
        origin.y = rect.yBottom +
                   (rect.yTop - rect.yBottom - metrics.lMaxAscender - metrics.lMaxDescender) / 2 +
                   metrics.lMaxDescender;
    else if (flCmd & DT_BOTTOM)
        origin.y = rect.yBottom + metrics.lMaxDescender;

    // An empty first line draws nothing, but its used count is still returned.
    if (line.drawCount > 0) {
        const LONG previousColor = GpiQueryColor(hps);
        // The clip keeps a line wider than the rectangle inside it, and the previous colour is put
        // back after drawing.
        os2::pm::controls::look::ClipToRect clip(hps, rect);
        GpiSetColor(hps, clrFore);
        GpiCharStringAt(hps, &origin, line.drawCount, lpchText);
        GpiSetColor(hps, previousColor);
    }
    return line.used;
}
