#include "support/substitution_window.h"

#include <cstdio>
#include <stdexcept>

#include "tolvane/globals.h"
#include "tolvane/messages.h"

namespace tolvane::test {

namespace {

const char *const className = "TOLVANETESTSUBSTITUTION";

MRESULT EXPENTRY substitutionWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_SUBSTITUTESTRING) {
        PSZ *inserts = static_cast<PSZ *>(WinQueryWindowPtr(hwnd, 0));
        const USHORT index = SHORT1FROMMP(mp1);
        if (inserts == nullptr || index >= MAX_MESSAGE_INSERTS)
            return nullptr;
        return MRFROMP(inserts[index]);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace

SubstitutionWindow::SubstitutionWindow(const char *windowTitle)
{
    anchorBlock_ = WinInitialize(0);
    queue_ = WinCreateMsgQueue(anchorBlock_, 0);
    WinRegisterClass(anchorBlock_, className, substitutionWindowProc, 0, sizeof(PVOID));
    window_ = WinCreateWindow(HWND_OBJECT, className, "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_TOP, 0,
                              nullptr, nullptr);
    if (window_ == 0)
        throw std::runtime_error("the substitution window cannot be created");
    hwndSubStr = window_;

    PTIB ptib = nullptr;
    PPIB ppib = nullptr;
    DosGetInfoBlocks(&ptib, &ppib);
    hmod = ppib->pib_hmte;
    std::snprintf(title, sizeof title, "%s", windowTitle);
}

SubstitutionWindow::~SubstitutionWindow()
{
    WinDestroyWindow(window_);
    hwndSubStr = 0;
    title[0] = '\0';
    WinDestroyMsgQueue(queue_);
    WinTerminate(anchorBlock_);
}

} // namespace tolvane::test
