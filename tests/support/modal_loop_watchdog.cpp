/*
 * A helper thread waits up to the limit for the destructor's stop signal; if the signal does not
 * come in time, it records that it fired and posts WM_QUIT to the test thread's window.
 */
#include "support/modal_loop_watchdog.h"

namespace tolvane::test {

ModalLoopWatchdog::ModalLoopWatchdog(HWND windowOfTestThread, std::chrono::milliseconds limit)
{
    thread_ = std::thread([this, windowOfTestThread, limit] {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate handles spurious wakeups and a stop set before the wait began; true means
        // the destructor asked first, so nothing is posted.
        if (stopped_.wait_for(lock, limit, [this] { return stopping_; }))
            return;
        fired_ = true;
        WinPostMsg(windowOfTestThread, WM_QUIT, MPVOID, MPVOID);
    });
}

ModalLoopWatchdog::~ModalLoopWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    thread_.join();
}

bool ModalLoopWatchdog::fired() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return fired_;
}

} // namespace tolvane::test
