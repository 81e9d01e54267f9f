/*
 * Tests the drive list's owner-draw helpers on a bare owner-drawn list box. MeasureListItem
 * returns the row height in its low half and the x where the entry's text ends in its high half.
 * The fixture measures widths in the list's own presentation space, and each expected end is
 * rebuilt from those widths by the column rule in LayoutCase. The icon record is attached through
 * QWL_USER: attachIconRecord allocates it zero-filled and has CreateListboxIcons fill it, and the
 * destructor destroys its pointers and frees it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/globals.h"
#include "drvsdlg/drive_list_items.h"
#include "support/case_names.h"
#include "support/substitution_window.h"

using namespace tolvane::test;

namespace {

// An owner-drawn list of its own, with or without the icon record, measured
// in its own presentation space. szMaxFree holds "1,234,567" as after a
// scan whose largest drive had that many kilobytes free.
class DriveListLayout : public ::testing::Test {
protected:
    DriveListLayout()
    {
        // Owner-drawn so that measuring and drawing go through the helpers under test. szMaxFree
        // is set as a scan that found 1,234,567 KB free would leave it.
        list_ = WinCreateWindow(HWND_DESKTOP, WC_LISTBOX, "", LS_OWNERDRAW | LS_HORZSCROLL, 0, 0,
                                300, 100, 0, HWND_TOP, 301, nullptr, nullptr);
        std::strcpy(szMaxFree, "1,234,567");
    }
    ~DriveListLayout() override
    {
        // The record is detached before it is freed, so the window never holds a freed pointer
        // while it is destroyed.
        auto *icons = static_cast<PLISTBOXICONS>(WinQueryWindowPtr(list_, QWL_USER));
        WinSetWindowPtr(list_, QWL_USER, nullptr);
        if (icons != nullptr) {
            for (HPOINTER icon : icons->hptrIcons)
                WinDestroyPointer(icon);
            std::free(icons);
        }
        WinDestroyWindow(list_);
    }

    void attachIconRecord()
    {
        // Zero-filled, so icons that fail to load stay 0, which the icon test checks for.
        WinSetWindowPtr(list_, QWL_USER, std::calloc(1, sizeof(LISTBOXICONS)));
        CreateListboxIcons(list_, hmod);
    }

    LONG insert(const std::string &text)
    {
        return LONGFROMMR(
            WinSendMsg(list_, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(text.c_str())));
    }

    LONG width(const std::string &text) const
    {
        const HPS hps = WinGetPS(list_);
        std::vector<POINTL> positions(text.size() + 1);
        // Asks for one position more than there are characters. The last position is the pen after
        // the final glyph, so the difference is the text's advance width.
        GpiQueryCharStringPos(hps, 0, static_cast<LONG>(text.size()), text.c_str(), nullptr,
                              positions.data());
        WinReleasePS(hps);
        return positions.back().x - positions.front().x;
    }

    FONTMETRICS metrics() const
    {
        FONTMETRICS font{};
        const HPS hps = WinGetPS(list_);
        GpiQueryFontMetrics(hps, sizeof font, &font);
        WinReleasePS(hps);
        return font;
    }

    SubstitutionWindow runThread_;
    HWND list_ = 0;
};

// A 16-pixel icon with one pixel above and below needs 18 pixels. A taller font sets the height
// instead.
TEST_F(DriveListLayout, rowsHoldAHalfSizeIconWithAPixelAboveAndBelow)
{
    attachIconRecord();
    const FONTMETRICS font = metrics();
    insert("C:\t999 KB free  (HPFS)");

    const auto *icons = static_cast<PLISTBOXICONS>(WinQueryWindowPtr(list_, QWL_USER));
    EXPECT_EQ(icons->cxIcon, 16);
    EXPECT_EQ(icons->cyIcon, 16);
    EXPECT_EQ(icons->fsDraw, static_cast<ULONG>(DP_MINI));
    for (HPOINTER icon : icons->hptrIcons)
        EXPECT_NE(icon, 0u) << "each of the five drive icons is loaded";
    EXPECT_EQ(SHORT1FROMMR(MeasureListItem(list_, 0)),
              std::max<LONG>(18, font.lMaxAscender + font.lMaxDescender));
}

TEST_F(DriveListLayout, withoutIconRecordRowsAreAsHighAsTheFont)
{
    const FONTMETRICS font = metrics();
    insert("C:\t999 KB free  (HPFS)");

    EXPECT_EQ(SHORT1FROMMR(MeasureListItem(list_, 0)), font.lMaxAscender + font.lMaxDescender);
}

// Where the text of an entry ends, from a row at x = 0, by the layout's
// rule: x0 is the text's start after the icon column; W the width of
// szMaxFree; A the average character width.
struct LayoutCase {
    const char *behaviour;
    std::string text;
    // From the widths of the texts named here: x0 + Afactor * A + W (when
    // aligned) - width(aligned) + width(drawn).
    int averageWidths;   // 4 for figures, 2 for status texts, -1 for one column
    std::string aligned; // the run of the figure that is aligned on its right edge
    std::string drawn;   // what is drawn from the computed x
};

void PrintTo(const LayoutCase &row, std::ostream *out)
{
    *out << row.behaviour;
}

class EntryLayouts : public DriveListLayout, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(EntryLayouts, endWhereTheColumnRuleSays)
{
    const LayoutCase &row = GetParam();
    attachIconRecord();
    insert(row.text);
    // The text starts after the 16-pixel icon column and one blank.
    const LONG x0 = 16 + width(" ");
    const LONG averageWidth = metrics().lAveCharWidth;
    // The aligned run's right edge falls at x0 + averageWidths * A + W, where the widest figure
    // would end. For example "999" starts W minus width("999") further right, and the entry ends
    // after width("999 KB free  (HPFS)") more. One-column cases end at x0 plus the whole text.
    const LONG expected = row.averageWidths < 0
                              ? x0 + width(row.drawn)
                              : x0 + row.averageWidths * averageWidth + width(szMaxFree) -
                                    width(row.aligned) + width(row.drawn);

    EXPECT_EQ(SHORT2FROMMR(MeasureListItem(list_, 0)), expected);
}

// A text is only split into columns when it has a two-character first part ending in a colon, a
// tab, and something after the tab. Blanks and bytes from 128 up end the aligned run after its
// first group, while commas, full stops and apostrophes stay inside it.
const LayoutCase layouts[] = {
    {"a grouped figure ends at the figure column's right edge", "C:\t1,234,567 KB free  (HPFS)", 4,
     "1,234,567", "1,234,567 KB free  (HPFS)"},
    {"a short figure ends there too", "D:\t999 KB free  (HPFS)", 4, "999", "999 KB free  (HPFS)"},
    {"blanks after the tab are skipped", "D:\t   999 KB", 4, "999", "999 KB"},
    {"a full stop and an apostrophe count as separators", "D:\t1.234'567 KB", 4, "1.234'567",
     "1.234'567 KB"},
    {"a status text starts two average widths before the edge", "A:\tNot Ready", 2, "",
     "Not Ready"},
    {"a blank separator ends the aligned run after its first group", "D:\t1 234 KB", 4, "1",
     "1 234 KB"},
    {"a separator from 128 up ends the aligned run too",
     "D:\t1\xFF"
     "234 KB",
     4, "1",
     "1\xFF"
     "234 KB"},
    {"a text without a tab is one column", "D: 999 KB", -1, "", "D: 999 KB"},
    {"a first part of three characters is one column", "CD:\t999 KB", -1, "", "CD:\t999 KB"},
    {"a first part without a colon is one column", "CD\t999 KB", -1, "", "CD\t999 KB"},
    {"nothing after the tab is one column", "D:\t", -1, "", "D:\t"},
    {"an empty entry ends where it starts", "", -1, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, EntryLayouts, ::testing::ValuesIn(layouts), NameFromBehaviour());

TEST_F(DriveListLayout, withoutIconRecordTheTextStartsAtTheRowsLeftEdge)
{
    insert("D: 999 KB");

    // With no icon record the icon column and the blank are both absent, so the text ends at its
    // own width.
    EXPECT_EQ(SHORT2FROMMR(MeasureListItem(list_, 0)), width("D: 999 KB"));
}

TEST_F(DriveListLayout, aSelectionChangeIsLeftToTheListAndLaysOutNothing)
{
    attachIconRecord();
    insert("C:\t999 KB free  (HPFS)");
    OWNERITEM item{};
    item.hwnd = list_;
    item.hps = WinGetPS(list_);
    // fsState differing from fsStateOld marks a change of selection only. The list draws that
    // change itself.
    item.fsState = TRUE;
    item.fsStateOld = FALSE;
    // A marked current position: drawing any text would move it, so finding it unchanged shows
    // nothing was drawn.
    POINTL before = {123, 45};
    GpiSetCurrentPosition(item.hps, &before);

    EXPECT_EQ(DrawListItem(&item, FALSE), FALSE) << "the draw flag comes back";
    EXPECT_EQ(DrawListItem(&item, TRUE), TRUE);

    POINTL after{};
    GpiQueryCurrentPosition(item.hps, &after);
    WinReleasePS(item.hps);
    EXPECT_EQ(after.x, 123);
    EXPECT_EQ(after.y, 45);
}

} // namespace
