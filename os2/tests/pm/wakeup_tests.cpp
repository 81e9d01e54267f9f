// The wait under the window system's lock that every cross-thread message
// goes through: what it must never miss, and that it ends.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "pm/wakeup.h"

namespace os2::test {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

TEST(Wakeup, AnAnnouncementMadeBeforeTheWaitBeganEndsItAtOnce)
{
    std::mutex mutex;
    pm::Wakeup wakeup;
    pm::Lock lock(mutex);
    const uint64_t seen = wakeup.announcements();
    wakeup.ring();
    lock.unlock();
    const auto start = Clock::now();
    wakeup.waitAfter(seen, lock, Clock::now() + std::chrono::seconds(10));
    EXPECT_TRUE(lock.owns_lock()) << "the wait returns holding the lock";
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << "nothing was missed";
}

TEST(Wakeup, AWaitWithNothingAnnouncedEndsAtItsDeadline)
{
    std::mutex mutex;
    pm::Wakeup wakeup;
    pm::Lock lock(mutex);
    const auto start = Clock::now();
    wakeup.wait(lock, start + milliseconds(30));
    EXPECT_TRUE(lock.owns_lock());
    EXPECT_GE(Clock::now() - start, milliseconds(30));
}

// Announced under the lock and woken after it, from another thread, while
// the waiter watches or sleeps: a table of delays that straddles the
// moment a waiter stops watching and goes to sleep.
TEST(Wakeup, AnAnnouncementFromAnotherThreadEndsTheWaitWhetherItWatchesOrSleeps)
{
    for (const auto delay : {std::chrono::microseconds(0), std::chrono::microseconds(5),
                             std::chrono::microseconds(100), std::chrono::microseconds(20000)}) {
        std::mutex mutex;
        pm::Wakeup wakeup;
        bool changed = false;
        pm::Lock lock(mutex);
        auto announcer = std::async(std::launch::async, [&] {
            std::this_thread::sleep_for(delay);
            pm::Lock theirs(mutex);
            changed = true;
            wakeup.announce();
            theirs.unlock();
            wakeup.wakeSleepers();
        });
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!changed && Clock::now() < deadline)
            wakeup.wait(lock, deadline);
        EXPECT_TRUE(changed) << "after " << delay.count() << " µs";
        lock.unlock();
        announcer.get();
    }
}

TEST(Wakeup, LockSoonTakesALockThatAnotherThreadReleasesLater)
{
    std::mutex mutex;
    pm::Lock held(mutex);
    auto taker = std::async(std::launch::async, [&] {
        pm::Lock lock(mutex, std::defer_lock);
        pm::lockSoon(lock);
        return lock.owns_lock();
    });
    std::this_thread::sleep_for(milliseconds(20));
    held.unlock();
    EXPECT_TRUE(taker.get());
}

} // namespace
} // namespace os2::test
