// What the visible windows say, for a display that shows words instead of
// pixels: each top-level window's title, its static texts, its list's
// entries, its push buttons and the text drawn on its progress bar.
#pragma once

#include <os2.h>

#include <optional>
#include <string>
#include <vector>

namespace os2::display {

struct TextButton {
    HWND hwnd;
    USHORT id;
    std::string label;
    bool enabled;
    bool isDefault;
};

// An entry of an owner-drawn list reads as its owner draws it: the strings
// from left to right, a TAB between two of them.
struct TextList {
    HWND hwnd;
    std::vector<std::string> entries;
    LONG selected; // LIT_NONE when nothing is
    HWND owner;    // that draws the entries, when the list is owner-drawn
};

// A slider: how far its ribbon reaches, and what is written on it.
struct TextProgress {
    HWND hwnd;
    LONG reached; // pixels from home
    LONG range;   // pixels of the whole way
    std::string drawn;
};

struct TextWindow {
    HWND hwnd;
    std::string title;
    bool enabled; // a disabled window is the owner of a modal one
    std::vector<std::string> texts; // static texts in the template's order, empty ones left out
    std::vector<TextButton> buttons;
    std::optional<TextList> list;
    std::optional<TextProgress> progress;

    // Keys matter to it: a user answers it, or may cancel it.
    bool takesKeys() const { return !buttons.empty() || list.has_value(); }
};

// The visible top-level windows, bottom of the z-order first. A slider's
// text is what its owner drew on it, as last painted whole; list entries
// (drawn again, off the screen, by an owner that draws them) and the
// slider's reach are asked of the controls.
std::vector<TextWindow> textScene();

} // namespace os2::display
