// Messages as windows received them, and tables of the sequences a test
// expects: each entry names the message, whether it was sent or posted
// (taken from the queue), and its two parameters or "any".
#pragma once

#include <os2.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace os2::test {

enum class Delivery { Sent, Posted };
inline constexpr Delivery kSent = Delivery::Sent;
inline constexpr Delivery kPosted = Delivery::Posted;

struct Event {
    HWND hwnd;
    ULONG msg;
    Delivery delivery;
    MPARAM mp1;
    MPARAM mp2;
    bool visible;   // WinIsWindowVisible when it arrived
    ULONG children; // the window's children when it arrived
};

// One parameter of an expected message: a value, or any value.
class Parameter {
public:
    Parameter(MPARAM value) : value_(value) {}
    template <class Integer, std::enable_if_t<std::is_integral_v<Integer>, int> = 0>
    Parameter(Integer value) : value_(MPFROMLONG(static_cast<ULONG>(value)))
    {
    }
    static Parameter any();

    bool matches(MPARAM actual) const { return any_ || actual == value_; }
    std::string describe() const;

private:
    MPARAM value_ = nullptr;
    bool any_ = false;
};

inline const Parameter kAny = Parameter::any();

struct ExpectedMessage {
    ULONG msg;
    Delivery delivery;
    Parameter mp1 = kAny;
    Parameter mp2 = kAny;
    HWND hwnd = NULLHANDLE; // any window of those the events were picked from
};

// Every message that recording windows got, in order; shared by all threads.
class EventLog {
public:
    // Called by a window procedure as a message arrives.
    void record(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    void clear();
    std::vector<Event> all() const;
    // The events whose message is among `interesting`, in order; only
    // those of hwnd unless it is NULLHANDLE.
    std::vector<Event> only(const std::vector<ULONG> &interesting, HWND hwnd = NULLHANDLE) const;
    size_t count(HWND hwnd, ULONG msg) const { return only({msg}, hwnd).size(); }

private:
    mutable std::mutex mutex_;
    std::vector<Event> events_;
};

EventLog &eventLog();

// Whether the events are the expected ones, one for one; the failure lists
// both sequences.
::testing::AssertionResult matchesSequence(const std::vector<Event> &events,
                                           const std::vector<ExpectedMessage> &expected);

} // namespace os2::test
