// How a window reads in a terminal: a block printed once (title, texts,
// list entries) and one live line redrawn in place (the progress bar, or
// the choice and the keys that answer).
#pragma once

#include <string>
#include <vector>

#include "display/text_scene.h"

namespace os2::display::terminal {

// The key of each push button, in the window's order: a distinct letter of
// its label; digits where the window has a list, whose entries letters
// select.
std::vector<char> buttonKeys(const TextWindow &window);

// The button that Escape presses: Cancel, else No (the answers that leave
// things as they are); -1 when the window has neither.
int escapeButton(const TextWindow &window);

// The title, the texts and the list's entries, in lines that end with a
// line feed.
std::string contents(const TextWindow &window, int columns);

// What is printed once: the contents and how to choose from the list;
// empty for a progress window, which has only its live line.
std::string block(const TextWindow &window, int columns);

// One line, no longer than columns - 1, without a line feed; empty for a
// window that takes no keys and has no progress bar.
std::string liveLine(const TextWindow &window, int columns);

// The text in lines shorter than the width, broken at blanks; each line
// ends with a line feed.
std::string wrapped(const std::string &text, int columns);

// Code page 437 text as UTF-8.
std::string toUtf8(const std::string &text);

} // namespace os2::display::terminal
