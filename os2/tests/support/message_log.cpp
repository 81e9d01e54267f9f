/*
 * Records the messages windows receive in one mutex-guarded log. Each event is tagged posted or
 * sent, and stores the window's visibility and child count at arrival. Filtering works on a copy
 * taken under the lock and picks events by message and, optionally, window. matchesSequence
 * compares recorded events with expected entries pair by pair and, on a mismatch, prints both
 * lists in hex.
 */
#include "tests/support/message_log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "pm/message_queue.h"
#include "pm/window_system.h"

namespace os2::test {

namespace {

ULONG childCount(HWND hwnd)
{
    pm::WindowSystem &system = pm::windowSystem();
    // Holds the window system's mutex while it looks up the window and reads its children; an
    // unknown handle gives 0.
    pm::Lock lock(system.mutex);
    const pm::Window *window = system.find(hwnd);
    return window ? static_cast<ULONG>(window->children.size()) : 0;
}

std::string hex(uintptr_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(value));
    return text;
}

std::string hex(MPARAM value)
{
    return hex(reinterpret_cast<uintptr_t>(value));
}

const char *nameOf(Delivery delivery)
{
    return delivery == kSent ? "sent" : "posted";
}

std::string describe(const Event &event)
{
    return "{" + hex(event.msg) + ", " +
           nameOf(event.delivery) + ", " + hex(event.mp1) + ", " + hex(event.mp2) + ", hwnd " +
           hex(event.hwnd) + "}";
}

std::string describe(const ExpectedMessage &expected)
{
    std::string text = "{" + hex(expected.msg) + ", " +
                       nameOf(expected.delivery) + ", " + expected.mp1.describe() + ", " +
                       expected.mp2.describe();
    // A NULLHANDLE hwnd matches any window, so the description leaves it out, just as matches
    // ignores it.
    if (expected.hwnd != NULLHANDLE)
        text += ", hwnd " + hex(expected.hwnd);
    return text + "}";
}

bool matches(const Event &event, const ExpectedMessage &expected)
{
    return event.msg == expected.msg && event.delivery == expected.delivery &&
           expected.mp1.matches(event.mp1) && expected.mp2.matches(event.mp2) &&
           (expected.hwnd == NULLHANDLE || expected.hwnd == event.hwnd);
}

} // namespace

Parameter Parameter::any()
{
    // The stored value is never compared while any_ is set, and describe prints "any" in its
    // place.
    Parameter parameter(MPARAM{});
    parameter.any_ = true;
    return parameter;
}

std::string Parameter::describe() const
{
    return any_ ? "any" : hex(value_);
}

void EventLog::record(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // A message counts as posted only when pm::takeDispatchedMessage returns true for these
    // values; otherwise it counts as sent.
    const Delivery delivery = pm::takeDispatchedMessage(hwnd, msg, mp1, mp2) ? kPosted : kSent;
    // Visibility and child count are read before mutex_ is taken, so the log's lock is never held
    // while childCount takes the window system's lock.
    const Event event{hwnd, msg, delivery, mp1, mp2, WinIsWindowVisible(hwnd) != FALSE, childCount(hwnd)};
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(event);
}

void EventLog::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
}

std::vector<Event> EventLog::all() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

std::vector<Event> EventLog::only(const std::vector<ULONG> &interesting, HWND hwnd) const
{
    std::vector<Event> picked;
    // all() returns a copy made under the lock, so the filtering below runs without holding
    // mutex_.
    for (const Event &event : all()) {
        const bool wanted = std::find(interesting.begin(), interesting.end(), event.msg) != interesting.end();
        if (wanted && (hwnd == NULLHANDLE || event.hwnd == hwnd))
            picked.push_back(event);
    }
    return picked;
}

EventLog &eventLog()
{
    static EventLog log;
    return log;
}

::testing::AssertionResult matchesSequence(const std::vector<Event> &events,
                                           const std::vector<ExpectedMessage> &expected)
{
    // first counts the leading pairs that match, and success needs both lists to have exactly that
    // length. For example, 3 events against 2 matching expectations give first 2, which equals
    // expected.size() but not events.size(), so the report says the sequences part at entry 2.
    const size_t common = std::min(events.size(), expected.size());
    size_t first = 0;
    while (first < common && matches(events[first], expected[first]))
        ++first;
    if (first == events.size() && first == expected.size())
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the sequences part at entry " << first << "\nexpected:";
    for (const ExpectedMessage &entry : expected)
        failure << "\n  " << describe(entry);
    failure << "\nreceived:";
    for (const Event &event : events)
        failure << "\n  " << describe(event);
    return failure;
}

} // namespace os2::test
