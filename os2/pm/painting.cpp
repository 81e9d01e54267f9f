// Invalidation, WM_PAINT and presentation spaces.
//
// Every top-level window owns a surface; a presentation space of one of its
// descendants is a view of that surface translated to the window's origin
// and clipped to the window and its ancestors. Clipping is rectangular, so
// WS_CLIPSIBLINGS and WS_CLIPCHILDREN are honoured by the order of
// painting: once a window has drawn, the siblings above it (when it clips
// siblings) and its children (when it clips children) that it drew over
// are painted again, and the result on the surface is the same.
#include "pm/painting.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <utility>

#include "base/diagnostics.h"
#include "display/display.h"
#include "pm/message_queue.h"

namespace os2::pm {

namespace {

constexpr uint32_t kSurfaceFill = 0xFFCCCCCC; // the dialog face, until painted
constexpr uint32_t kDefaultForeground = 0x000000;
constexpr uint32_t kDefaultBackground = 0xFFFFFF;

struct SpaceRecord {
    HWND hwnd;
    RECTL clip; // surface coordinates; empty when the space draws nothing
};

// Presentation spaces handed out by WinGetPS and WinBeginPaint.
std::unordered_map<HPS, SpaceRecord> &spaces()
{
    static auto *table = new std::unordered_map<HPS, SpaceRecord>;
    return *table;
}

// The first window of the queue with something to paint, passing over
// those already painted in `doneFrame` (0: none).
HWND findDirty(WindowSystem &system, const Window &window, const MessageQueue &queue,
               uint64_t doneFrame)
{
    if (!(window.style & WS_VISIBLE) || !window.updateEnabled)
        return NULLHANDLE;
    if (window.queue.get() == &queue && !isEmptyRect(window.update) &&
        (doneFrame == 0 || window.paintedInFrame != doneFrame))
        return window.handle;
    for (HWND child : window.children) {
        if (const Window *found = system.find(child)) {
            if (const HWND dirty = findDirty(system, *found, queue, doneFrame))
                return dirty;
        }
    }
    return NULLHANDLE;
}

HWND firstDirty(WindowSystem &system, const MessageQueue &queue, uint64_t doneFrame)
{
    for (HWND topLevel : system.desktop().children) {
        if (const Window *window = system.find(topLevel)) {
            if (const HWND dirty = findDirty(system, *window, queue, doneFrame))
                return dirty;
        }
    }
    return NULLHANDLE;
}

RECTL windowRect(const Window &window)
{
    return {0, 0, window.cx, window.cy};
}

RECTL rectInParent(const Window &window)
{
    return {window.x, window.y, window.x + window.cx, window.y + window.cy};
}

// Invalidates the part of `window` that lies under `surfaceArea`.
void invalidateUnder(WindowSystem &system, Window &window, const RECTL &surfaceArea)
{
    const POINTL origin = surfaceOrigin(system, window);
    const RECTL area = offsetRect(surfaceArea, -origin.x, -origin.y);
    invalidateWindow(system, window, area, true);
}

// Repaints what drawing in `drawn` (surface coordinates) covered although
// the window's clipping styles say it should not have.
void repaintCovered(WindowSystem &system, Window &window, const RECTL &drawn)
{
    if (window.style & WS_CLIPCHILDREN) {
        for (HWND child : window.children) {
            if (Window *found = system.find(child))
                invalidateUnder(system, *found, drawn);
        }
    }
    Window *parent = system.find(window.parent);
    if (!(window.style & WS_CLIPSIBLINGS) || !parent || isTopLevel(window))
        return;
    bool above = false;
    for (HWND sibling : parent->children) {
        if (sibling == window.handle) {
            above = true;
            continue;
        }
        if (Window *found = above ? system.find(sibling) : nullptr)
            invalidateUnder(system, *found, drawn);
    }
}

bool inAny(const std::vector<RECTL> &areas, POINTL point)
{
    for (const RECTL &area : areas) {
        if (containsPoint(area, point))
            return true;
    }
    return false;
}

// Copies the window's own part of the pixels and strings (its visible
// rectangle less its visible children, which present themselves) into
// what is presented.
void present(WindowSystem &system, Window &top, const Window &window)
{
    const RECTL area = surfaceClip(system, window);
    std::vector<RECTL> children;
    for (HWND child : window.children) {
        const Window *found = system.find(child);
        if (!found || !(found->style & WS_VISIBLE))
            continue;
        const POINTL origin = surfaceOrigin(system, *found);
        children.push_back(
            intersectRect(area, {origin.x, origin.y, origin.x + found->cx, origin.y + found->cy}));
    }
    const gpi::Surface &drawn = *top.surface;
    auto shown = std::make_shared<gpi::Surface>(*top.presented);
    if (shown->width != drawn.width || shown->height != drawn.height)
        return;
    for (LONG y = area.yBottom; y < area.yTop; ++y)
        for (LONG x = area.xLeft; x < area.xRight; ++x)
            if (!inAny(children, {x, y}))
                shown->pixel(x, y) = drawn.pixel(x, y);
    const auto owns = [&](const gpi::TextRun &run) {
        const POINTL middle{(run.cell.xLeft + run.cell.xRight) / 2,
                            (run.cell.yBottom + run.cell.yTop) / 2};
        return containsPoint(area, middle) && !inAny(children, middle);
    };
    std::vector<gpi::TextRun> &texts = shown->texts;
    texts.erase(std::remove_if(texts.begin(), texts.end(), owns), texts.end());
    std::copy_if(drawn.texts.begin(), drawn.texts.end(), std::back_inserter(texts), owns);
    top.presented = std::move(shown);
}

HPS createSpace(Lock &lock, Window &window, const RECTL *paintArea)
{
    WindowSystem &system = windowSystem();
    Window *top = topLevelOf(system, window);
    static const auto scratch = std::make_shared<gpi::Surface>(1, 1, kSurfaceFill);
    std::shared_ptr<gpi::Surface> surface = top ? top->surface : scratch;
    POINTL origin{0, 0};
    RECTL clip{};
    if (top) {
        origin = surfaceOrigin(system, window);
        if (isShowing(system, window) && isUpdateEnabled(system, window)) {
            clip = surfaceClip(system, window);
            if (paintArea)
                clip = intersectRect(clip, offsetRect(*paintArea, origin.x, origin.y));
        }
    }
    const HWND hwnd = window.handle;
    lock.unlock();
    const HPS hps = gpi::createPresentationSpace(surface, origin, clip, kDefaultForeground,
                                                 kDefaultBackground);
    lock.lock();
    if (hps == NULLHANDLE)
        return NULLHANDLE;
    spaces()[hps] = SpaceRecord{hwnd, clip};
    if (Window *drawn = system.find(hwnd))
        ++drawn->openSpaces;
    return hps;
}

// A space for a window of the application's; paintArea(window), called under
// the lock, names the part of it to paint (nothing: all of it).
template <class PaintArea> HPS spaceFor(HWND hwnd, PaintArea paintArea)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    Window *window = system.findReal(hwnd);
    if (!window)
        return NULLHANDLE;
    const std::optional<RECTL> area = paintArea(*window);
    return createSpace(lock, *window, area ? &*area : nullptr);
}

// Ends drawing through a space: the display gets a copy of what was drawn.
bool finishDrawing(HPS hps)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    const auto found = spaces().find(hps);
    if (found == spaces().end())
        return false;
    const SpaceRecord record = found->second;
    spaces().erase(found);
    lock.unlock();
    gpi::destroyPresentationSpace(hps);
    lock.lock();

    Window *window = system.find(record.hwnd);
    if (!window)
        return true;
    --window->openSpaces;
    // Nothing of the window waits to be painted: what is shown of it can
    // catch up with every invalidation so far.
    const bool caughtUp = isEmptyRect(window->update) && window->openSpaces == 0;
    if (isEmptyRect(record.clip)) {
        if (caughtUp)
            window->presentedInvalidations = window->invalidations;
        return true;
    }
    repaintCovered(system, *window, record.clip);
    Window *top = topLevelOf(system, *window);
    if (!top || !isShowing(system, *top) || !caughtUp)
        return true;
    present(system, *top, *window);
    window->presentedInvalidations = window->invalidations;
    system.noteChange();
    lock.unlock();
    display::windowsChanged();
    return true;
}

} // namespace

HWND windowToPaint(WindowSystem &system, const MessageQueue &queue)
{
    return firstDirty(system, queue, queue.frameOpen ? queue.frame : 0);
}

bool needsPainting(WindowSystem &system, const MessageQueue &queue)
{
    return firstDirty(system, queue, 0) != NULLHANDLE;
}

void invalidateWindow(WindowSystem &system, Window &window, const RECTL &rect,
                      bool includeChildren)
{
    if (!isShowing(system, window))
        return;
    const RECTL area = intersectRect(rect, windowRect(window));
    if (isEmptyRect(area))
        return;
    window.update = unionRect(window.update, area);
    ++window.invalidations;
    wakeQueue(window.queue.get());
    if (!includeChildren && (window.style & WS_CLIPCHILDREN))
        return;
    for (HWND child : window.children) {
        if (Window *found = system.find(child))
            invalidateWindow(system, *found, offsetRect(area, -found->x, -found->y),
                             includeChildren);
    }
}

void invalidateWholeWindow(WindowSystem &system, Window &window)
{
    invalidateWindow(system, window, windowRect(window), true);
}

void invalidateExposedArea(WindowSystem &system, Window &parent, const RECTL &area)
{
    invalidateWindow(system, parent, area, true);
}

void resizeSurface(Window &topLevel)
{
    topLevel.surface = std::make_shared<gpi::Surface>(topLevel.cx, topLevel.cy, kSurfaceFill);
    topLevel.presented = std::make_shared<const gpi::Surface>(*topLevel.surface);
}

bool awaitsPainting(WindowSystem &system, const Window &window)
{
    if (!(window.style & WS_VISIBLE))
        return false;
    if ((window.updateEnabled && !isEmptyRect(window.update)) || window.openSpaces > 0)
        return true;
    for (HWND child : window.children) {
        if (const Window *found = system.find(child); found && awaitsPainting(system, *found))
            return true;
    }
    return false;
}

void validateTree(WindowSystem &system, Window &window)
{
    window.update = RECTL{};
    for (HWND child : window.children) {
        if (Window *found = system.find(child))
            validateTree(system, *found);
    }
}

// Where a drag moves the window: its frame's visible title bar.
RECTL titleBarRect(WindowSystem &system, const Window &window)
{
    for (HWND child : window.children) {
        const Window *titleBar = system.find(child);
        if (titleBar && titleBar->id == FID_TITLEBAR && (titleBar->style & WS_VISIBLE))
            return rectInParent(*titleBar);
    }
    return RECTL{};
}

std::vector<display::TopLevelView> visibleTopLevels()
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    std::vector<display::TopLevelView> views;
    for (HWND topLevel : system.desktop().children) {
        const Window *window = system.find(topLevel);
        if (!window || !(window->style & WS_VISIBLE))
            continue;
        views.push_back({window->handle, rectInParent(*window), window->presented,
                         visibleText(system, *window), titleBarRect(system, *window)});
    }
    return views;
}

} // namespace os2::pm

using namespace os2::pm;

extern "C" BOOL APIENTRY WinInvalidateRect(HWND hwnd, const RECTL *prcl, BOOL fIncludeChildren)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    if (hwnd == NULLHANDLE || hwnd == HWND_DESKTOP) {
        for (HWND topLevel : system.desktop().children) {
            if (Window *window = system.find(topLevel))
                invalidateWindow(system, *window, prcl ? *prcl : windowRect(*window), true);
        }
        return TRUE;
    }
    Window *window = system.find(hwnd);
    if (!window)
        return FALSE;
    invalidateWindow(system, *window, prcl ? *prcl : windowRect(*window), fIncludeChildren);
    return TRUE;
}

// While updating is off the window draws nothing and gets no WM_PAINT;
// switching it on again repaints it once, with everything that changed.
extern "C" BOOL APIENTRY WinEnableWindowUpdate(HWND hwnd, BOOL fEnable)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    Window *window = system.find(hwnd);
    if (!window)
        return FALSE;
    const bool enable = fEnable != FALSE;
    if (window->updateEnabled == enable)
        return TRUE;
    window->updateEnabled = enable;
    if (enable)
        invalidateWholeWindow(system, *window);
    return TRUE;
}

extern "C" HPS APIENTRY WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint)
{
    if (hps != NULLHANDLE) {
        os2::diagnostic("WinBeginPaint: painting into a given presentation space is not supported");
        return NULLHANDLE;
    }
    // The update region is taken: what is painted now is no longer due.
    return spaceFor(hwnd, [prclPaint](Window &window) {
        const RECTL area = std::exchange(window.update, RECTL{});
        if (prclPaint)
            *prclPaint = area;
        return std::optional<RECTL>(area);
    });
}

extern "C" BOOL APIENTRY WinEndPaint(HPS hps)
{
    return finishDrawing(hps) ? TRUE : FALSE;
}

extern "C" HPS APIENTRY WinGetPS(HWND hwnd)
{
    if (hwnd == HWND_DESKTOP || hwnd == NULLHANDLE) {
        os2::diagnostic("WinGetPS: drawing on the desktop is not supported");
        return NULLHANDLE;
    }
    return spaceFor(hwnd, [](Window &) { return std::optional<RECTL>(); });
}

extern "C" BOOL APIENTRY WinReleasePS(HPS hps)
{
    return finishDrawing(hps) ? TRUE : FALSE;
}
