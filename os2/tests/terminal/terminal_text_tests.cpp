// The terminal's side of the text display: the keys a terminal sends, the
// keys that press buttons, and how a window reads as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/terminal_keys.h"
#include "display/terminal_text.h"

namespace os2::test {
namespace {

using display::TextButton;
using display::TextList;
using display::TextProgress;
using display::TextWindow;
using display::terminal::Key;
using display::terminal::KeyKind;

// Spells decoded keys as text, one character or one bracketed name per key, so a whole decoding
// can be checked against a single string.
std::string spelled(const std::vector<Key> &keys)
{
    std::string text;
    for (const Key &key : keys) {
        switch (key.kind) {
        case KeyKind::Character: text += key.character; break;
        case KeyKind::Enter: text += "<enter>"; break;
        case KeyKind::Escape: text += "<esc>"; break;
        case KeyKind::Tab: text += "<tab>"; break;
        case KeyKind::Up: text += "<up>"; break;
        case KeyKind::Down: text += "<down>"; break;
        }
    }
    return text;
}

// Each case pairs raw terminal bytes with their expected spelling. The bytes are streamed into the
// failure message to identify the failing case.
TEST(TerminalKeys, AreDecodedFromWhatTheTerminalSends)
{
    const struct {
        std::string bytes;
        std::string keys;
    } cases[] = {
        {"d\r", "d<enter>"},
        {"y\n", "y<enter>"},
        {"\x1b", "<esc>"},
        {"\x1b[A\x1b[B", "<up><down>"},
        {"\x1bOA", "<up>"},
        {"\x1b[15~x", "x"},   // a function key is passed over
        {"\x1b[1;5Cq", "q"},  // so is Ctrl+Right
        {"\t \x7f\x01", "<tab>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(spelled(display::terminal::decodeKeys(c.bytes)), c.keys) << c.bytes;
}

// endsInEscapeSequence is true when the input stops partway through an escape sequence, so more
// bytes may complete it. Complete sequences and plain text give false.
TEST(TerminalKeys, AnEscapeSequenceCutOffMayStillBeOnItsWay)
{
    EXPECT_TRUE(display::terminal::endsInEscapeSequence("\x1b"));
    EXPECT_TRUE(display::terminal::endsInEscapeSequence("a\x1b["));
    EXPECT_TRUE(display::terminal::endsInEscapeSequence("\x1b[1;5"));
    EXPECT_FALSE(display::terminal::endsInEscapeSequence("\x1b[A"));
    EXPECT_FALSE(display::terminal::endsInEscapeSequence("\x1bOB"));
    EXPECT_FALSE(display::terminal::endsInEscapeSequence("abc"));
}

// Builds a one-line question window with one button per label. Handles start at 10 and ids at 1,
// in label order, and the last flag is true only at defaultIndex. An index past the end marks no
// button that way.
TextWindow messageBox(std::vector<std::string> labels, size_t defaultIndex)
{
    TextWindow window{1, "Title", true, {"Question?"}, {}, {}, {}};
    for (size_t i = 0; i < labels.size(); ++i)
        window.buttons.push_back({static_cast<HWND>(10 + i), static_cast<USHORT>(i + 1), labels[i],
                                  true, i == defaultIndex});
    return window;
}

// When a first letter is already taken, as C is by Cancel before Continue, the later button takes
// another letter of its label, here O.
TEST(TerminalText, ButtonsAreKeyedByADistinctLetterOfTheirLabel)
{
    EXPECT_EQ(display::terminal::buttonKeys(messageBox({"Yes", "No"}, 1)),
              (std::vector<char>{'Y', 'N'}));
    EXPECT_EQ(display::terminal::buttonKeys(messageBox({"Abort", "Retry", "Ignore"}, 0)),
              (std::vector<char>{'A', 'R', 'I'}));
    EXPECT_EQ(display::terminal::buttonKeys(messageBox({"Cancel", "Continue"}, 0)),
              (std::vector<char>{'C', 'O'}));
}

// With a list present, buttons are keyed by position. The disabled first button still holds digit
// 1, so the others get 2 and 3. At width 70 the Escape hint is dropped to fit, and list entries in
// the block have their tab shown as two spaces.
TEST(TerminalText, AWindowWithAListKeysItsButtonsByDigits)
{
    TextWindow window = messageBox({"OK", "Cancel", "Update List"}, 0);
    window.buttons[0].enabled = false;
    window.list = TextList{20, {"C:\t1,234 KB free  (EXT4)", "D:\t99 KB free  (FAT)"}, 1, NULLHANDLE};
    EXPECT_EQ(display::terminal::buttonKeys(window), (std::vector<char>{'1', '2', '3'}));
    EXPECT_EQ(display::terminal::liveLine(window, 100),
              "Selected: D:  99 KB free  (FAT)   [2] Cancel  [3] Update List   Escape: Cancel")
        << "a disabled button has no key to show";
    EXPECT_EQ(display::terminal::liveLine(window, 70),
              "Selected: D:  99 KB free  (FAT)   [2] Cancel  [3] Update List")
        << "the hints give way on a narrow terminal";
    const std::string block = display::terminal::block(window, 100);
    EXPECT_NE(block.find("  C:  1,234 KB free  (EXT4)\n  D:  99 KB free  (FAT)\n"), std::string::npos)
        << block;
}

// With default index 1, Enter answers No, so both Enter and Escape name No.
TEST(TerminalText, AMessageBoxSaysWhatEnterPresses)
{
    const TextWindow window = messageBox({"Yes", "No"}, 1);
    EXPECT_EQ(display::terminal::block(window, 80), "\n== Title ==\nQuestion?\n");
    EXPECT_EQ(display::terminal::liveLine(window, 80), "[Y] Yes  [N] No   Enter: No, Escape: No");
    EXPECT_EQ(display::terminal::liveLine(messageBox({"OK"}, 0), 80), "[O] OK   Enter: OK")
        << "a box with neither Cancel nor No does not go away with Escape";
}

// Ids are set after messageBox, so escapeButton picks by id, not position. It returns the enabled
// Cancel at index 2 first, then No at 1, and -1 once neither is left.
TEST(TerminalText, EscapePressesCancelElseNo)
{
    TextWindow window = messageBox({"Yes", "No", "Cancel"}, 0);
    window.buttons[1].id = MBID_NO;
    window.buttons[2].id = MBID_CANCEL;
    window.buttons[0].id = MBID_YES;
    EXPECT_EQ(display::terminal::escapeButton(window), 2);
    window.buttons[2].enabled = false;
    EXPECT_EQ(display::terminal::escapeButton(window), 1);
    window.buttons[1].id = MBID_OK;
    EXPECT_EQ(display::terminal::escapeButton(window), -1);
}

// With progress present the block is empty and everything goes on the live line. The line is
// padded to one less than the width (79 at 80), so the button keys end it, and at width 30 it
// still fits in 29 characters.
TEST(TerminalText, AProgressWindowIsOneLineWithTheBarAndWhatItsOwnerDrew)
{
    TextWindow window = messageBox({"Cancel"}, 1);
    window.buttons[0].id = DID_CANCEL;
    window.texts = {"Extracting installation files...", "data/member.bin"};
    window.progress = TextProgress{30, 50, 200, "25%"};
    EXPECT_EQ(display::terminal::block(window, 80), "");
    const std::string line = display::terminal::liveLine(window, 80);
    EXPECT_EQ(line.rfind("Title  [#####---------------] 25%  data/member.bin ", 0), 0u) << line;
    EXPECT_EQ(line.size(), 79u) << "the keys stand at the end of the line";
    EXPECT_EQ(line.substr(line.size() - 10), "[C] Cancel");
    EXPECT_LE(display::terminal::liveLine(window, 30).size(), 29u);
}

// Bytes above 0x7F are mapped from code page 437 to their UTF-8 sequences, and ASCII passes
// through unchanged.
TEST(TerminalText, CodePage437BecomesUtf8)
{
    EXPECT_EQ(display::terminal::toUtf8("Caf\x82 \xDB"), "Caf\xC3\xA9 \xE2\x96\x88");
}

} // namespace
} // namespace os2::test
