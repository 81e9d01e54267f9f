// WinDefDlgProc: the keyboard of a dialog, and commands that end it.
//
// Keys reach the dialog from its controls (WinDefWindowProc hands a key a
// control does not want to the control's owner). Enter presses the push
// button that has the focus, else the default push button (BS_DEFAULT),
// when it is enabled; Escape and WM_CLOSE are DID_CANCEL; Tab and Shift+Tab
// move the focus among the WS_TABSTOP controls. A WM_COMMAND that the dialog
// procedure leaves alone ends the dialog with the command's id.
#include <os2.h>

#include <algorithm>

#include "pm/dialog.h"
#include "pm/focus.h"
#include "pm/window_system.h"

using namespace os2::pm;

namespace {

constexpr ULONG kButtonTypeMask = 0x000F;

struct ItemInfo {
    HWND hwnd;
    bool pushButton;
    bool isDefault;
    bool usable; // visible and enabled
    bool tabStop;
};

std::vector<ItemInfo> itemInfo(HWND dialog)
{
    const std::vector<HWND> items = dialogItems(dialog);
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    std::vector<ItemInfo> info;
    for (HWND hwnd : items) {
        const Window *item = system.find(hwnd);
        if (!item)
            continue;
        const bool pushButton =
            isClass(*item, WC_BUTTON) && (item->style & kButtonTypeMask) == BS_PUSHBUTTON;
        info.push_back({hwnd, pushButton, pushButton && (item->style & BS_DEFAULT) != 0,
                        isShowing(system, *item) && !(item->style & WS_DISABLED),
                        (item->style & WS_TABSTOP) != 0});
    }
    return info;
}

// The dialog's control that is, or contains, the focus window.
HWND focusedItem(HWND dialog)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    const Window *at = system.find(system.focus);
    while (at && at->parent != dialog)
        at = isRealWindow(at->parent) ? system.find(at->parent) : nullptr;
    return at ? at->handle : NULLHANDLE;
}

void postCommand(HWND dialog, USHORT id, USHORT source)
{
    WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(source, TRUE));
}

bool pressDefaultButton(HWND dialog)
{
    const std::vector<ItemInfo> items = itemInfo(dialog);
    const HWND focus = focusedItem(dialog);
    const auto focused = std::find_if(items.begin(), items.end(), [focus](const ItemInfo &item) {
        return item.hwnd == focus && item.pushButton;
    });
    const auto chosen =
        focused != items.end()
            ? focused
            : std::find_if(items.begin(), items.end(),
                           [](const ItemInfo &item) { return item.isDefault; });
    if (chosen == items.end() || !chosen->usable)
        return false;
    postCommand(dialog, WinQueryWindowUShort(chosen->hwnd, QWS_ID), CMDSRC_PUSHBUTTON);
    return true;
}

bool moveFocus(HWND dialog, bool backwards)
{
    std::vector<ItemInfo> items = itemInfo(dialog);
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const ItemInfo &item) { return !item.tabStop || !item.usable; }),
                items.end());
    if (items.empty())
        return false;
    if (backwards)
        std::reverse(items.begin(), items.end());
    const HWND focus = focusedItem(dialog);
    auto current = std::find_if(items.begin(), items.end(),
                                [focus](const ItemInfo &item) { return item.hwnd == focus; });
    const auto next = (current == items.end() || current + 1 == items.end()) ? items.begin()
                                                                              : current + 1;
    setFocus(next->hwnd);
    return true;
}

bool handleKey(HWND dialog, MPARAM mp1, MPARAM mp2)
{
    const USHORT flags = SHORT1FROMMP(mp1);
    if (!(flags & KC_VIRTUALKEY) || (flags & KC_KEYUP))
        return false;
    switch (SHORT2FROMMP(mp2)) {
    case VK_ENTER:
    case VK_NEWLINE:
        return pressDefaultButton(dialog);
    case VK_ESC:
        postCommand(dialog, DID_CANCEL, CMDSRC_OTHER);
        return true;
    case VK_TAB:
        return moveFocus(dialog, (flags & KC_SHIFT) != 0);
    default:
        return false;
    }
}

PFNWP classProcedureOf(HWND hwnd)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    const Window *window = system.find(hwnd);
    return window && window->dialog ? window->dialog->classProcedure : nullptr;
}

} // namespace

extern "C" MRESULT APIENTRY WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const PFNWP classProcedure = classProcedureOf(hwndDlg);
    if (classProcedure == nullptr)
        return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
    switch (msg) {
    case WM_INITDLG:
        return MRFROMLONG(FALSE);
    case WM_CHAR:
        return MRFROMLONG(handleKey(hwndDlg, mp1, mp2) ? TRUE : FALSE);
    case WM_CLOSE:
        postCommand(hwndDlg, DID_CANCEL, CMDSRC_OTHER);
        return nullptr;
    case WM_COMMAND:
        WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
        return nullptr;
    default:
        return classProcedure(hwndDlg, msg, mp1, mp2);
    }
}
