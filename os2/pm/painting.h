// Update regions, WM_PAINT and presentation spaces, for the layer's own
// use. Every function here expects the lock to be held.
#pragma once

#include <os2.h>

#include "pm/window_system.h"

namespace os2::pm {

// The window of this queue that should get WM_PAINT next: parents before
// their children, so that children are drawn over their parent; while the
// queue's frame is open, none that the frame has painted already.
HWND windowToPaint(WindowSystem &system, const MessageQueue &queue);
// Whether a window of this queue has something to paint, in this frame or
// the next.
bool needsPainting(WindowSystem &system, const MessageQueue &queue);

// Adds `rect` (window coordinates) to the window's update region. Children
// are included when asked, and also when the window does not clip them
// (WS_CLIPCHILDREN), since its painting will cover theirs.
void invalidateWindow(WindowSystem &system, Window &window, const RECTL &rect,
                      bool includeChildren);
void invalidateWholeWindow(WindowSystem &system, Window &window);

// After a child moved away or was hidden: what lay beneath it shows again.
void invalidateExposedArea(WindowSystem &system, Window &parent, const RECTL &area);

// A top-level window's pixels after its size changed.
void resizeSurface(Window &topLevel);

// Whether the window, or a visible window inside it, has something to paint
// or is being painted now.
bool awaitsPainting(WindowSystem &system, const Window &window);

// A window that stops being visible has nothing left to paint.
void validateTree(WindowSystem &system, Window &window);

} // namespace os2::pm
