// The run thread's side of the installer for one test: a message queue on
// the test's thread, the program's module handle (hmod) and a title, and the
// run thread's object window (class TOLVANERUNTHREAD) in hwndSubStr, which
// answers the substitution requests of message texts. Everything is put
// back afterwards.
#pragma once

#include <os2.h>

namespace tolvane::test {

class SubstitutionWindow {
public:
    explicit SubstitutionWindow(const char *title = "Tolvane test");
    ~SubstitutionWindow();
    SubstitutionWindow(const SubstitutionWindow &) = delete;
    SubstitutionWindow &operator=(const SubstitutionWindow &) = delete;

    HWND handle() const { return window_; }

private:
    HAB anchorBlock_ = 0;
    HMQ queue_ = 0;
    HWND window_ = 0;
};

} // namespace tolvane::test
