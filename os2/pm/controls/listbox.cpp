/*
 * The window procedure of a single-selection list box keeps its items, selection, first visible
 * row, shared row height and horizontal offset in a ListState that create attaches to the window
 * with setControlState. Every geometry question goes through layoutOf, which rebuilds the layout
 * from the window rectangle, the style, the item count and the row height, so a change to any of
 * these counts from the next call. Mouse clicks, keys and LM_ messages change the state through
 * select, scroll, insertItem and the like. They then either redraw the changed rows at once or
 * invalidate the window for paint. Owner-drawn lists ask the owner for sizes with WM_MEASUREITEM
 * and for each row with WM_DRAWITEM.
 */
#include "pm/controls/listbox.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "gpi/fonts.h"
#include "pm/control_state.h"
#include "pm/controls/draw_text.h"
#include "pm/controls/look.h"

namespace os2::pm::controls {

namespace {

constexpr ULONG kUnsupportedStyles = LS_MULTIPLESEL | 0x0010; // LS_EXTENDEDSEL
constexpr LONG kTextMargin = 2;

// One entry of the list; width is either the measured text plus both margins or the second half of
// the owner's WM_MEASUREITEM reply.
struct Item {
    std::string text;
    ULONG handle = 0;
    LONG width = 0; // measured, for the horizontal scroll range
};

// selected is an index into items or LIT_NONE, and top is the index of the first row drawn at the
// top of the interior.
struct ListState {
    std::vector<Item> items;
    LONG selected = LIT_NONE;
    LONG top = 0;
    // One height for every row; several functions divide by it, and setItemHeight and measure only
    // ever store a positive value.
    LONG itemHeight = 1;
    LONG scrollX = 0;

    LONG count() const { return static_cast<LONG>(items.size()); }
    bool valid(LONG index) const { return index >= 0 && index < count(); }
    // Recomputed over all items on every call; 0 for an empty list, which gives a horizontal range
    // of nothing to scroll.
    LONG widest() const
    {
        LONG widest = 0;
        for (const Item &item : items)
            widest = std::max(widest, item.width);
        return widest;
    }
};

// Full repaints the row from scratch; HighlightChange only flips its emphasis, in a row that is
// already drawn.
enum class Draw { Full, HighlightChange };
enum class Reveal { No, Yes };

// Item indexes travel as signed 16-bit values in the low half of mp1.
LONG indexFrom(MPARAM mp)
{
    // The cast keeps the sign, so 0xFFFF arrives as -1 and the negative LIT_ constants compare as
    // intended.
    return static_cast<SHORT>(SHORT1FROMMP(mp));
}

ULONG styleOf(HWND hwnd)
{
    return WinQueryWindowULong(hwnd, QWL_STYLE);
}

void notifyOwner(HWND hwnd, USHORT code)
{
    // mp1 carries the control's id in its low half and the notification code in its high half, and
    // mp2 carries the list's own handle; the owner handles it before this returns.
    WinSendMsg(WinQueryWindow(hwnd, QW_OWNER), WM_CONTROL,
               MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), code), MPFROMHWND(hwnd));
}

void invalidate(HWND hwnd)
{
    // A null rectangle invalidates the whole window, and FALSE leaves child windows out.
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

ListLayout layoutOf(HWND hwnd, const ListState &state)
{
    RECTL window{};
    WinQueryWindowRect(hwnd, &window);
    return listLayout(window, styleOf(hwnd), state.count(), state.itemHeight);
}

LONG interiorWidth(const ListLayout &layout)
{
    // Clamped at 0 so that a window narrower than its edges and bars gives no negative widths or
    // ranges.
    return std::max<LONG>(0, layout.interior.xRight - layout.interior.xLeft);
}

// Rows that are wholly in view; never less than one, so that scrolling by
// a page always moves.
LONG rowsInView(const ListLayout &layout, const ListState &state)
{
    // Example: an interior 100 pixels high with rows of 16 holds 6 whole rows (96 pixels); the
    // partly shown seventh row does not count.
    return std::max<LONG>(1, (layout.interior.yTop - layout.interior.yBottom) / state.itemHeight);
}

ScrollRange verticalRange(const ListLayout &layout, const ListState &state)
{
    // Counted in rows: the first row shown, the rows in view and all rows.
    return {state.top, rowsInView(layout, state), state.count()};
}

ScrollRange horizontalRange(const ListLayout &layout, const ListState &state)
{
    // Counted in pixels: the offset, the interior width and the widest item.
    return {state.scrollX, interiorWidth(layout), state.widest()};
}

// Keeps the first row and the horizontal offset inside their ranges.
void clampScrolling(const ListLayout &layout, ListState &state)
{
    // Example: with 10 items and 6 rows in view, top may be 0 to 4, so the last page stays full;
    // with fewer items than rows, top is always 0.
    state.top = std::clamp<LONG>(state.top, 0,
                                 std::max<LONG>(0, state.count() - rowsInView(layout, state)));
    state.scrollX = std::clamp<LONG>(state.scrollX, 0,
                                     std::max<LONG>(0, state.widest() - interiorWidth(layout)));
}

// The whole row of an item, as wide as the widest item, shifted by the
// horizontal scrolling; only its part inside the interior is shown.
RECTL itemRect(const ListLayout &layout, const ListState &state, LONG index)
{
    // Rows before top come out above the interior and are clipped. Example: yTop 200, itemHeight
    // 16, top 3, index 5 gives a row from 152 up to 168.
    const LONG top = layout.interior.yTop - (index - state.top) * state.itemHeight;
    const LONG left = layout.interior.xLeft - state.scrollX;
    // At least as wide as the interior, so the inverted selection spans the whole visible row even
    // when the text is short.
    return {left, top - state.itemHeight,
            left + std::max(state.widest(), interiorWidth(layout)), top};
}

void drawItemText(HPS hps, HWND hwnd, const RECTL &row, const std::string &text)
{
    look::useRgbColors(hps);
    // Starts the text one scaled margin in, matching the two margins that measure adds to the
    // width.
    RECTL textRect{row.xLeft + look::px(kTextMargin), row.yBottom, row.xRight, row.yTop};
    WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &textRect,
                static_cast<LONG>(WinIsWindowEnabled(hwnd) ? look::kText : look::kDisabledText),
                static_cast<LONG>(look::kWindow), DT_LEFT | DT_VCENTER);
}

// Draws one row in hps: a full draw paints the row in its current state, a
// highlight change only switches its emphasis. The owner draws first when
// the list is owner-drawn; what it leaves is done here, and the selection
// shows as the row inverted unless the owner drew the emphasis itself and
// cleared both states.
void drawItem(HWND hwnd, HPS hps, ListState &state, const ListLayout &layout, LONG index,
              Draw draw)
{
    if (!state.valid(index))
        return;
    const RECTL row = itemRect(layout, state, index);
    const RECTL visible = intersectRect(row, layout.interior);
    if (isEmptyRect(visible))
        return;
    look::ClipToRect clip(hps, visible);
    // Kept as 0 or 1 so that it can go straight into OWNERITEM's state fields.
    const ULONG selected = index == state.selected;
    if (draw == Draw::Full)
        look::fillRect(hps, visible, look::kWindow);
    if (styleOf(hwnd) & LS_OWNERDRAW) {
        OWNERITEM item{};
        item.hwnd = hwnd;
        item.hps = hps;
        item.fsState = selected;
        // In a full draw both states are equal. In a highlight change the old state is the
        // opposite of the new one, so the owner can tell which way the emphasis moved.
        item.fsStateOld = draw == Draw::Full ? selected : !selected;
        item.rclItem = row;
        item.idItem = index;
        item.hItem = state.items[index].handle;
        // The owner gets the default colour table, with black text (dark grey when disabled) on
        // white, whatever the list set up before.
        look::useDefaultColors(hps);
        GpiSetColor(hps, WinIsWindowEnabled(hwnd) ? CLR_BLACK : CLR_DARKGRAY);
        GpiSetBackColor(hps, CLR_WHITE);
        const bool drawn = LONGFROMMR(WinSendMsg(WinQueryWindow(hwnd, QW_OWNER), WM_DRAWITEM,
                                                 MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)),
                                                 MPFROMP(&item))) != 0;
        if (drawn) {
            // If the owner cleared both states, it drew the emphasis itself. Otherwise the row is
            // inverted, which turns the emphasis on or off because inversion toggles the row. In a
            // full draw of an unselected row both states are 0 and nothing is inverted.
            if (item.fsState || item.fsStateOld)
                WinInvertRect(hps, &visible);
            return;
        }
        if (!state.valid(index)) // the owner changed the list meanwhile
            return;
        // The owner left the row to the list, so a highlight change needs the row cleared first;
        // otherwise the new text would go over the old inverted pixels.
        if (draw == Draw::HighlightChange)
            look::fillRect(hps, visible, look::kWindow);
    }
    drawItemText(hps, hwnd, row, state.items[index].text);
    // Inversion toggles pixels, so it has to come after the text is drawn on a cleared row.
    if (selected)
        WinInvertRect(hps, &visible);
}

// A selection change is drawn at once, as PM does, unless nothing of the
// list can be seen now (hidden, or its updating switched off).
void drawHighlightChange(HWND hwnd, ListState &state, LONG index)
{
    // This also skips LIT_NONE, so deselecting or selecting with nothing before only draws the row
    // that has a selection.
    if (!state.valid(index) || !WinIsWindowVisible(hwnd))
        return;
    // Takes a space outside WM_PAINT for just this row and releases it right after.
    const HPS hps = WinGetPS(hwnd);
    if (hps == NULLHANDLE)
        return;
    drawItem(hwnd, hps, state, layoutOf(hwnd, state), index, Draw::HighlightChange);
    WinReleasePS(hps);
}

// Example with 6 rows in view and top 4: index 2 gives a top of 2, index 12 gives 7 (rows 7 to
// 12), and index 7 leaves top unchanged. Returns whether top moved; the result is not clamped
// here.
bool scrollIntoView(const ListLayout &layout, ListState &state, LONG index)
{
    const LONG rows = rowsInView(layout, state);
    const LONG top = index < state.top ? index : index >= state.top + rows ? index - rows + 1
                                                                           : state.top;
    if (top == state.top)
        return false;
    state.top = top;
    return true;
}

// Every change of the selection is drawn and reported, LM_SELECTITEM's too.
void select(HWND hwnd, ListState &state, LONG index, Reveal reveal)
{
    // Selecting the current entry again neither redraws nor notifies the owner, so repeated clicks
    // on one row send LN_SELECT once.
    if (index == state.selected)
        return;
    const LONG previous = state.selected;
    state.selected = index;
    // A scroll moves every row, so the whole window is repainted; otherwise only the old and the
    // new rows are redrawn, right away.
    if (reveal == Reveal::Yes && scrollIntoView(layoutOf(hwnd, state), state, index)) {
        invalidate(hwnd);
    } else {
        drawHighlightChange(hwnd, state, previous);
        drawHighlightChange(hwnd, state, index);
    }
    // Sent after the drawing, and also when the selection is cleared to LIT_NONE.
    notifyOwner(hwnd, LN_SELECT);
}

// A plain list measures text in the system font. An owner-drawn list takes the row height from the
// low half of the owner's reply and the width from the high half. Only a positive height is
// stored, and it applies to every row.
void measure(HWND hwnd, ListState &state, LONG index)
{
    if (!(styleOf(hwnd) & LS_OWNERDRAW)) {
        const std::string &text = state.items[index].text;
        state.items[index].width =
            gpi::systemTextWidth(text.c_str(), static_cast<LONG>(text.size())) + 2 * look::px(kTextMargin);
        return;
    }
    const MRESULT reply =
        WinSendMsg(WinQueryWindow(hwnd, QW_OWNER), WM_MEASUREITEM,
                   MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)), MPFROMLONG(index));
    if (SHORT1FROMMR(reply) > 0)
        state.itemHeight = SHORT1FROMMR(reply);
    // The check matters because create measures index 0 before any item exists; then only the
    // height is kept.
    if (state.valid(index))
        state.items[index].width = SHORT2FROMMR(reply);
}

void scroll(HWND hwnd, ListState &state, LONG rows, LONG pixels)
{
    // Adds first and clamps after, so a page step past either end stops at the first or last full
    // page.
    state.top += rows;
    state.scrollX += pixels;
    clampScrolling(layoutOf(hwnd, state), state);
    invalidate(hwnd);
}

// Tries the vertical bar first and falls through to the horizontal one when the point is on no
// part of it. Horizontal lines move by the average character width, and horizontal pages move by
// the interior width.
void scrollByBar(HWND hwnd, ListState &state, const ListLayout &layout, POINTL point)
{
    const LONG rows = rowsInView(layout, state);
    switch (scrollActionAt(layout.verticalBar, Orientation::Vertical, verticalRange(layout, state),
                           point)) {
    case ScrollAction::LineBack: return scroll(hwnd, state, -1, 0);
    case ScrollAction::LineForward: return scroll(hwnd, state, 1, 0);
    case ScrollAction::PageBack: return scroll(hwnd, state, -rows, 0);
    case ScrollAction::PageForward: return scroll(hwnd, state, rows, 0);
    case ScrollAction::None: break;
    }
    const LONG column = gpi::systemFontMetrics().lAveCharWidth;
    const LONG page = interiorWidth(layout);
    switch (scrollActionAt(layout.horizontalBar, Orientation::Horizontal,
                           horizontalRange(layout, state), point)) {
    case ScrollAction::LineBack: return scroll(hwnd, state, 0, -column);
    case ScrollAction::LineForward: return scroll(hwnd, state, 0, column);
    case ScrollAction::PageBack: return scroll(hwnd, state, 0, -page);
    case ScrollAction::PageForward: return scroll(hwnd, state, 0, page);
    case ScrollAction::None: break;
    }
}

LONG itemAt(const ListLayout &layout, const ListState &state, POINTL point)
{
    if (!containsPoint(layout.interior, point))
        return LIT_NONE;
    // The interior is inclusive-exclusive, so yTop - 1 is the top pixel row. Example: yTop 200 and
    // itemHeight 16 put y 184 in the first row shown and y 183 in the next. Points below the last
    // item give LIT_NONE.
    const LONG index = state.top + (layout.interior.yTop - 1 - point.y) / state.itemHeight;
    return state.valid(index) ? index : LIT_NONE;
}

void click(HWND hwnd, ListState &state, POINTL point)
{
    // Takes the focus on any click, including on a scroll bar or on the empty area below the
    // items.
    WinSetFocus(HWND_DESKTOP, hwnd);
    const ListLayout layout = layoutOf(hwnd, state);
    const LONG index = itemAt(layout, state, point);
    if (index != LIT_NONE)
        select(hwnd, state, index, Reveal::No);
    else
        scrollByBar(hwnd, state, layout, point);
}

void doubleClick(HWND hwnd, ListState &state, POINTL point)
{
    // The first click of the pair has usually selected the row already, so select does nothing and
    // only LN_ENTER reaches the owner.
    const LONG index = itemAt(layoutOf(hwnd, state), state, point);
    if (index == LIT_NONE)
        return click(hwnd, state, point); // a second click on a scroll bar scrolls again
    select(hwnd, state, index, Reveal::No);
    notifyOwner(hwnd, LN_ENTER);
}

// The entry after the selected one (round the end) whose text begins with
// the character, in either case; LIT_NONE when none does.
LONG entryStartingWith(const ListState &state, char typed)
{
    // The comparison uses std::toupper on unsigned char, so it depends on the C locale's case
    // rules.
    const int wanted = std::toupper(static_cast<unsigned char>(typed));
    for (LONG step = 1; step <= state.count(); ++step) {
        // Starts after the selection, and a negative selection counts as -1 so the search starts
        // at 0. Example: with 5 items and 3 selected, the steps visit 4, 0, 1, 2 and then 3 itself
        // last. Typing the same letter again therefore cycles through the matches, and an empty
        // list never enters the loop.
        const LONG index = (std::max<LONG>(state.selected, -1) + step) % state.count();
        const std::string &text = state.items[index].text;
        if (!text.empty() && std::toupper(static_cast<unsigned char>(text[0])) == wanted)
            return index;
    }
    return LIT_NONE;
}

// A typed character selects the next entry that begins with it, as a
// user who knows the list's first letters expects.
bool typedCharacter(HWND hwnd, ListState &state, char typed)
{
    const LONG index = entryStartingWith(state, typed);
    if (index != LIT_NONE)
        select(hwnd, state, index, Reveal::Yes);
    // False when nothing matches, so handle passes the WM_CHAR on to WinDefWindowProc.
    return index != LIT_NONE;
}

bool key(HWND hwnd, ListState &state, MPARAM mp1, MPARAM mp2)
{
    // mp1's low half holds the KC_ flags; mp2's low half holds the character and its high half the
    // virtual key.
    const USHORT flags = SHORT1FROMMP(mp1);
    const char typed = static_cast<char>(SHORT1FROMMP(mp2));
    // Only printable characters above space search; space, control characters and virtual keys go
    // on to the checks below.
    if ((flags & KC_CHAR) && !(flags & KC_VIRTUALKEY) && static_cast<unsigned char>(typed) > ' ')
        return typedCharacter(hwnd, state, typed);
    if (!(flags & KC_VIRTUALKEY))
        return false;
    const USHORT virtualKey = SHORT2FROMMP(mp2);
    const bool handled = virtualKey == VK_UP || virtualKey == VK_DOWN ||
                         virtualKey == VK_ENTER || virtualKey == VK_NEWLINE;
    // Key-up of the four keys is consumed without action, and any other key returns false for the
    // default procedure.
    if (!handled || (flags & KC_KEYUP))
        return handled;
    if (virtualKey == VK_ENTER || virtualKey == VK_NEWLINE) {
        // Nothing chosen, nothing to confirm: the owner would take the
        // notification for a choice of no entry.
        if (state.selected != LIT_NONE)
            notifyOwner(hwnd, LN_ENTER);
        return true;
    }
    // With no items the arrow keys are still consumed, and nothing is selected.
    if (state.count() == 0)
        return true;
    // With nothing selected, an arrow selects the first row shown. Otherwise it moves one entry,
    // clamped at the ends, so Down on the last entry selects it again and select does nothing.
    LONG index = state.top;
    if (state.selected != LIT_NONE)
        index = std::clamp<LONG>(state.selected + (virtualKey == VK_DOWN ? 1 : -1), 0,
                                 state.count() - 1);
    select(hwnd, state, index, Reveal::Yes);
    return true;
}

void paint(HWND hwnd, ListState &state)
{
    look::Painting painting(hwnd);
    const ListLayout layout = layoutOf(hwnd, state);
    // Clamps first, so a resize or deletion since the last paint never leaves a blank area below
    // the last item while rows above are scrolled away.
    clampScrolling(layout, state);
    drawListFrame(painting.hps(), painting.window(), layout, verticalRange(layout, state),
                  horizontalRange(layout, state));
    // Stops at the first row whose top lies at or below the interior's bottom; a partly shown last
    // row is drawn and clipped in drawItem.
    for (LONG index = state.top; index < state.count(); ++index) {
        if (itemRect(layout, state, index).yTop <= layout.interior.yBottom)
            break;
        drawItem(hwnd, painting.hps(), state, layout, index, Draw::Full);
    }
}

MRESULT create(HWND hwnd, MPARAM) // a list box has no control data
{
    if (styleOf(hwnd) & kUnsupportedStyles) {
        diagnostic("WC_LISTBOX: only single selection is supported");
        return MRFROMLONG(TRUE); // refuses the creation
    }
    // The state is shared with setControlState, which keeps it for the window's later messages.
    auto state = std::make_shared<ListState>();
    // The row height stays the height of a text line until the owner or LM_SETITEMHEIGHT changes
    // it.
    state->itemHeight = textLineHeight();
    setControlState(hwnd, state);
    // Index 0 does not exist yet, so this call only asks the owner for the row height.
    if (styleOf(hwnd) & LS_OWNERDRAW)
        measure(hwnd, *state, 0);
    return MRFROMLONG(FALSE);
}

MRESULT insertItem(HWND hwnd, ListState &state, LONG position, const char *text)
{
    if (position == LIT_SORTASCENDING || position == LIT_SORTDESCENDING) {
        diagnostic("WC_LISTBOX: sorted insertion is not supported");
        return MRFROMLONG(LIT_ERROR);
    }
    // Any negative position other than LIT_END is refused. LIT_END and positions past the end both
    // append; for example, position 10 in a list of 3 inserts at 3.
    if (position < LIT_END)
        return MRFROMLONG(LIT_ERROR);
    const LONG index = position == LIT_END ? state.count() : std::min(position, state.count());
    state.items.insert(state.items.begin() + index, Item{text ? text : "", 0, 0});
    // The selection follows its item. Example: with 2 selected, an insertion at 2 moves the
    // selection to 3.
    if (state.selected >= index)
        ++state.selected;
    // For an owner-drawn list this can also change the height of every row.
    measure(hwnd, state, index);
    invalidate(hwnd);
    return MRFROMLONG(index);
}

MRESULT deleteItem(HWND hwnd, ListState &state, LONG index)
{
    if (!state.valid(index))
        return MRFROMLONG(LIT_ERROR);
    state.items.erase(state.items.begin() + index);
    // A deleted selection is cleared without an LN_SELECT notification.
    if (state.selected == index)
        state.selected = LIT_NONE;
    else if (state.selected > index)
        --state.selected;
    // With fewer items or a narrower widest item, top and scrollX may now be past their ranges.
    clampScrolling(layoutOf(hwnd, state), state);
    invalidate(hwnd);
    // Returns the number of items that remain.
    return MRFROMLONG(state.count());
}

MRESULT queryItemText(const ListState &state, MPARAM mp1, char *buffer)
{
    const LONG index = indexFrom(mp1);
    // The capacity includes the terminating zero. Example: "Hello" with a capacity of 4 copies
    // "Hel" and returns 3.
    const LONG capacity = SHORT2FROMMP(mp1);
    if (buffer == nullptr || capacity <= 0)
        return MRFROMLONG(0);
    // The buffer is emptied first, so an invalid index still leaves a terminated string.
    buffer[0] = '\0';
    if (!state.valid(index))
        return MRFROMLONG(0);
    const std::string &text = state.items[index].text;
    const LONG length = std::min<LONG>(static_cast<LONG>(text.size()), capacity - 1);
    std::memcpy(buffer, text.data(), static_cast<size_t>(length));
    buffer[length] = '\0';
    return MRFROMLONG(length);
}

MRESULT setItemText(HWND hwnd, ListState &state, LONG index, const char *text)
{
    if (!state.valid(index))
        return MRFROMLONG(FALSE);
    // A null text is stored as an empty string.
    state.items[index].text = text ? text : "";
    measure(hwnd, state, index);
    invalidate(hwnd);
    return MRFROMLONG(TRUE);
}

MRESULT selectItem(HWND hwnd, ListState &state, LONG index, bool selecting)
{
    // LIT_NONE with deselection clears whatever is selected.
    if (index == LIT_NONE && !selecting) {
        select(hwnd, state, LIT_NONE, Reveal::No);
        return MRFROMLONG(TRUE);
    }
    if (!state.valid(index))
        return MRFROMLONG(FALSE);
    // Deselecting an entry that is not the selected one changes nothing but still returns TRUE.
    if (selecting)
        select(hwnd, state, index, Reveal::No);
    else if (state.selected == index)
        select(hwnd, state, LIT_NONE, Reveal::No);
    return MRFROMLONG(TRUE);
}

MRESULT querySelection(const ListState &state, LONG after)
{
    // There is at most one selection, so it is returned only when it lies after the given index.
    // Example: with 4 selected, asking after 2 gives 4 and asking after 4 gives LIT_NONE.
    // LIT_FIRST returns the selection, which may be LIT_NONE.
    if (after == LIT_FIRST || state.selected > after)
        return MRFROMLONG(state.selected);
    return MRFROMLONG(LIT_NONE);
}

MRESULT setTopIndex(HWND hwnd, ListState &state, LONG index)
{
    if (!state.valid(index))
        return MRFROMLONG(FALSE);
    const LONG before = state.top;
    state.top = index;
    // After clamping, a top index within the last page becomes the first row of that page; the
    // window is repainted only if top really moved.
    clampScrolling(layoutOf(hwnd, state), state);
    if (state.top != before)
        invalidate(hwnd);
    return MRFROMLONG(TRUE);
}

// The part of a row in view, for the UI automation to click where a user
// would; only a row that is wholly in view counts as shown.
MRESULT queryItemRect(HWND hwnd, const ListState &state, LONG index, RECTL *row)
{
    if (!state.valid(index) || row == nullptr)
        return MRFROMLONG(FALSE);
    const ListLayout layout = layoutOf(hwnd, state);
    const RECTL whole = itemRect(layout, state, index);
    *row = intersectRect(whole, layout.interior);
    // Only the vertical extent decides this; rows cut off at the sides still count. The clipped
    // rectangle is written even when FALSE is returned.
    return MRFROMLONG(row->yBottom == whole.yBottom && row->yTop == whole.yTop &&
                      !isEmptyRect(*row));
}

MRESULT setItemHeight(HWND hwnd, ListState &state, LONG height)
{
    if (height <= 0)
        return MRFROMLONG(FALSE);
    // The same height again leaves the list untouched.
    if (height != state.itemHeight) {
        state.itemHeight = height;
        clampScrolling(layoutOf(hwnd, state), state);
        invalidate(hwnd);
    }
    return MRFROMLONG(TRUE);
}

} // namespace

// The horizontal bar is taken from the bottom first. The vertical bar appears only when the rows
// overflow the height that remains; for example, 10 rows of 16 (160 pixels) in 150 pixels get one.
// The vertical bar starts above the horizontal bar, and the corner between the two bars is left
// outside both.
ListLayout listLayout(const RECTL &window, ULONG style, LONG itemCount, LONG itemHeight)
{
    ListLayout layout{};
    const RECTL inside = insetRect(window, look::px(look::kEdgeWidth));
    layout.interior = inside;
    if (style & LS_HORZSCROLL) {
        layout.horizontalBar = {inside.xLeft, inside.yBottom, inside.xRight,
                                inside.yBottom + look::px(kScrollBarSize)};
        layout.interior.yBottom = layout.horizontalBar.yTop;
    }
    if (itemCount * itemHeight > layout.interior.yTop - layout.interior.yBottom) {
        layout.verticalBar = {inside.xRight - look::px(kScrollBarSize), layout.interior.yBottom,
                              inside.xRight, inside.yTop};
        layout.interior.xRight = layout.verticalBar.xLeft;
        if (style & LS_HORZSCROLL)
            layout.horizontalBar.xRight = layout.verticalBar.xLeft;
    }
    return layout;
}

void drawListFrame(HPS hps, const RECTL &window, const ListLayout &layout,
                   const ScrollRange &vertical, const ScrollRange &horizontal)
{
    look::useRgbColors(hps);
    const RECTL inside = look::drawEdge(hps, window, look::Edge::Sunken);
    look::fillRect(hps, inside, look::kFace); // the corner between two scroll bars
    // Painted after the face, so the face shows only where no bar or interior covers it.
    look::fillRect(hps, layout.interior, look::kWindow);
    if (!isEmptyRect(layout.verticalBar))
        drawScrollBar(hps, layout.verticalBar, Orientation::Vertical, vertical);
    if (!isEmptyRect(layout.horizontalBar))
        drawScrollBar(hps, layout.horizontalBar, Orientation::Horizontal, horizontal);
}

namespace {

// Handles every message other than creation and painting. Mouse messages return TRUE even while
// disabled, so they do not reach the default procedure.
MRESULT handle(HWND hwnd, ListState &state, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_SIZE:
        clampScrolling(layoutOf(hwnd, state), state);
        invalidate(hwnd);
        return MRFROMLONG(0);
    case WM_ENABLE:
        invalidate(hwnd);
        return MRFROMLONG(0);
    case WM_BUTTON1DOWN:
        if (WinIsWindowEnabled(hwnd))
            click(hwnd, state, look::pointFromMP(mp1));
        return MRFROMLONG(TRUE);
    case WM_BUTTON1DBLCLK:
        if (WinIsWindowEnabled(hwnd))
            doubleClick(hwnd, state, look::pointFromMP(mp1));
        return MRFROMLONG(TRUE);
    case WM_CHAR:
        if (WinIsWindowEnabled(hwnd) && key(hwnd, state, mp1, mp2))
            return MRFROMLONG(TRUE);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case LM_QUERYITEMCOUNT:
        return MRFROMLONG(state.count());
    case LM_INSERTITEM:
        return insertItem(hwnd, state, indexFrom(mp1), static_cast<const char *>(PVOIDFROMMP(mp2)));
    case LM_DELETEITEM:
        return deleteItem(hwnd, state, indexFrom(mp1));
    case LM_DELETEALL:
        // No notification is sent, and the row height is kept.
        state.items.clear();
        state.selected = LIT_NONE;
        state.top = 0;
        state.scrollX = 0;
        invalidate(hwnd);
        return MRFROMLONG(TRUE);
    case LM_SELECTITEM:
        return selectItem(hwnd, state, indexFrom(mp1), LONGFROMMP(mp2) != FALSE);
    case LM_QUERYSELECTION:
        return querySelection(state, indexFrom(mp1));
    case LM_QUERYITEMTEXT:
        return queryItemText(state, mp1, static_cast<char *>(PVOIDFROMMP(mp2)));
    case LM_QUERYITEMTEXTLENGTH: {
        const LONG index = indexFrom(mp1);
        // The length excludes the terminating zero.
        return MRFROMLONG(state.valid(index) ? static_cast<LONG>(state.items[index].text.size())
                                              : LIT_ERROR);
    }
    case LM_SETITEMTEXT:
        return setItemText(hwnd, state, indexFrom(mp1), static_cast<const char *>(PVOIDFROMMP(mp2)));
    case LM_SETITEMHANDLE: {
        const LONG index = indexFrom(mp1);
        if (!state.valid(index))
            return MRFROMLONG(FALSE);
        state.items[index].handle = ULONGFROMMP(mp2);
        return MRFROMLONG(TRUE);
    }
    case LM_QUERYITEMHANDLE: {
        const LONG index = indexFrom(mp1);
        // An invalid index gives 0, the same as a stored handle of 0.
        return MRFROMLONG(state.valid(index) ? state.items[index].handle : 0);
    }
    case LM_SETITEMHEIGHT:
        // The height comes from the whole of mp1, unlike the indexes, which take only its low
        // half.
        return setItemHeight(hwnd, state, LONGFROMMP(mp1));
    case LM_SETTOPINDEX:
        return setTopIndex(hwnd, state, indexFrom(mp1));
    case LM_QUERYTOPINDEX:
        // With no items, top is 0 but LIT_NONE is reported.
        return MRFROMLONG(state.count() == 0 ? LIT_NONE : state.top);
    case kListBoxQueryItemRect:
        return queryItemRect(hwnd, state, LONGFROMMP(mp1), static_cast<RECTL *>(PVOIDFROMMP(mp2)));
    case LM_SEARCHSTRING:
        diagnostic("WC_LISTBOX: LM_SEARCHSTRING is not supported");
        return MRFROMLONG(LIT_ERROR);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}


} // namespace

MRESULT EXPENTRY listBoxWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return statefulControlProc<ListState, create, paint, handle>(hwnd, msg, mp1, mp2);
}

} // namespace os2::pm::controls
