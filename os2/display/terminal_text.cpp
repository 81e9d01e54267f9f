/*
 * Lays a TextWindow out for a terminal: a block printed once and one live line redrawn in place.
 * contents and block build the block from the title, wrapped static texts and column-aligned list
 * entries. liveLine builds either the progress bar or the selection and button hints. buttonKeys
 * and escapeButton decide which key presses which button, and keysText uses both so the hints
 * match the keys read.
 */
#include "display/terminal_text.h"

#include <algorithm>
#include <cctype>

#include "gpi/code_page.h"

namespace os2::display::terminal {

namespace {

constexpr int kBarCells = 20;

// An entry's two columns (drive, then the rest) line up when it has a TAB.
std::vector<std::string> entryLines(const std::vector<std::string> &entries)
{
    // Example: "A:\tx" and "AB:\ty" give firstWidth 3, so the lines become "A:   x" and "AB:  y".
    size_t firstWidth = 0;
    for (const std::string &entry : entries) {
        const size_t tab = entry.find('\t');
        if (tab != std::string::npos)
            firstWidth = std::max(firstWidth, tab);
    }
    std::vector<std::string> lines;
    for (const std::string &entry : entries) {
        const size_t tab = entry.find('\t');
        if (tab == std::string::npos) {
            lines.push_back(entry);
            continue;
        }
        std::string first = entry.substr(0, tab);
        first.resize(firstWidth, ' ');
        lines.push_back(first + "  " + entry.substr(tab + 1));
    }
    return lines;
}

std::string fitted(std::string line, int columns)
{
    // One column is always left free; at least one character stays even when columns is zero or
    // negative.
    const size_t width = static_cast<size_t>(std::max(columns - 1, 1));
    if (line.size() > width)
        line.resize(width);
    return line;
}

enum class Hints { EnterAndEscape, None };

std::string keysText(const TextWindow &window, Hints hints)
{
    const std::vector<char> keys = buttonKeys(window);
    std::string text;
    const TextButton *enterPresses = nullptr;
    for (size_t i = 0; i < window.buttons.size(); ++i) {
        const TextButton &button = window.buttons[i];
        if (!button.enabled)
            continue;
        // keys is indexed by position among all buttons, disabled ones included, so a button's key
        // does not shift when another is disabled.
        text += std::string(text.empty() ? "" : "  ") + "[" + keys[i] + "] " + button.label;
        if (button.isDefault)
            enterPresses = &button;
    }
    if (hints == Hints::None)
        return text;
    // With a list, block tells the user that Enter takes an entry, so the default button gets no
    // Enter hint.
    if (enterPresses && !window.list)
        text += "   Enter: " + enterPresses->label;
    if (const int escape = escapeButton(window); escape >= 0)
        text += std::string(enterPresses && !window.list ? ", " : "   ") +
                "Escape: " + window.buttons[static_cast<size_t>(escape)].label;
    return text;
}

std::string progressLine(const TextWindow &window, int columns)
{
    const TextProgress &progress = *window.progress;
    // Example: reached 150 of range 600 fills 150 * 20 / 600 = 5 cells, so the bar is
    // [#####---------------]. A reach outside 0..range is clamped first, and a range of zero or
    // less gives an empty bar.
    const int filled = progress.range > 0
                           ? static_cast<int>(std::clamp<LONG>(progress.reached, 0, progress.range) *
                                              kBarCells / progress.range)
                           : 0;
    std::string line = window.title.empty() ? "" : window.title + "  ";
    line += "[" + std::string(filled, '#') + std::string(kBarCells - filled, '-') + "]";
    if (!progress.drawn.empty())
        line += " " + progress.drawn;
    // The first static text names the work; the ones after it follow it.
    std::string following;
    for (size_t i = 1; i < window.texts.size(); ++i)
        following += "  " + window.texts[i];
    // The keys stand at the end; Escape only repeats Cancel here.
    const std::string keys = keysText(window, Hints::None);
    if (keys.empty())
        return fitted(line + following, columns);
    // The bar and texts are cut to room and padded to room - 1, so the keys start at the same
    // column on every redraw and the whole line ends at columns - 1.
    const int room = columns - static_cast<int>(keys.size()) - 3;
    line = fitted(line + following, room);
    line.resize(static_cast<size_t>(std::max(room - 1, 0)), ' ');
    return fitted(line + "   " + keys, columns);
}

} // namespace

std::string wrapped(const std::string &text, int columns)
{
    // Unlike fitted, the width never drops below 20.
    const size_t width = static_cast<size_t>(std::max(columns - 1, 20));
    std::string result;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        while (line.size() > width) {
            // The break goes at the last blank at or before width. With none, or only one at the
            // start, the line is cut hard at width. Blanks after the cut are dropped, so the next
            // line does not begin with them.
            size_t cut = line.rfind(' ', width);
            if (cut == std::string::npos || cut == 0)
                cut = width;
            result += line.substr(0, cut) + "\n";
            const size_t next = line.find_first_not_of(' ', cut);
            line = next == std::string::npos ? "" : line.substr(next);
        }
        result += line + "\n";
        // A text ending in a line feed adds no empty line, and an empty text yields nothing.
        start = end + 1;
    }
    return result;
}

int escapeButton(const TextWindow &window)
{
    // Cancel is looked for before No, so a window with both maps Escape to Cancel whatever their
    // order.
    for (const USHORT id : {USHORT(MBID_CANCEL), USHORT(MBID_NO)}) {
        for (size_t i = 0; i < window.buttons.size(); ++i) {
            if (window.buttons[i].id == id && window.buttons[i].enabled)
                return static_cast<int>(i);
        }
    }
    return -1;
}

std::vector<char> buttonKeys(const TextWindow &window)
{
    std::vector<char> keys;
    for (size_t i = 0; i < window.buttons.size(); ++i) {
        char key = static_cast<char>('1' + i);
        if (!window.list) {
            for (char candidate : window.buttons[i].label) {
                const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(candidate)));
                // Each button takes the first letter of its label that no earlier button took,
                // upper-cased: "Yes" then "Yesterday" give 'Y' and 'E'. A label with no free
                // letter keeps its digit.
                if (std::isalpha(static_cast<unsigned char>(upper)) &&
                    std::find(keys.begin(), keys.end(), upper) == keys.end()) {
                    key = upper;
                    break;
                }
            }
        }
        keys.push_back(key);
    }
    return keys;
}

std::string contents(const TextWindow &window, int columns)
{
    std::string text;
    if (!window.title.empty())
        text += "== " + window.title + " ==\n";
    for (const std::string &paragraph : window.texts)
        text += wrapped(paragraph, columns);
    if (window.list) {
        text += "\n";
        for (const std::string &line : entryLines(window.list->entries))
            text += fitted("  " + line, columns) + "\n";
    }
    return text;
}

std::string block(const TextWindow &window, int columns)
{
    if (window.progress)
        return "";
    std::string text = "\n" + contents(window, columns);
    if (window.list)
        text += "\n" + wrapped("Type the first character of an entry to select it, and Enter to "
                               "take it.",
                               columns);
    return text;
}

std::string liveLine(const TextWindow &window, int columns)
{
    if (window.progress)
        return progressLine(window, columns);
    if (!window.takesKeys())
        return "";
    std::string line;
    if (window.list) {
        const TextList &list = *window.list;
        const std::vector<std::string> entries = entryLines(list.entries);
        line = "Selected: " + (list.selected >= 0 && list.selected < static_cast<LONG>(entries.size())
                                   ? entries[static_cast<size_t>(list.selected)]
                                   : std::string("none")) +
               "   ";
    }
    // The hints give way first when the line is too long for the terminal.
    const std::string hinted = line + keysText(window, Hints::EnterAndEscape);
    if (hinted.size() < static_cast<size_t>(std::max(columns, 1)))
        return hinted;
    return fitted(line + keysText(window, Hints::None), columns);
}

std::string toUtf8(const std::string &text)
{
    std::string result;
    for (unsigned char byte : text) {
        if (byte < 0x80) {
            result += static_cast<char>(byte);
            continue;
        }
        // Bytes below 0x80 are the same in both encodings. The rest go through the code page and
        // come out as two bytes below U+0800, three otherwise.
        const char32_t code = gpi::characterOf(byte);
        if (code < 0x800) {
            result += static_cast<char>(0xC0 | (code >> 6));
        } else {
            result += static_cast<char>(0xE0 | (code >> 12));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        }
        result += static_cast<char>(0x80 | (code & 0x3F));
    }
    return result;
}

} // namespace os2::display::terminal
