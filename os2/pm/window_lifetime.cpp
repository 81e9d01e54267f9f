// WinCreateWindow and WinDestroyWindow.
//
// Creation sends WM_CREATE (mp1 = control data), then WM_SIZE when the
// window has a size and WM_SHOW when it is created visible. Destruction
// sends WM_DESTROY to the window first, while its children still exist,
// and then destroys the children, each getting its own WM_DESTROY.
#include <os2.h>

#include <algorithm>
#include <cstring>

#include "base/diagnostics.h"
#include "display/display.h"
#include "pm/focus.h"
#include "pm/painting.h"
#include "pm/window_system.h"

namespace os2::pm {

namespace {

// PRESPARAMS: cb bytes of records, each an id, a byte count and the bytes.
std::vector<std::pair<ULONG, uint32_t>> colorsOf(const PRESPARAMS *presParams)
{
    // Reads the records one after another and keeps, for each, its id and the colour in its first
    // bytes.
    std::vector<std::pair<ULONG, uint32_t>> colors;
    if (presParams == nullptr)
        return colors;
    const auto *records = reinterpret_cast<const BYTE *>(presParams->aparam);
    const size_t total = presParams->cb;
    size_t offset = 0;
    // Goes on while a whole header (id and byte count, 8 bytes) still fits in cb; a record whose
    // bytes would run past cb ends the parse, and so does a cb too small for one header, which
    // yields no colours.
    while (offset + 2 * sizeof(ULONG) <= total) {
        ULONG id = 0;
        ULONG count = 0;
        std::memcpy(&id, records + offset, sizeof id);
        std::memcpy(&count, records + offset + sizeof id, sizeof count);
        const size_t data = offset + 2 * sizeof(ULONG);
        if (data + count > total)
            break;
        // Records of fewer than 3 bytes are stepped over without a colour; longer ones give at
        // most their first 4 bytes, of which only the low 24 bits are kept.
        if (count >= 3) {
            uint32_t rgb = 0;
            std::memcpy(&rgb, records + data, std::min<size_t>(count, sizeof rgb));
            colors.emplace_back(id, rgb & 0xFFFFFF);
        }
        offset = data + count;
    }
    return colors;
}

// Siblings are kept bottom first, so the end of the vector is the top. HWND_BOTTOM goes to the
// front; HWND_TOP, 0 or a handle that is not a sibling goes to the end; any other sibling gets the
// new window inserted just before it, that is, just under it.
void insertIntoZOrder(std::vector<HWND> &siblings, HWND hwnd, HWND insertBehind)
{
    if (insertBehind == HWND_BOTTOM) {
        siblings.insert(siblings.begin(), hwnd);
        return;
    }
    const auto behind = std::find(siblings.begin(), siblings.end(), insertBehind);
    if (insertBehind == HWND_TOP || insertBehind == NULLHANDLE || behind == siblings.end())
        siblings.push_back(hwnd);
    else
        siblings.insert(behind, hwnd);
}

void removeFromParent(WindowSystem &system, const Window &window)
{
    // A window whose parent is already gone is left alone.
    if (Window *parent = system.find(window.parent)) {
        auto &siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window.handle),
                       siblings.end());
    }
}

// Hides the window as it goes, so that what lay under it is painted again.
void beginDestruction(WindowSystem &system, Window &window, bool &topLevelWasShowing)
{
    // Taken before WS_VISIBLE is cleared, since isShowing is false afterwards; a top-level window
    // invalidates nothing in a parent and is only reported through the flag, so the caller can
    // tell the display.
    const bool showing = isShowing(system, window);
    topLevelWasShowing = isTopLevel(window) && showing;
    if (showing && !isTopLevel(window)) {
        if (Window *parent = system.find(window.parent))
            invalidateExposedArea(system, *parent,
                                  {window.x, window.y, window.x + window.cx, window.y + window.cy});
    }
    window.style &= ~WS_VISIBLE;
    validateTree(system, window);
}

// The lock is released for WM_DESTROY and for each child's destruction, and the window is looked
// up again each time: its procedure or a child's may have destroyed it meanwhile, and a missing
// window ends the work here.
void destroyTree(HWND hwnd, bool &anyTopLevelShown)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    Window *window = system.find(hwnd);
    if (!window)
        return;
    bool shown = false;
    beginDestruction(system, *window, shown);
    // Accumulates over the whole recursion: one shown top-level window anywhere is enough.
    anyTopLevelShown = anyTopLevelShown || shown;
    lock.unlock();

    WinSendMsg(hwnd, WM_DESTROY, nullptr, nullptr);

    lock.lock();
    window = system.find(hwnd);
    if (!window)
        return;
    // Copied because the children's procedures may change the list while the lock is released;
    // they are destroyed from the top of the z-order down.
    const std::vector<HWND> children = window->children;
    lock.unlock();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        destroyTree(*child, anyTopLevelShown);

    lock.lock();
    window = system.find(hwnd);
    if (!window)
        return;
    // Set before the entry leaves the map, so the record reads as destroyed to anything that still
    // holds it.
    window->destroyed = true;
    removeFromParent(system, *window);
    // The record goes after the lock is released: a control's state may
    // call back into PM as it is freed.
    std::shared_ptr<Window> record = std::move(system.windows[hwnd]);
    // The moved-from entry is empty now; erasing it makes later lookups of the handle fail at
    // once.
    system.windows.erase(hwnd);
    system.noteChange();
    lock.unlock();
    record.reset();
}

} // namespace

} // namespace os2::pm

using namespace os2::pm;

extern "C" HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName,
                                         ULONG flStyle, LONG x, LONG y, LONG cx, LONG cy,
                                         HWND hwndOwner, HWND hwndInsertBehind, ULONG id,
                                         PVOID pCtlData, PVOID pPresParams)
{
    // The window will belong to this queue, which is what WinDestroyWindow later checks against
    // the calling thread.
    const std::shared_ptr<MessageQueue> queue = currentThread().queue;
    if (!queue) {
        os2::diagnostic("WinCreateWindow: the calling thread has no message queue");
        return NULLHANDLE;
    }
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    // Looked up through classKey, so WC_* pseudo pointers and "#n" strings find the class
    // registered under the same key.
    const auto windowClass = system.classes.find(classKey(pszClass));
    if (windowClass == system.classes.end())
        return NULLHANDLE;
    const HWND parentHandle = hwndParent == NULLHANDLE ? HWND_DESKTOP : hwndParent;
    Window *parent = system.find(parentHandle);
    if (!parent)
        return NULLHANDLE;

    auto window = std::make_shared<Window>();
    window->handle = system.newWindowHandle();
    window->parent = parentHandle;
    // The owner is kept only when it is a real, live window; otherwise the window has none.
    window->owner = isRealWindow(hwndOwner) && system.find(hwndOwner) ? hwndOwner : NULLHANDLE;
    window->windowClass = windowClass->second;
    window->procedure = windowClass->second->procedure;
    window->style = flStyle;
    window->id = static_cast<USHORT>(id);
    window->text = pszName ? pszName : "";
    window->x = x;
    window->y = y;
    window->cx = std::max<LONG>(cx, 0);
    window->cy = std::max<LONG>(cy, 0);
    // One slot per started 4 bytes of window data: 6 bytes give (6 + 3) / 4 = 2 slots, 0 bytes
    // none.
    window->words.assign((windowClass->second->windowBytes + 3) / 4, 0);
    window->presParams = colorsOf(static_cast<const PRESPARAMS *>(pPresParams));
    window->queue = queue;
    if (isTopLevel(*window))
        resizeSurface(*window);
    const HWND hwnd = window->handle;
    // The window is in its parent's z-order and in the table before the lock is released, so that
    // its procedure can already find it while handling WM_CREATE.
    insertIntoZOrder(parent->children, hwnd, hwndInsertBehind);
    system.windows[hwnd] = window;
    system.noteChange();
    lock.unlock();

    // A nonzero WM_CREATE result refuses the creation: the window is destroyed again, getting
    // WM_DESTROY, and the caller gets 0.
    if (WinSendMsg(hwnd, WM_CREATE, pCtlData, nullptr) != nullptr) {
        WinDestroyWindow(hwnd);
        return NULLHANDLE;
    }
    if (cx > 0 || cy > 0)
        WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(cx, cy));

    // Looked up again: the procedures run for WM_CREATE and WM_SIZE may have destroyed the window.
    lock.lock();
    Window *created = system.find(hwnd);
    if (!created)
        return NULLHANDLE;
    const bool visible = (created->style & WS_VISIBLE) != 0;
    // Decided under the lock; the display is told only after the lock is released and WM_SHOW has
    // been handled.
    const bool shownTopLevel = visible && isShowing(system, *created) && isTopLevel(*created);
    if (visible)
        invalidateWholeWindow(system, *created);
    lock.unlock();
    if (visible)
        WinSendMsg(hwnd, WM_SHOW, MPFROMSHORT(TRUE), nullptr);
    if (shownTopLevel)
        os2::display::windowsChanged();
    return hwnd;
}

extern "C" BOOL APIENTRY WinDestroyWindow(HWND hwnd)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    // Pseudo handles and unknown or destroyed windows are refused with FALSE.
    const Window *window = system.findReal(hwnd);
    if (!window)
        return FALSE;
    // Only the thread whose queue the window was created on may destroy it.
    if (window->queue != currentThread().queue) {
        os2::diagnostic("WinDestroyWindow: window %lu belongs to another thread",
                        static_cast<unsigned long>(hwnd));
        return FALSE;
    }
    // Saved now because the record is gone after destroyTree; the focus is then recovered through
    // the owner.
    const HWND owner = window->owner;
    lock.unlock();

    bool topLevelShown = false;
    destroyTree(hwnd, topLevelShown);
    recoverFocus(owner);
    if (topLevelShown)
        os2::display::windowsChanged();
    return TRUE;
}
