// The tables that Presentation Manager keeps: window classes, windows,
// message queues, the focus and the active window. One lock guards them
// all; it is never held while a window procedure runs, so a procedure may
// call any Win function, and never while the display or GPI is called.
#pragma once

#include <os2.h>

#include "base/rectangles.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gpi/surface.h"
#include "pm/wakeup.h"

namespace os2::pm {

struct WindowClass {
    std::string name;
    PFNWP procedure = nullptr;
    ULONG style = 0;
    ULONG windowBytes = 0;
};

struct MessageQueue;

// A message sent to a window of another thread, waiting on that thread's
// sent list; the sender waits on `replyReady` until `done`. `replyQueue`,
// the sender's queue if it has one, keeps `replyReady` alive while the
// receiver wakes the sender after releasing the lock.
struct SentMessage {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    MRESULT result = nullptr;
    bool done = false;
    Wakeup *replyReady = nullptr;
    std::shared_ptr<MessageQueue> replyQueue = nullptr;
};

struct MessageQueue {
    HMQ handle = NULLHANDLE;
    HAB hab = NULLHANDLE;
    bool alive = true;
    std::deque<SentMessage *> sent;
    std::deque<QMSG> posted;
    std::deque<QMSG> input;
    // From the moment WinGetMsg hands out a message (or runs a sent one)
    // until the thread next waits for one: its windows may still change.
    bool busy = false;
    // Rung for every arrival: a sent or posted message, input, something
    // to paint, a reply to a message this thread sent.
    Wakeup wakeup;
    // Painting goes in frames (WinGetMsg): while a frame is open each window
    // gets WM_PAINT at most once, so that a window that changes all the
    // time cannot keep the others from ever being painted.
    uint64_t frame = 0;
    bool frameOpen = false;
};

struct DialogState {
    PFNWP classProcedure = nullptr; // what WinDefDlgProc hands other messages to
    bool dismissed = false;
    ULONG result = 0;
};

struct Window {
    HWND handle = NULLHANDLE;
    HWND parent = NULLHANDLE; // HWND_DESKTOP for top-level, HWND_OBJECT for object windows
    HWND owner = NULLHANDLE;
    std::shared_ptr<const WindowClass> windowClass;
    PFNWP procedure = nullptr;
    ULONG style = 0;
    USHORT id = 0;
    std::string text;
    LONG x = 0, y = 0, cx = 0, cy = 0; // in the parent's coordinates
    // One slot per 4-byte offset, each wide enough for a pointer: OS/2 code
    // keeps pointers in window words, and ours are 64 bits wide.
    std::vector<uintptr_t> words;
    std::shared_ptr<void> controlState;
    std::vector<std::pair<ULONG, uint32_t>> presParams;
    std::shared_ptr<MessageQueue> queue; // of the thread that created the window
    std::vector<HWND> children;          // bottom of the z-order first
    RECTL update{};                      // bounding rectangle of what needs painting
    bool updateEnabled = true;
    int openSpaces = 0; // presentation spaces drawing into it now
    bool destroyed = false;
    // Top-level windows only: the pixels drawn into, the copy the display
    // reads, and the control that last had the focus inside it.
    std::shared_ptr<gpi::Surface> surface;
    // What is shown: each window's part of the pixels (and of the strings
    // on them) as it stood when that window last finished painting with
    // nothing of its own left to paint, so that nothing half drawn is shown
    // while the program keeps changing what it shows.
    std::shared_ptr<const gpi::Surface> presented;
    // Counts the invalidations of the window, and the count that stood when
    // it last presented itself: what is shown of it is up to date with
    // every invalidation until then.
    uint64_t invalidations = 0;
    uint64_t presentedInvalidations = 0;
    uint64_t paintedInFrame = 0; // the last frame of its queue that gave it WM_PAINT
    HWND lastFocus = NULLHANDLE;
    std::shared_ptr<DialogState> dialog;
};

// What a thread has of PM: its anchor block and its queue.
struct ThreadState {
    HAB hab = NULLHANDLE;
    std::shared_ptr<MessageQueue> queue;
    Wakeup replyReady; // used while the thread has no queue; never destroyed
    bool exitHookArmed = false;
};
ThreadState &currentThread();

bool isRealWindow(HWND hwnd); // neither a pseudo handle nor 0

class WindowSystem {
public:
    std::mutex mutex;

    std::map<std::string, std::shared_ptr<const WindowClass>> classes;
    std::unordered_map<HWND, std::shared_ptr<Window>> windows;
    HWND focus = NULLHANDLE;
    HWND active = NULLHANDLE; // top-level window
    POINTL pointer{};         // where the last mouse input happened, screen coordinates

    // Automation and tests wait on this for any change a user could see.
    std::condition_variable changed;
    uint64_t generation = 0;

    // The live window, or nullptr for handles that are unknown or destroyed.
    // HWND_DESKTOP and HWND_OBJECT are windows without a queue.
    Window *find(HWND hwnd);
    // The same for a window of the application's: never the desktop, the
    // object window or another pseudo handle.
    Window *findReal(HWND hwnd) { return isRealWindow(hwnd) ? find(hwnd) : nullptr; }
    Window &desktop();

    HWND newWindowHandle() { return nextWindow_++; }
    HAB newAnchorBlock() { return nextAnchorBlock_++; }
    HMQ newQueueHandle() { return nextQueue_++; }

    // Under the lock.
    void noteChange();

private:
    friend WindowSystem &windowSystem();
    WindowSystem();

    HWND nextWindow_ = 0x00010001;
    HAB nextAnchorBlock_ = 1;
    HMQ nextQueue_ = 0x00020001;
};

WindowSystem &windowSystem();

// Takes the lock: whether hwnd is a window that exists now.
bool windowExists(HWND hwnd);

// --- Helpers for code that holds the lock -------------------------------

bool isTopLevel(const Window &window);
bool isObjectWindow(WindowSystem &system, const Window &window);
// The window and every ancestor are visible, and it is not an object window.
bool isShowing(WindowSystem &system, const Window &window);
bool isUpdateEnabled(WindowSystem &system, const Window &window);
bool isEnabledChain(WindowSystem &system, const Window &window);
Window *topLevelOf(WindowSystem &system, Window &window);
// The window's lower-left corner in screen coordinates.
POINTL screenOrigin(WindowSystem &system, const Window &window);
// The window's lower-left corner in its top-level window's surface.
POINTL surfaceOrigin(WindowSystem &system, const Window &window);
// The part of the surface that the window may draw on: its rectangle cut
// by its ancestors', in surface coordinates.
RECTL surfaceClip(WindowSystem &system, const Window &window);
// The window's text as a user sees it: a frame shows its title bar's.
std::string visibleText(WindowSystem &system, const Window &window);
bool isClass(const Window &window, PCSZ classId);

// The key under which a class is registered: its name, or "#n" for the
// pseudo-pointer names WC_* (0xffff00nn) and the strings "#n".
std::string classKey(PCSZ className);

// Current time for QMSG.time, in milliseconds.
ULONG messageTime();

} // namespace os2::pm
