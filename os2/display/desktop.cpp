/*
 * Fills the whole scaled screen with the opaque desktop colour, then copies each view's pixels
 * over it in list order, so a later view covers an earlier one; views without a surface are
 * skipped and every copied pixel is made opaque.
 */
#include <algorithm>

#include "display/display.h"

namespace os2::display {

gpi::Surface composeDesktop(const std::vector<TopLevelView> &views)
{
    constexpr uint32_t kOpaque = 0xFF000000;
    const LONG screenWidth = display::screenWidth();
    const LONG screenHeight = display::screenHeight();
    gpi::Surface desktop(screenWidth, screenHeight, kOpaque | kDesktopColor);
    for (const TopLevelView &view : views) {
        if (!view.surface)
            continue;
        const gpi::Surface &window = *view.surface;
        const RECTL &at = view.screenRect;
        const LONG width = std::min(window.width, at.xRight - at.xLeft);
        const LONG height = std::min(window.height, at.yTop - at.yBottom);
        // Rows and columns that would fall off the screen are skipped: a window at xLeft -10 that
        // is 100 wide copies its columns 10 to 99 onto desktop columns 0 to 89.
        const LONG left = std::max<LONG>(0, -at.xLeft);
        const LONG bottom = std::max<LONG>(0, -at.yBottom);
        const LONG right = std::min(width, screenWidth - at.xLeft);
        const LONG top = std::min(height, screenHeight - at.yBottom);
        for (LONG y = bottom; y < top; ++y)
            for (LONG x = left; x < right; ++x)
                desktop.pixel(at.xLeft + x, at.yBottom + y) = kOpaque | window.pixel(x, y);
    }
    return desktop;
}

} // namespace os2::display
