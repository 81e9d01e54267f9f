// The smallest rectangle around the pixels of an area that pass a test, for
// tests that look at where something was drawn.
#pragma once

#include <os2.h>

#include <functional>

namespace os2::test {

// Inclusive-exclusive; empty (right left of left) when no pixel passes.
RECTL extentWhere(const RECTL &area, const std::function<bool(LONG x, LONG y)> &passes);

} // namespace os2::test
