// Ends a test that waits in a modal loop nobody answers: after the time
// limit it posts WM_QUIT to a window of the test's thread, which ends the
// loop of a dialog or message box there (the loop returns DID_ERROR and
// posts WM_QUIT again). A test that expects no dialog at all uses it, so
// that a dialog shown by mistake fails the test instead of hanging it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <os2.h>

namespace tolvane::test {

class ModalLoopWatchdog {
public:
    ModalLoopWatchdog(HWND windowOfTestThread, std::chrono::milliseconds limit);
    ~ModalLoopWatchdog();
    ModalLoopWatchdog(const ModalLoopWatchdog &) = delete;
    ModalLoopWatchdog &operator=(const ModalLoopWatchdog &) = delete;

    // Whether the limit passed and the loop was ended.
    bool fired() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    bool fired_ = false;
    std::thread thread_;
};

} // namespace tolvane::test
