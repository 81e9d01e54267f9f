/*
 * Draws a title bar as centred window text on a bar whose colours follow one active or inactive
 * flag. The flag lives in the TitleBarState attached at WM_CREATE. TBM_SETHILITE changes it and
 * TBM_QUERYHILITE reads it. With no state attached, painting and queries treat the bar as active,
 * and TBM_SETHILITE changes nothing.
 */
#include "pm/controls/titlebar.h"

#include <memory>

#include "gpi/fonts.h"
#include "pm/control_state.h"
#include "pm/controls/look.h"
#include "pm/controls/window_text.h"

namespace os2::pm::controls {

namespace {

constexpr LONG kTitlePadding = 5;

struct TitleBarState {
    TitleState state = TitleState::Active;
};

} // namespace

LONG titleBarHeight()
{
    // Tall enough for the system font's largest line plus fixed padding.
    return gpi::systemFontMetrics().lMaxBaselineExt + look::px(kTitlePadding);
}

void drawTitleBar(HPS hps, const RECTL &rect, const char *text, TitleState state)
{
    const bool active = state == TitleState::Active;
    look::useRgbColors(hps);
    look::fillRect(hps, rect, active ? look::kActiveTitle : look::kInactiveTitle);
    RECTL textRect = rect;
    WinDrawText(hps, -1, text, &textRect,
                static_cast<LONG>(active ? look::kActiveTitleText : look::kInactiveTitleText),
                static_cast<LONG>(active ? look::kActiveTitle : look::kInactiveTitle),
                DT_CENTER | DT_VCENTER);
}

MRESULT EXPENTRY titleBarWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE:
        setControlState(hwnd, std::make_shared<TitleBarState>());
        return MRFROMLONG(FALSE);
    case WM_PAINT: {
        const auto state = controlState(hwnd);
        look::Painting painting(hwnd);
        drawTitleBar(painting.hps(), painting.window(), windowText(hwnd).c_str(),
                     state ? static_cast<TitleBarState *>(state.get())->state
                           : TitleState::Active);
        return MRFROMLONG(0);
    }
    case TBM_SETHILITE: {
        auto *state = controlStateAs<TitleBarState>(hwnd);
        const TitleState wanted = LONGFROMMP(mp1) ? TitleState::Active : TitleState::Inactive;
        // Only a real change is stored and repainted, and the message answers TRUE either way.
        if (state && state->state != wanted) {
            state->state = wanted;
            WinInvalidateRect(hwnd, nullptr, FALSE);
        }
        return MRFROMLONG(TRUE);
    }
    case TBM_QUERYHILITE: {
        const auto *state = controlStateAs<TitleBarState>(hwnd);
        return MRFROMLONG(!state || state->state == TitleState::Active);
    }
    default:
        return controlDefaultProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace os2::pm::controls
