/*
 * Sets up the installer's run-thread globals on the test's thread for the object's lifetime. It
 * creates a message queue and a TOLVANERUNTHREAD object window, stores the window in hwndSubStr,
 * stores the process's module handle in hmod and the title in title. The destructor clears them in
 * reverse order.
 */
#include "support/substitution_window.h"

#include <cstdio>
#include <stdexcept>

#include "common/globals.h"
#include "tolvane/windows.h"

namespace tolvane::test {

SubstitutionWindow::SubstitutionWindow(const char *windowTitle)
{
    anchorBlock_ = WinInitialize(0);
    queue_ = WinCreateMsgQueue(anchorBlock_, 0);
    WinRegisterClass(anchorBlock_, RUN_THREAD_WINDOW_CLASS, fnwpRunThreadWndProc, 0, sizeof(PVOID));
    window_ = WinCreateWindow(HWND_OBJECT, RUN_THREAD_WINDOW_CLASS, "", 0, 0, 0, 0, 0, HWND_OBJECT,
                              HWND_TOP, 0, nullptr, nullptr);
    if (window_ == 0)
        throw std::runtime_error("the substitution window cannot be created");
    hwndSubStr = window_;

    PTIB ptib = nullptr;
    PPIB ppib = nullptr;
    DosGetInfoBlocks(&ptib, &ppib);
    // The module handle comes from the process information block of the running test program.
    hmod = ppib->pib_hmte;
    // snprintf truncates a title longer than the buffer and always ends it with a terminating
    // null.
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
