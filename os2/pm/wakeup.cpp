#include "pm/wakeup.h"

#include <algorithm>
#include <sched.h>
#include <thread>

namespace os2::pm {

namespace {

using Clock = std::chrono::steady_clock;

// Longer than a window procedure that updates a control, or than a sender
// needs for its next message when it has it at hand; short enough that a
// watch that fails costs less than the sleep and wake-up it tries to avoid.
constexpr auto kWatchLimit = std::chrono::microseconds(20);
// Reading the clock costs about as much as a few pauses.
constexpr int kPausesPerClockRead = 16;
// A watch only pays when the other thread runs meanwhile on another CPU,
// and only when it nearly always does: a failed watch costs several times
// what a successful one saves. When the CPUs are taken (another program
// busy beside two threads of this one, or a loaded machine) watches fail;
// a thread then watches only once in so many waits, to notice when a CPU
// is free again.
constexpr int kCreditForSuccess = 1;
constexpr int kCostOfFailure = 4;
constexpr int kMostCredit = 16;
constexpr int kCreditAfterSuccessfulTrial = 4;
constexpr unsigned kWaitsPerTrialWatch = 256;

thread_local int watchCredit = kCreditAfterSuccessfulTrial;
thread_local unsigned waitsSinceTrial = 0;
// A thread that has just woken another does not watch in its next wait:
// the scheduler tends to put the woken thread on the waker's CPU, where it
// would only preempt the watch, and the waker had better sleep and leave
// it the CPU.
thread_local bool wokeAnother = false;

void relaxCpu()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Whether another thread of the process can run while this one watches.
bool severalCpus()
{
    static const bool several = [] {
        cpu_set_t allowed;
        if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
            return CPU_COUNT(&allowed) > 1;
        return std::thread::hardware_concurrency() > 1;
    }();
    return several;
}

bool watchWorthTrying()
{
    if (!severalCpus())
        return false;
    if (watchCredit > 0)
        return true;
    if (++waitsSinceTrial < kWaitsPerTrialWatch)
        return false;
    waitsSinceTrial = 0;
    return true;
}

void noteWatch(bool succeeded)
{
    if (!succeeded)
        watchCredit = std::max(watchCredit, 0) - kCostOfFailure;
    else if (watchCredit <= 0)
        watchCredit = kCreditAfterSuccessfulTrial;
    else
        watchCredit = std::min(watchCredit + kCreditForSuccess, kMostCredit);
}

// Calls `done` between pauses until it says yes, for at most the watch
// limit or until the deadline; whether it did.
template <typename Done> bool watch(Done done, Clock::time_point deadline)
{
    if (!watchWorthTrying())
        return false;
    const Clock::time_point end = std::min(Clock::now() + kWatchLimit, deadline);
    bool succeeded = false;
    do {
        for (int round = 0; round < kPausesPerClockRead && !succeeded; ++round) {
            succeeded = done();
            if (!succeeded)
                relaxCpu();
        }
    } while (!succeeded && Clock::now() < end);
    noteWatch(succeeded);
    return succeeded;
}

} // namespace

void Wakeup::wakeSleepers()
{
    if (sleeping_.load(std::memory_order_acquire) == 0)
        return;
    wokeAnother = true;
    sleepers_.notify_all();
}

void Wakeup::waitAfter(uint64_t seen, Lock &lock, TimePoint deadline)
{
    const auto announced = [this, seen] { return announcements() != seen; };
    if (!wokeAnother)
        watch(announced, deadline);
    wokeAnother = false;
    lockSoon(lock);
    if (announced() || Clock::now() >= deadline)
        return;
    sleeping_.fetch_add(1, std::memory_order_relaxed);
    if (deadline == kNoDeadline)
        sleepers_.wait(lock, announced);
    else
        sleepers_.wait_until(lock, deadline, announced);
    sleeping_.fetch_sub(1, std::memory_order_relaxed);
}

void lockSoon(Lock &lock)
{
    if (lock.try_lock())
        return;
    if (!watch([&lock] { return lock.try_lock(); }, Wakeup::kNoDeadline))
        lock.lock();
}

} // namespace os2::pm
