// Breaking text into lines for WinDrawText and the static text control.
#pragma once

#include <os2.h>

namespace os2::pm::controls {

enum class Wrap { AtLineFeedsOnly, AtWordBoundaries };

struct TextLine {
    LONG drawCount; // characters shown on the line, trailing blanks left off
    LONG used;      // characters the line takes up: blanks at a break and the line feed included
};

// The first line of text[0..count) in the system font: it ends at a line
// feed and, when wrapping, after the last whole word that fits in width
// pixels. A word wider than the whole line is broken between characters,
// so that every line takes up at least one character.
TextLine nextTextLine(const char *text, LONG count, LONG width, Wrap wrap);

// The height of one line of text in the system font.
LONG textLineHeight();

} // namespace os2::pm::controls
