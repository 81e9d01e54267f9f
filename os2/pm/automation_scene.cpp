/*
 * Builds the automation's view of the screen from the window system's tree, holding its mutex for
 * each whole walk. visibleWindows starts at the last child of the desktop and goes depth-first
 * through each visible window, recording its screen rectangle, shown text, class and whether it
 * and its ancestors are enabled. isSettled walks the same tree looking for painting still due or
 * messages still queued. listEntryPoint takes no lock and works only through list box messages: it
 * finds the first matching entry and turns its row into a screen point.
 */
#include "pm/automation_scene.h"

#include <algorithm>

#include "pm/automation_match.h"
#include "pm/control_state.h"
#include "pm/painting.h"
#include "pm/window_system.h"

namespace os2::pm::automation {

namespace {

// Size of the buffer each list entry's text is read into; it is also the length passed with
// LM_QUERYITEMTEXT.
constexpr LONG kItemTextCapacity = 512;

void collect(WindowSystem &system, const Window &window, std::vector<SceneWindow> &scene)
{
    // A hidden window drops its whole subtree, so the children of a hidden parent never appear
    // even when they are WS_VISIBLE themselves.
    if (!(window.style & WS_VISIBLE))
        return;
    const POINTL origin = screenOrigin(system, window);
    scene.push_back({window.handle,
                     isTopLevel(window) ? visibleText(system, window) : window.text,
                     {origin.x, origin.y, origin.x + window.cx, origin.y + window.cy},
                     isClass(window, WC_BUTTON),
                     isClass(window, WC_LISTBOX),
                     isEnabledChain(system, window)});
    // Children are walked from last to first, the same order visibleWindows uses for the top-level
    // windows.
    for (auto child = window.children.rbegin(); child != window.children.rend(); ++child) {
        // A handle the table no longer knows is skipped rather than ending the walk.
        if (const Window *found = system.find(*child))
            collect(system, *found, scene);
    }
}

// True when this visible window or any visible descendant still awaits painting, or has a live
// queue that is busy or holds sent, posted or input messages. A queue that is no longer alive
// counts as idle.
bool hasPendingWork(WindowSystem &system, const Window &window)
{
    if (!(window.style & WS_VISIBLE))
        return false;
    if (awaitsPainting(system, window))
        return true;
    const MessageQueue *queue = window.queue.get();
    if (queue && queue->alive &&
        (queue->busy || !queue->sent.empty() || !queue->posted.empty() || !queue->input.empty()))
        return true;
    for (HWND child : window.children) {
        if (const Window *found = system.find(child); found && hasPendingWork(system, *found))
            return true;
    }
    return false;
}

// If the list box cannot report the row as shown, it is scrolled so that the entry becomes the top
// index and is asked once more; nullopt means it still is not shown.
std::optional<RECTL> rowOf(HWND listBox, LONG index)
{
    RECTL row{};
    if (WinSendMsg(listBox, kListBoxQueryItemRect, MPFROMLONG(index), MPFROMP(&row)))
        return row;
    WinSendMsg(listBox, LM_SETTOPINDEX, MPFROMLONG(index), nullptr);
    if (WinSendMsg(listBox, kListBoxQueryItemRect, MPFROMLONG(index), MPFROMP(&row)))
        return row;
    return std::nullopt;
}

} // namespace

std::vector<SceneWindow> visibleWindows()
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    std::vector<SceneWindow> scene;
    const auto &topLevels = system.desktop().children;
    for (auto at = topLevels.rbegin(); at != topLevels.rend(); ++at) {
        if (const Window *window = system.find(*at))
            collect(system, *window, scene);
    }
    return scene;
}

bool isSettled()
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    for (HWND topLevel : system.desktop().children) {
        if (const Window *window = system.find(topLevel); window && hasPendingWork(system, *window))
            return false;
    }
    return true;
}

std::optional<POINTL> listEntryPoint(HWND listBox, const std::string &pattern)
{
    const LONG count = LONGFROMMR(WinSendMsg(listBox, LM_QUERYITEMCOUNT, nullptr, nullptr));
    char text[kItemTextCapacity];
    for (LONG index = 0; index < count; ++index) {
        // Cleared so that a query that writes nothing leaves an empty text rather than the
        // previous entry's text.
        text[0] = '\0';
        WinSendMsg(listBox, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof text), MPFROMP(text));
        if (!matchesListEntry(pattern, text))
            continue;
        const std::optional<RECTL> row = rowOf(listBox, index);
        // Only the first matching entry is tried; if its row cannot be shown, later matches are
        // not looked at.
        if (!row)
            return std::nullopt;
        RECTL window{};
        WinQueryWindowRect(listBox, &window);
        // The row is clipped to the list box, so the click lands on the part a user can see even
        // when the row is cut off at an edge.
        const RECTL shown = intersectRect(*row, window);
        POINTL point = centreOf(shown);
        WinMapWindowPoints(listBox, HWND_DESKTOP, &point, 1);
        return point;
    }
    return std::nullopt;
}

POINTL centreOf(const RECTL &rect)
{
    // Integer halves truncate: a rectangle {0, 0, 5, 3} gives the point (2, 1).
    return {(rect.xLeft + rect.xRight) / 2, (rect.yBottom + rect.yTop) / 2};
}

} // namespace os2::pm::automation
