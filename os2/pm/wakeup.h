// How a thread of the window system waits for what another thread does for
// it: a message sent or posted to it, the reply to its own send, something
// to paint.
//
// A progress dialog fed one synchronous message per line by a thread that
// reads a program's output gets a send every few microseconds, each handled
// in a few microseconds. Sleeping on a condition variable for each of them
// costs both threads a sleep and a wake-up per message, several times the
// work itself when the two threads can run at once. So a waiter first
// watches, without the lock, for a few microseconds before it sleeps, and
// takes the lock by trying before it sleeps on it too; it stops watching
// while watching does not pay (pm/wakeup.cpp). A process that has a single
// CPU never watches: the thread it waits for cannot run meanwhile.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace os2::pm {

using Lock = std::unique_lock<std::mutex>;

class Wakeup {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    static constexpr TimePoint kNoDeadline = TimePoint::max();

    // Under the window system's lock, so that no waiter can miss it between
    // looking and sleeping. The sleepers are woken separately, preferably
    // after the lock is released: woken while it is held, a sleeper would
    // only go to sleep again on the lock.
    void announce() { announcements_.fetch_add(1, std::memory_order_release); }
    void wakeSleepers();
    // Both, under the lock.
    void ring()
    {
        announce();
        wakeSleepers();
    }

    // Under the lock: what a later waitAfter compares against.
    uint64_t announcements() const { return announcements_.load(std::memory_order_acquire); }

    // Called without the lock; returns holding it, once there was an
    // announcement after `seen` or the deadline passed. The caller looks
    // again at what it waits for: an announcement may concern something
    // else.
    void waitAfter(uint64_t seen, Lock &lock, TimePoint deadline = kNoDeadline);

    // Under the lock, which is released while waiting and held again on
    // return: after an announcement or at the deadline.
    void wait(Lock &lock, TimePoint deadline = kNoDeadline)
    {
        const uint64_t seen = announcements();
        lock.unlock();
        waitAfter(seen, lock, deadline);
    }

private:
    std::atomic<uint64_t> announcements_{0};
    // Changed under the lock; read after an announcement, which it
    // therefore cannot miss.
    std::atomic<int> sleeping_{0};
    std::condition_variable sleepers_;
};

// Takes the lock that `lock` refers to, trying for a few microseconds
// before sleeping on it: the window system's lock is only ever held
// briefly.
void lockSoon(Lock &lock);

} // namespace os2::pm
