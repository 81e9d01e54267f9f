/*
 * Builds a word-only picture of the desktop in two passes. Under the window system's lock,
 * textScene walks each visible top-level window, and readControl records its visible static texts,
 * push buttons, first list box and first slider. A slider's text comes from what was last
 * presented on the window. After the lock is released, askControls sends messages to each list and
 * slider for entries, selection and reach. It has an owner-drawn list's owner draw each entry into
 * an offscreen row so its strings can be read.
 */
#include "display/text_scene.h"

#include <algorithm>
#include <memory>

#include "gpi/surface.h"
#include "pm/window_system.h"

namespace os2::display {

namespace {

constexpr ULONG kButtonTypeMask = 0x000F;
constexpr LONG kEntryCapacity = 512;
// The row an owner draws an entry into: wide enough for any entry, high
// enough for any font and icon.
constexpr LONG kRowWidth = 2048;
constexpr LONG kRowHeight = 64;
constexpr uint32_t kPaper = 0xFFFFFF;

bool contains(const RECTL &area, POINTL point)
{
    return point.x >= area.xLeft && point.x < area.xRight && point.y >= area.yBottom &&
           point.y < area.yTop;
}

// The strings drawn inside the control, left to right along each line and
// the lines from the top down.
std::string drawnText(pm::WindowSystem &system, const pm::Window &control,
                      const pm::Window &topLevel)
{
    if (!topLevel.presented)
        return "";
    const POINTL origin = pm::surfaceOrigin(system, control);
    const RECTL area{origin.x, origin.y, origin.x + control.cx, origin.y + control.cy};
    std::vector<gpi::TextRun> runs;
    for (const gpi::TextRun &run : topLevel.presented->texts) {
        // A run belongs to the control when the centre of its cell lies inside the control's
        // rectangle in surface coordinates. The right and top edges count as outside.
        if (contains(area, {(run.cell.xLeft + run.cell.xRight) / 2,
                            (run.cell.yBottom + run.cell.yTop) / 2}))
            runs.push_back(run);
    }
    std::sort(runs.begin(), runs.end(), [](const gpi::TextRun &a, const gpi::TextRun &b) {
        // Y grows upward, so a larger yBottom comes first: lines from the top down, each read left
        // to right.
        return a.cell.yBottom != b.cell.yBottom ? a.cell.yBottom > b.cell.yBottom
                                                : a.cell.xLeft < b.cell.xLeft;
    });
    std::string text;
    for (const gpi::TextRun &run : runs)
        text += (text.empty() ? "" : " ") + run.text;
    return text;
}

void readControl(pm::WindowSystem &system, const pm::Window &control, const pm::Window &topLevel,
                 TextWindow &window)
{
    if (!(control.style & WS_VISIBLE))
        return;
    if (pm::isClass(control, WC_STATIC)) {
        if (!control.text.empty())
            window.texts.push_back(control.text);
    } else if (pm::isClass(control, WC_BUTTON) &&
               (control.style & kButtonTypeMask) == BS_PUSHBUTTON) {
        window.buttons.push_back({control.handle, control.id, control.text,
                                  pm::isEnabledChain(system, control),
                                  (control.style & BS_DEFAULT) != 0});
    } else if (pm::isClass(control, WC_LISTBOX) && !window.list) {
        // Only the first list box and the first slider met are read; their entries, selection and
        // reach are filled in later by askControls.
        window.list = TextList{control.handle, {}, LIT_NONE,
                               (control.style & LS_OWNERDRAW) ? control.owner : NULLHANDLE};
    } else if (pm::isClass(control, WC_SLIDER) && !window.progress) {
        window.progress = TextProgress{control.handle, 0, 0, drawnText(system, control, topLevel)};
    }
}

// What the owner draws for the entry, in a row of a surface of our own
// that nobody sees; empty when it leaves the entry to the list or draws no
// string.
std::string drawnEntry(const TextList &list, LONG index)
{
    // Each entry gets a fresh paper-white surface, so one entry's runs never mix with another's.
    auto row = std::make_shared<gpi::Surface>(kRowWidth, kRowHeight, kPaper);
    const HPS hps =
        gpi::createPresentationSpace(row, {0, 0}, {0, 0, kRowWidth, kRowHeight}, 0x000000, kPaper);
    if (hps == NULLHANDLE)
        return "";
    OWNERITEM item{};
    item.hwnd = list.hwnd;
    item.hps = hps;
    item.rclItem = {0, 0, kRowWidth, kRowHeight};
    item.idItem = index;
    item.hItem = LONGFROMMR(WinSendMsg(list.hwnd, LM_QUERYITEMHANDLE, MPFROMSHORT(index), nullptr));
    // A nonzero reply means the owner drew the entry. Otherwise the runs on the row are ignored
    // and the list's own item text is used.
    const bool drawn =
        LONGFROMMR(WinSendMsg(list.owner, WM_DRAWITEM,
                              MPFROMSHORT(WinQueryWindowUShort(list.hwnd, QWS_ID)), MPFROMP(&item)));
    gpi::destroyPresentationSpace(hps);
    std::vector<gpi::TextRun> runs = drawn ? row->texts : std::vector<gpi::TextRun>{};
    std::sort(runs.begin(), runs.end(), [](const gpi::TextRun &a, const gpi::TextRun &b) {
        return a.cell.xLeft < b.cell.xLeft;
    });
    std::string text;
    for (const gpi::TextRun &run : runs)
        text += (text.empty() ? "" : "\t") + run.text;
    return text;
}

// The list's entries and selection, and the slider's reach, from the
// controls themselves: they belong to other threads, so this runs without
// the lock.
void askControls(TextWindow &window)
{
    if (window.list) {
        const HWND list = window.list->hwnd;
        const LONG count = LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, nullptr, nullptr));
        for (LONG index = 0; index < count; ++index) {
            std::string entry = window.list->owner ? drawnEntry(*window.list, index) : "";
            if (entry.empty()) {
                char text[kEntryCapacity] = "";
                WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof text), MPFROMP(text));
                entry = text;
            }
            window.list->entries.push_back(entry);
        }
        // The low word is the first selected index, or LIT_NONE when nothing is selected; the
        // SHORT cast keeps its sign.
        window.list->selected = static_cast<SHORT>(SHORT1FROMMR(
            WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr)));
    }
    if (window.progress) {
        const MRESULT reach = WinSendMsg(window.progress->hwnd, SLM_QUERYSLIDERINFO,
                                         MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE),
                                         nullptr);
        // One result carries both counts: the arm position in the low word, the range in the high
        // word.
        window.progress->reached = SHORT1FROMMR(reach);
        window.progress->range = SHORT2FROMMR(reach);
    }
}

} // namespace

std::vector<TextWindow> textScene()
{
    pm::WindowSystem &system = pm::windowSystem();
    std::vector<TextWindow> scene;
    {
        pm::Lock lock(system.mutex);
        for (HWND handle : system.desktop().children) {
            const pm::Window *topLevel = system.find(handle);
            if (!topLevel || !(topLevel->style & WS_VISIBLE))
                continue;
            TextWindow window{handle, pm::visibleText(system, *topLevel),
                              !(topLevel->style & WS_DISABLED), {}, {}, {}, {}};
            // The template's order is the z-order from the top.
            for (auto child = topLevel->children.rbegin(); child != topLevel->children.rend();
                 ++child) {
                if (const pm::Window *control = system.find(*child))
                    readControl(system, *control, *topLevel, window);
            }
            scene.push_back(std::move(window));
        }
    }
    for (TextWindow &window : scene)
        askControls(window);
    return scene;
}

} // namespace os2::display
