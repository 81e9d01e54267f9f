// WinRegisterClass: classes belong to the process and are found by name,
// the predefined ones by their WC_* pseudo names.
#include <os2.h>

#include "pm/window_system.h"

using namespace os2::pm;

namespace {

// Built-in controls keep an application pointer at QWL_USER, as PM's do.
constexpr ULONG kSystemClassBytes = 4;

} // namespace

extern "C" BOOL APIENTRY WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                                          ULONG cbWindowData)
{
    const std::string key = classKey(pszClassName);
    if (key.empty() || pfnWndProc == nullptr)
        return FALSE;
    auto windowClass = std::make_shared<WindowClass>();
    windowClass->name = key;
    windowClass->procedure = pfnWndProc;
    windowClass->style = flStyle;
    windowClass->windowBytes = cbWindowData;
    if (key[0] == '#' && windowClass->windowBytes < kSystemClassBytes)
        windowClass->windowBytes = kSystemClassBytes;
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    // Registering a name again replaces the class for windows created later.
    system.classes[key] = std::move(windowClass);
    return TRUE;
}
