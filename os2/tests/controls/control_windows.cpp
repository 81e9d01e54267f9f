/*
 * Gives control tests a real top-level owner window on a headless display. The constructor
 * initialises PM, creates a message queue, registers and creates the owner, and stores this in the
 * owner's first window word so that the static window procedure can find the object. The procedure
 * records WM_COMMAND, WM_CONTROL, WM_MEASUREITEM and WM_DRAWITEM both in events_ and in the
 * message log, and lets the measureItem and drawItem callbacks answer. The input helpers send
 * messages straight to a window. runPostedMessages empties the queue up to a marker that it posts
 * itself.
 */
#include "control_windows.h"

#include <cstdlib>
#include <stdexcept>

#include "display/display.h"

namespace os2::test {

namespace {

// Posted only as runPostedMessages' end marker. A control that posts this same value would stop
// the drain early.
constexpr ULONG kRunPostedMark = WM_USER + 0x77;
constexpr PCSZ kOwnerClass = "ControlsTestOwner";

HAB initialisedAnchorBlock()
{
    // Set before WinInitialize so that PM starts on the headless display. The last argument, 1,
    // overwrites any value already set.
    setenv("OS2_DISPLAY", "headless", 1);
    return WinInitialize(0);
}

} // namespace

ControlOwner::ControlOwner()
    : hab_(initialisedAnchorBlock()), queue_(WinCreateMsgQueue(hab_, 0))
{
    // Asks for sizeof(void *) bytes of window words, so offset QWL_USER can hold the this pointer
    // that is stored below.
    WinRegisterClass(hab_, kOwnerClass, ownerProcedure, 0, sizeof(void *));
    hwnd_ = WinCreateWindow(HWND_DESKTOP, kOwnerClass, "Owner", WS_VISIBLE, 100, 100, kWidth,
                            kHeight, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    if (hwnd_ == NULLHANDLE)
        throw std::runtime_error("the owner window could not be created");
    // Until this runs, ownerProcedure finds no owner and passes every message to WinDefWindowProc,
    // including those sent while the window is created.
    WinSetWindowPtr(hwnd_, QWL_USER, this);
}

ControlOwner::~ControlOwner()
{
    WinDestroyWindow(hwnd_);
    WinDestroyMsgQueue(queue_);
}

HWND ControlOwner::createControl(PCSZ windowClass, PCSZ text, ULONG style, const RECTL &rect,
                                 ULONG id, PVOID controlData, PVOID presParams)
{
    // The owner window is both the parent and the owner, so notifications from the control reach
    // ownerProcedure. Width and height are differences of the edges: {10, 40, 310, 184} gives a
    // control of 300 x 144.
    return WinCreateWindow(hwnd_, windowClass, text, style, rect.xLeft, rect.yBottom,
                           rect.xRight - rect.xLeft, rect.yTop - rect.yBottom, hwnd_, HWND_TOP, id,
                           controlData, presParams);
}

std::vector<OwnerEvent> ControlOwner::events(ULONG msg) const
{
    std::vector<OwnerEvent> matching;
    for (const OwnerEvent &event : events_)
        if (event.msg == msg)
            matching.push_back(event);
    return matching;
}

void ControlOwner::runPostedMessages()
{
    // The marker goes behind everything already posted, so reaching it means that each earlier
    // posted message has been dispatched. Messages posted during dispatch land after the marker
    // and stay queued.
    WinPostMsg(hwnd_, kRunPostedMark, nullptr, nullptr);
    QMSG qmsg{};
    while (WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0)) {
        if (qmsg.hwnd == hwnd_ && qmsg.msg == kRunPostedMark)
            return;
        WinDispatchMsg(hab_, &qmsg);
    }
}

void ControlOwner::paint(HWND control)
{
    WinSendMsg(control, WM_PAINT, nullptr, nullptr);
}

uint32_t ControlOwner::pixel(HWND control, LONG x, LONG y) const
{
    POINTL point{x, y};
    WinMapWindowPoints(control, hwnd_, &point, 1);
    // The owner's surface is found among the visible top-level views. The mask drops the top byte,
    // which leaves 0xRRGGBB.
    for (const display::TopLevelView &view : pm::visibleTopLevels())
        if (view.hwnd == hwnd_)
            return view.surface->pixel(point.x, point.y) & 0xFFFFFF;
    throw std::runtime_error("the owner window is not showing");
}

MRESULT EXPENTRY ControlOwner::ownerProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Null before the constructor stores the pointer.
    auto *owner = static_cast<ControlOwner *>(WinQueryWindowPtr(hwnd, QWL_USER));
    if (owner == nullptr)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_COMMAND:
    case WM_CONTROL:
    case WM_MEASUREITEM:
        owner->messages_.record(hwnd, msg, mp1, mp2);
        // Notification parameters are kept as plain ULONGs. WM_DRAWITEM is recorded separately
        // because its mp2 points to a record.
        owner->events_.push_back({msg, ULONGFROMMP(mp1), ULONGFROMMP(mp2), OWNERITEM{}});
        if (msg == WM_MEASUREITEM && owner->measureItem)
            return owner->measureItem(SHORT1FROMMP(mp1), LONGFROMMP(mp2));
        return nullptr;
    case WM_DRAWITEM: {
        owner->messages_.record(hwnd, msg, mp1, mp2);
        auto &item = *static_cast<OWNERITEM *>(PVOIDFROMMP(mp2));
        owner->events_.push_back({msg, ULONGFROMMP(mp1), 0, item});
        // The callback gets the control's own record, so the changes it makes reach the list. The
        // copy in events_ is taken before the callback runs and shows the record as received.
        return MRFROMLONG(owner->drawItem ? owner->drawItem(item) : FALSE);
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

void clickAt(HWND hwnd, LONG x, LONG y)
{
    // The point, in the window's own coordinates, goes in mp1 as two shorts.
    WinSendMsg(hwnd, WM_BUTTON1DOWN, MPFROM2SHORT(x, y), nullptr);
    WinSendMsg(hwnd, WM_BUTTON1UP, MPFROM2SHORT(x, y), nullptr);
}

void doubleClickAt(HWND hwnd, LONG x, LONG y)
{
    clickAt(hwnd, x, y);
    // Down and up, then a double click and up, the order PM uses for a double click.
    WinSendMsg(hwnd, WM_BUTTON1DBLCLK, MPFROM2SHORT(x, y), nullptr);
    WinSendMsg(hwnd, WM_BUTTON1UP, MPFROM2SHORT(x, y), nullptr);
}

void pressKey(HWND hwnd, USHORT virtualKey)
{
    // A key down and then a key up, each with KC_VIRTUALKEY and the virtual key in the high short
    // of mp2.
    WinSendMsg(hwnd, WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY), MPFROM2SHORT(0, virtualKey));
    WinSendMsg(hwnd, WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY | KC_KEYUP), MPFROM2SHORT(0, virtualKey));
}

} // namespace os2::test
