/*
 * Tests the list box as a real window owned by ControlOwner. It covers item storage and handles,
 * WM_MEASUREITEM and WM_DRAWITEM exchanges, selection by mouse, keys and typed characters, the
 * notifications that follow, emphasis painting, deferred updating and scrolling in both
 * directions. The fixture answers each measurement with 18 pixels of height and itemWidth + 10 *
 * index of width, so a test sets itemWidth before creating a list. Rows are found from
 * kInteriorTop in the list's own coordinates, and drawing is checked through owner events and
 * pixels read back from the owner's surface.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_windows.h"
#include "pm/control_state.h"
#include "pm/controls/look.h"
#include "pm/controls/scroll_bar.h"

namespace os2::test {
namespace {

using pm::controls::kScrollBarSize;
namespace look = pm::controls::look;

constexpr ULONG kListId = 301;
// 310 - 10 = 300 wide, 184 - 40 = 144 high.
constexpr RECTL kListRect{10, 40, 310, 184}; // 300 x 144, the drive list's size
constexpr LONG kItemHeight = 18;
// The interior's top in list coordinates: the list's height less the edge.
constexpr LONG kInteriorTop = 144 - look::kEdgeWidth;

class ListBoxWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.measureItem = [this](ULONG, LONG index) {
            // Height in the low short, width in the high short. With itemWidth 100, item 2
            // measures 120.
            return MRFROM2SHORT(kItemHeight, itemWidth + 10 * index);
        };
    }

    HWND createList(ULONG style = LS_OWNERDRAW | LS_HORZSCROLL)
    {
        return owner.createControl(WC_LISTBOX, nullptr, WS_VISIBLE | WS_TABSTOP | style,
                                   kListRect, kListId);
    }

    LONG insert(HWND list, const char *text, LONG position = LIT_END)
    {
        // The answer is the index the new item got. LIT_END appends.
        return LONGFROMMR(WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(position), MPFROMP(text)));
    }

    std::string itemText(HWND list, LONG index, USHORT capacity = 100)
    {
        std::vector<char> buffer(capacity + 1, '#');
        const LONG length = LONGFROMMR(
            WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(index, capacity), MPFROMP(buffer.data())));
        // The returned length must match the string actually written.
        EXPECT_EQ(std::string(buffer.data()).size(), static_cast<size_t>(length));
        return buffer.data();
    }

    LONG selection(HWND list)
    {
        // LIT_FIRST asks for the first selected item. The answer is LIT_NONE while nothing is
        // selected.
        return LONGFROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
    }

    std::vector<Event> notifications() const { return owner.messages(WM_CONTROL); }

    // The notifications a list sends its owner with the codes given: mp1
    // holds the list's id and the code, mp2 the list.
    static std::vector<ExpectedMessage> notified(HWND list, std::initializer_list<USHORT> codes)
    {
        std::vector<ExpectedMessage> expected;
        for (USHORT code : codes)
            expected.push_back({WM_CONTROL, kSent, MPFROM2SHORT(kListId, code), MPFROMHWND(list)});
        return expected;
    }

    // The middle of row n of the list, in the list's coordinates.
    static POINTL rowCentre(LONG row)
    {
        // Row n's centre is kInteriorTop - 18n - 9, so row 1 is at kInteriorTop - 27. x = 40 lies
        // inside the rows, left of any scroll bar.
        return {40, kInteriorTop - row * kItemHeight - kItemHeight / 2};
    }

    ControlOwner owner;
    LONG itemWidth = 100;
};

TEST_F(ListBoxWindow, InsertedItemsKeepTheirTextsAndHandles)
{
    const HWND list = createList();
    EXPECT_EQ(insert(list, "C:\t1,234 KB free  (EXT4)"), 0);
    EXPECT_EQ(insert(list, "E:\tNot Ready"), 1);
    EXPECT_EQ(insert(list, "A:\tNot Ready", 0), 0) << "an index inserts before that item";
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, nullptr, nullptr)), 3);
    EXPECT_EQ(itemText(list, 0), "A:\tNot Ready");
    EXPECT_EQ(itemText(list, 2), "E:\tNot Ready");
    EXPECT_EQ(itemText(list, 1, 3), "C:") << "the text is cut to the buffer, terminator included";
    // "C:\t1,234 KB free  (EXT4)" is 24 characters, the tab counted as one.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(1), nullptr)), 24);
    // Index 7 is past the three items, so an empty string is expected.
    EXPECT_EQ(itemText(list, 7), "") << "no text for an item that does not exist";

    WinSendMsg(list, LM_SETITEMHANDLE, MPFROMSHORT(0), MPFROMLONG(1));
    // -1 is stored and read back as a LONG, so a handle keeps all 32 bits.
    WinSendMsg(list, LM_SETITEMHANDLE, MPFROMSHORT(2), MPFROMLONG(-1));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMSHORT(0), nullptr)), 1);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMSHORT(2), nullptr)), -1);

    WinSendMsg(list, LM_SETITEMTEXT, MPFROMSHORT(2), MPFROMP("E:\t99 KB free  (CDFS)"));
    EXPECT_EQ(itemText(list, 2), "E:\t99 KB free  (CDFS)");
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(0), nullptr)), 2)
        << "deleting answers how many items are left";
    EXPECT_EQ(itemText(list, 0), "C:\t1,234 KB free  (EXT4)");
    WinSendMsg(list, LM_DELETEALL, nullptr, nullptr);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, nullptr, nullptr)), 0);
}

TEST_F(ListBoxWindow, AsksItsOwnerToMeasureWhenCreatedAndForEveryInsertedItem)
{
    const HWND list = createList();
    insert(list, "C:");
    insert(list, "D:");
    const std::vector<OwnerEvent> measured = owner.events(WM_MEASUREITEM);
    // One measurement when the list is created and one for each insert. The first has no item, so
    // only the later two carry an index in mp2.
    ASSERT_EQ(measured.size(), 3u);
    for (const OwnerEvent &event : measured)
        EXPECT_EQ(event.mp1, kListId) << "mp1 names the list";
    EXPECT_EQ(measured[1].mp2, 0u) << "mp2 is the index of the new item";
    EXPECT_EQ(measured[2].mp2, 1u);
}

TEST_F(ListBoxWindow, OwnerDrawingGetsEachRowWithItsHeightIndexAndHandle)
{
    const HWND list = createList();
    for (const char *text : {"A:", "C:", "D:"})
        insert(list, text);
    WinSendMsg(list, LM_SETITEMHANDLE, MPFROMSHORT(1), MPFROMLONG(4));
    WinSendMsg(list, LM_SETITEMHANDLE, MPFROMSHORT(2), MPFROMLONG(-1));
    owner.drawItem = [list](OWNERITEM &item) {
        EXPECT_EQ(item.hwnd, list);
        EXPECT_EQ(item.rclItem.yTop - item.rclItem.yBottom, kItemHeight);
        // Row n's top is kInteriorTop - 18n, so item 2's top is kInteriorTop - 36.
        EXPECT_EQ(item.rclItem.yTop, kInteriorTop - item.idItem * kItemHeight)
            << "rows follow each other from the top";
        EXPECT_EQ(item.rclItem.xLeft, look::kEdgeWidth);
        EXPECT_EQ(item.fsState, item.fsStateOld) << "a full draw";
        EXPECT_FALSE(item.fsState) << "nothing is selected";
        return TRUE;
    };
    ControlOwner::paint(list);

    const std::vector<OwnerEvent> drawn = owner.events(WM_DRAWITEM);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].mp1, kListId);
    // Item 0 never got a handle, so 0 is what it holds.
    EXPECT_EQ(drawn[0].item.hItem, 0u);
    EXPECT_EQ(drawn[1].item.hItem, 4u);
    EXPECT_EQ(static_cast<LONG>(drawn[2].item.hItem), -1);
}

TEST_F(ListBoxWindow, TheOwnersSpaceIsClippedToTheRowInsideTheList)
{
    const HWND list = createList();
    insert(list, "A:");
    insert(list, "C:");
    owner.drawItem = [](OWNERITEM &item) {
        if (item.idItem == 0) {
            GpiSetColor(item.hps, CLR_RED);
            // The box reaches far past the row, so anything red outside row 0 would mean the
            // drawing was not clipped.
            POINTL corner{-1000, -1000};
            GpiMove(item.hps, &corner);
            POINTL opposite{1000, 1000};
            GpiBox(item.hps, DRO_FILL, &opposite, 0, 0);
        }
        return TRUE;
    };
    ControlOwner::paint(list);
    const LONG rowMiddle = rowCentre(0).y;
    EXPECT_EQ(owner.pixel(list, 40, rowMiddle), 0xFF0000u) << "the row takes the owner's drawing";
    EXPECT_EQ(owner.pixel(list, 40, kInteriorTop - kItemHeight - 1), look::kWindow)
        << "the next row does not";
    EXPECT_EQ(owner.pixel(list, 0, rowMiddle), look::kShadow) << "nor does the list's edge";
    // y = kInteriorTop is the edge's inner ring, which must keep its dark shadow.
    EXPECT_EQ(owner.pixel(list, 40, kInteriorTop), look::kDarkShadow);
}

TEST_F(ListBoxWindow, AClickSelectsAnItemAndTellsTheOwner)
{
    const HWND list = createList();
    for (const char *text : {"A:", "C:", "D:"})
        insert(list, text);
    ControlOwner::paint(list);
    // Events are forgotten after the first paint, so only what the clicks cause is counted.
    owner.forgetEvents();

    clickAt(list, rowCentre(1).x, rowCentre(1).y);
    EXPECT_EQ(selection(list), 1);
    EXPECT_TRUE(matchesSequence(notifications(), notified(list, {LN_SELECT})));

    const std::vector<OwnerEvent> drawn = owner.events(WM_DRAWITEM);
    ASSERT_EQ(drawn.size(), 1u) << "only the newly selected row changes";
    EXPECT_EQ(drawn[0].item.idItem, 1);
    EXPECT_TRUE(drawn[0].item.fsState);
    EXPECT_FALSE(drawn[0].item.fsStateOld);

    owner.forgetEvents();
    clickAt(list, rowCentre(2).x, rowCentre(2).y);
    const std::vector<OwnerEvent> changed = owner.events(WM_DRAWITEM);
    ASSERT_EQ(changed.size(), 2u) << "the old and the new selection change their emphasis";
    EXPECT_EQ(changed[0].item.idItem, 1);
    EXPECT_FALSE(changed[0].item.fsState);
    EXPECT_TRUE(changed[0].item.fsStateOld);
    EXPECT_EQ(changed[1].item.idItem, 2);
    EXPECT_TRUE(changed[1].item.fsState);

    owner.forgetEvents();
    // A second click on row 2 sends no notification. Row 5 lies below the third item, and a click
    // there keeps the selection at 2.
    clickAt(list, rowCentre(2).x, rowCentre(2).y);
    EXPECT_TRUE(notifications().empty()) << "clicking the selected item again changes nothing";
    clickAt(list, rowCentre(5).x, rowCentre(5).y);
    EXPECT_EQ(selection(list), 2) << "a click below the last item selects nothing";
}

TEST_F(ListBoxWindow, UpAndDownMoveTheSelectionAndEnterConfirmsIt)
{
    const HWND list = createList();
    for (const char *text : {"A:", "C:", "D:"})
        insert(list, text);
    EXPECT_EQ(selection(list), LIT_NONE);
    pressKey(list, VK_NEWLINE);
    pressKey(list, VK_ENTER);
    EXPECT_TRUE(notifications().empty()) << "Enter with nothing selected confirms nothing";

    pressKey(list, VK_DOWN);
    EXPECT_EQ(selection(list), 0) << "Down with no selection selects the first item";
    pressKey(list, VK_DOWN);
    pressKey(list, VK_DOWN);
    pressKey(list, VK_DOWN);
    EXPECT_EQ(selection(list), 2) << "the selection stops at the last item";
    pressKey(list, VK_UP);
    EXPECT_EQ(selection(list), 1);
    pressKey(list, VK_ENTER);
    // The four Downs select 0, 1 and 2, and the one stopped at the end sends nothing. Up then
    // selects 1, so there are four LN_SELECT before Enter's LN_ENTER.
    EXPECT_TRUE(matchesSequence(notifications(),
                                notified(list, {LN_SELECT, LN_SELECT, LN_SELECT, LN_SELECT, LN_ENTER})));
}

TEST_F(ListBoxWindow, ATypedCharacterSelectsTheNextItemThatBeginsWithIt)
{
    const HWND list = createList();
    for (const char *text : {"A:\tNot Ready", "C:\t100 KB free", "D:\t200 KB free", "d-drive"})
        insert(list, text);
    const auto type = [list](char typed) {
        return LONGFROMMR(WinSendMsg(list, WM_CHAR, MPFROMSHORT(KC_CHAR),
                                     MPFROM2SHORT(static_cast<unsigned char>(typed), 0))) != 0;
    };
    EXPECT_TRUE(type('c'));
    EXPECT_EQ(selection(list), 1) << "in either case";
    EXPECT_TRUE(type('D'));
    EXPECT_EQ(selection(list), 2);
    EXPECT_TRUE(type('d'));
    EXPECT_EQ(selection(list), 3) << "the next one that begins with it";
    EXPECT_TRUE(type('d'));
    // From item 3, the next item beginning with d wraps past the end back to item 2.
    EXPECT_EQ(selection(list), 2) << "round the end";
    EXPECT_FALSE(type('x')) << "a character no item begins with goes on to the owner";
    EXPECT_EQ(selection(list), 2);
    // One LN_SELECT for each of the four moves. The refused 'x' adds none.
    EXPECT_TRUE(matchesSequence(notifications(), notified(list, {LN_SELECT, LN_SELECT, LN_SELECT, LN_SELECT})));
}

TEST_F(ListBoxWindow, ADoubleClickSelectsAndConfirms)
{
    const HWND list = createList();
    insert(list, "A:");
    insert(list, "C:");
    doubleClickAt(list, rowCentre(1).x, rowCentre(1).y);
    EXPECT_EQ(selection(list), 1);
    // The first click selects and the second click changes nothing, so there is only one LN_SELECT
    // before the double click's LN_ENTER.
    EXPECT_TRUE(matchesSequence(notifications(), notified(list, {LN_SELECT, LN_ENTER})));
}

TEST_F(ListBoxWindow, TheSelectedRowIsInvertedUnlessTheOwnerDrewItsEmphasis)
{
    const HWND list = createList();
    insert(list, "A:");
    insert(list, "C:");
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
    // Selecting item 1 after item 0 leaves only item 1 selected, as the later pixel checks show.
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE));
    owner.drawItem = [](OWNERITEM &) { return TRUE; };
    ControlOwner::paint(list);
    // The owner returns TRUE without clearing the states, so the list inverts the selected row:
    // white becomes 0x000000.
    EXPECT_EQ(owner.pixel(list, 200, rowCentre(1).y), 0x000000u) << "white inverted";
    EXPECT_EQ(owner.pixel(list, 200, rowCentre(0).y), look::kWindow);

    clickAt(list, rowCentre(0).x, rowCentre(0).y);
    EXPECT_EQ(owner.pixel(list, 200, rowCentre(0).y), 0x000000u) << "the emphasis moves at once";
    EXPECT_EQ(owner.pixel(list, 200, rowCentre(1).y), look::kWindow);

    owner.drawItem = [](OWNERITEM &item) {
        item.fsState = FALSE;
        item.fsStateOld = FALSE;
        return TRUE;
    };
    // The whole list is invalidated so that every row is drawn again with the new callback.
    WinInvalidateRect(list, nullptr, FALSE);
    ControlOwner::paint(list);
    EXPECT_EQ(owner.pixel(list, 200, rowCentre(0).y), look::kWindow)
        << "an owner that clears both states has drawn the emphasis itself";
}

TEST_F(ListBoxWindow, RowsTheOwnerLeavesAreDrawnAsText)
{
    const HWND list = createList();
    insert(list, "WWWW");
    // FALSE leaves the row to the list, which draws the item's text itself. The scan then looks
    // for a low blue value among the row's pixels.
    owner.drawItem = [](OWNERITEM &) { return FALSE; };
    ControlOwner::paint(list);
    bool ink = false;
    for (LONG y = kInteriorTop - kItemHeight; y < kInteriorTop; ++y)
        for (LONG x = 2; x < 60; ++x)
            ink = ink || (owner.pixel(list, x, y) & 0xFF) < 0x60;
    EXPECT_TRUE(ink) << "dark text on the white row";
}

TEST_F(ListBoxWindow, NothingIsDrawnWhileUpdatingIsSwitchedOff)
{
    const HWND list = createList();
    ControlOwner::paint(list);
    WinEnableWindowUpdate(list, FALSE);
    insert(list, "A:");
    WinSendMsg(list, LM_SETITEMHANDLE, MPFROMSHORT(0), MPFROMLONG(1));
    // While updating is off, neither the insert nor the handle change makes a WM_DRAWITEM.
    EXPECT_TRUE(owner.events(WM_DRAWITEM).empty());
    WinEnableWindowUpdate(list, TRUE);
    ControlOwner::paint(list);
    const std::vector<OwnerEvent> drawn = owner.events(WM_DRAWITEM);
    ASSERT_EQ(drawn.size(), 1u) << "the new entry is drawn once";
    EXPECT_EQ(drawn[0].item.hItem, 1u) << "with the handle it got meanwhile";
}

TEST_F(ListBoxWindow, TheHorizontalScrollBarScrollsByTheWidestMeasuredItem)
{
    // Item 0 then measures 700 wide, far more than the 300-pixel list.
    itemWidth = 700;
    const HWND list = createList();
    insert(list, "C:");
    owner.drawItem = [](OWNERITEM &) { return TRUE; };
    ControlOwner::paint(list);
    ASSERT_FALSE(owner.events(WM_DRAWITEM).empty());
    EXPECT_EQ(owner.events(WM_DRAWITEM)[0].item.rclItem.xRight - look::kEdgeWidth, 700)
        << "a row is as wide as the widest item";

    const LONG barMiddle = look::kEdgeWidth + kScrollBarSize / 2;
    // The horizontal bar lies along the bottom edge, and its right arrow is centred kScrollBarSize
    // / 2 in from the inner right edge.
    const LONG rightArrow = 300 - look::kEdgeWidth - kScrollBarSize / 2;
    clickAt(list, rightArrow, barMiddle);
    owner.forgetEvents();
    ControlOwner::paint(list);
    ASSERT_FALSE(owner.events(WM_DRAWITEM).empty());
    EXPECT_LT(owner.events(WM_DRAWITEM)[0].item.rclItem.xLeft, look::kEdgeWidth)
        << "the row moved to the left";

    for (int page = 0; page < 10; ++page)
        clickAt(list, rightArrow - kScrollBarSize - 2, barMiddle);
    owner.forgetEvents();
    ControlOwner::paint(list);
    ASSERT_FALSE(owner.events(WM_DRAWITEM).empty());
    // With one item there is no vertical bar, so the row's right end stops at the inner right
    // edge.
    EXPECT_EQ(owner.events(WM_DRAWITEM)[0].item.rclItem.xRight, 300 - look::kEdgeWidth)
        << "scrolling stops where the widest item's end is in view";
}

TEST_F(ListBoxWindow, ItemsThatDoNotFitScrollVertically)
{
    const HWND list = createList();
    for (int drive = 0; drive < 12; ++drive)
        insert(list, "X:");
    pressKey(list, VK_DOWN);
    // Twelve rows of 18 do not fit. The first Down selects item 0 and eleven more reach item 11.
    for (int step = 0; step < 11; ++step)
        pressKey(list, VK_DOWN);
    EXPECT_EQ(selection(list), 11);
    const LONG top = LONGFROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, nullptr, nullptr));
    EXPECT_GT(top, 0) << "the selection was scrolled into view";
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(0), nullptr)), TRUE);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, nullptr, nullptr)), 0);
    const LONG barX = 300 - look::kEdgeWidth - kScrollBarSize / 2;
    clickAt(list, barX, kInteriorTop - kScrollBarSize / 2);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, nullptr, nullptr)), 0)
        << "the up arrow stops at the first item";
    // This point is above the horizontal bar, inside the down arrow at the foot of the vertical
    // bar. One line down makes the top index 1.
    clickAt(list, barX, look::kEdgeWidth + kScrollBarSize + kScrollBarSize / 2);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, nullptr, nullptr)), 1);
}

TEST_F(ListBoxWindow, TellsTheAutomationWhereARowInViewIs)
{
    const HWND list = createList();
    for (int drive = 0; drive < 12; ++drive)
        insert(list, "X:");
    RECTL row{};
    // The answer is row 1's rectangle in list coordinates: top kInteriorTop - 18, bottom
    // kInteriorTop - 36, cut at the vertical bar.
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(list, pm::kListBoxQueryItemRect, MPFROMLONG(1), &row)));
    EXPECT_EQ(row.yTop, kInteriorTop - kItemHeight);
    EXPECT_EQ(row.yBottom, kInteriorTop - 2 * kItemHeight);
    EXPECT_EQ(row.xLeft, look::kEdgeWidth);
    EXPECT_EQ(row.xRight, 300 - look::kEdgeWidth - kScrollBarSize) << "only the part in view";
    // Row 6 is only partly in view and row 11 not at all, and both answer FALSE.
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(list, pm::kListBoxQueryItemRect, MPFROMLONG(6), &row)))
        << "a row cut off at the bottom is not shown";
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(list, pm::kListBoxQueryItemRect, MPFROMLONG(11), &row)));
}

} // namespace
} // namespace os2::test
