#include "pm/control_state.h"
#include "pm/controls/frame.h"
#include "pm/controls/frame_ornaments.h"
#include "pm/controls/listbox.h"
#include "pm/controls/push_button.h"
#include "pm/controls/slider.h"
#include "pm/controls/static_text.h"
#include "pm/controls/titlebar.h"

namespace os2::pm::controls {

void registerControlClasses()
{
    // Applications keep a pointer in window word 0 (QWL_USER) of dialogs and
    // controls; a control's own state lives apart from its window words.
    const ULONG windowWords = sizeof(void *);
    WinRegisterClass(NULLHANDLE, WC_FRAME, frameWindowProc, 0, windowWords);
    WinRegisterClass(NULLHANDLE, WC_TITLEBAR, titleBarWindowProc, 0, windowWords);
    WinRegisterClass(NULLHANDLE, kFrameOrnamentClass, frameOrnamentWindowProc, 0, windowWords);
    WinRegisterClass(NULLHANDLE, WC_STATIC, staticTextWindowProc, 0, windowWords);
    WinRegisterClass(NULLHANDLE, WC_BUTTON, pushButtonWindowProc, 0, windowWords);
    WinRegisterClass(NULLHANDLE, WC_LISTBOX, listBoxWindowProc, 0, windowWords);
    WinRegisterClass(NULLHANDLE, WC_SLIDER, sliderWindowProc, 0, windowWords);
}

} // namespace os2::pm::controls
