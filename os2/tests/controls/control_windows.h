// Real windows for the controls under test: a top-level owner window that
// writes down what its controls tell it and answers as a test wants.
#pragma once

#include <os2.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/support/message_log.h"

namespace os2::test {

struct OwnerEvent {
    ULONG msg;
    ULONG mp1;
    ULONG mp2;
    OWNERITEM item; // WM_DRAWITEM only, as the owner received it
};

class ControlOwner {
public:
    static constexpr LONG kWidth = 480;
    static constexpr LONG kHeight = 320;

    ControlOwner();
    ~ControlOwner();
    ControlOwner(const ControlOwner &) = delete;
    ControlOwner &operator=(const ControlOwner &) = delete;

    HWND hwnd() const { return hwnd_; }

    // A child of the owner window, owned by it.
    HWND createControl(PCSZ windowClass, PCSZ text, ULONG style, const RECTL &rect, ULONG id,
                       PVOID controlData = nullptr, PVOID presParams = nullptr);

    // What the owner answers to WM_MEASUREITEM (list, id, index) and to
    // WM_DRAWITEM (the record as received, which it may change).
    std::function<MRESULT(ULONG id, LONG index)> measureItem;
    std::function<BOOL(OWNERITEM &item)> drawItem;

    std::vector<OwnerEvent> events(ULONG msg) const;
    // The owner's notifications, sent or posted, with their parameters.
    std::vector<Event> messages(ULONG msg) const { return messages_.only({msg}); }
    void forgetEvents()
    {
        events_.clear();
        messages_.clear();
    }

    // Runs every message posted so far, in the order they were posted.
    void runPostedMessages();
    // Has a control paint what it has to paint now, as WM_PAINT from the
    // queue would.
    static void paint(HWND control);

    // The colour (0xRRGGBB) of a control's pixel, in the control's coordinates.
    uint32_t pixel(HWND control, LONG x, LONG y) const;

private:
    static MRESULT EXPENTRY ownerProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

    HAB hab_;
    HMQ queue_;
    HWND hwnd_;
    std::vector<OwnerEvent> events_;
    EventLog messages_;
};

// Mouse and keyboard input as PM delivers it to a window.
void clickAt(HWND hwnd, LONG x, LONG y);
void doubleClickAt(HWND hwnd, LONG x, LONG y);
void pressKey(HWND hwnd, USHORT virtualKey);

} // namespace os2::test
