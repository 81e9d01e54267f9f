/*
 * Helpers that give each test a PM thread, recorder windows, worker threads and captured
 * diagnostics. A recorder window gets its Behaviour as WM_CREATE control data and keeps it in a
 * window word. It logs every message, then runs the matching reaction or falls back to
 * WinDefWindowProc. recordingDialogProc does the same for dialogs, keyed by handle, with the
 * behaviour set beforehand through setDialogBehaviour. PmWorker starts a thread with its own PM
 * and an object recorder window whose kRunWork reaction calls the std::function in mp1.
 * CapturedDiagnostics points the diagnostic handle at a temporary file until it is destroyed.
 */
#include "pm_support.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "base/diagnostics.h"
#include "pm/message_queue.h"
#include "pm/window_system.h"

namespace os2::test {

namespace {

// The byte offset of the Behaviour pointer, inside the 8 bytes of window words the recorder class
// registers.
constexpr LONG kBehaviourWord = 4;
constexpr ULONG kRunWork = PmWorker::kRunWork;

// This is read at each WM_INITDLG and never cleared, so later dialogs get the same pointer until
// it is set again.
Behaviour *nextDialogBehaviour = nullptr;

// The tests run headless wherever they run, a display or not.
[[maybe_unused]] const bool kHeadless = setenv("OS2_DISPLAY", "headless", 1) == 0;

// The handled flag, not the returned MRESULT, tells the caller to skip the default procedure,
// since a reaction may return 0. A null behaviour or a message without a reaction counts as
// unhandled.
MRESULT react(Behaviour *behaviour, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, bool *handled)
{
    *handled = false;
    if (!behaviour)
        return nullptr;
    const auto found = behaviour->on.find(msg);
    if (found == behaviour->on.end())
        return nullptr;
    *handled = true;
    return found->second(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY recorderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // The pointer is stored before the message is recorded and reacted to, so a reaction for
    // WM_CREATE itself is found.
    if (msg == WM_CREATE)
        WinSetWindowPtr(hwnd, kBehaviourWord, mp1);
    eventLog().record(hwnd, msg, mp1, mp2);
    bool handled = false;
    auto *behaviour = static_cast<Behaviour *>(WinQueryWindowPtr(hwnd, kBehaviourWord));
    const MRESULT result = react(behaviour, hwnd, msg, mp1, mp2, &handled);
    return handled ? result : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The XXXXXX in the pattern stays in the name; mkstemp replaces it later, in place.
std::string temporaryName(const char *pattern)
{
    std::string name = (std::filesystem::temp_directory_path() / pattern).string();
    return name;
}

} // namespace

const char *const kRecorderClass = "TestRecorder";

// hab_ is declared before queue_, so it is initialised first and can be used to create the queue.
PmThread::PmThread() : hab_(WinInitialize(0)), queue_(WinCreateMsgQueue(hab_, 0))
{
    WinRegisterClass(hab_, kRecorderClass, recorderProc, 0, 8);
}

PmThread::~PmThread()
{
    // Pending messages are dispatched before the queue they sit in is destroyed.
    runUntilIdle();
    WinDestroyMsgQueue(queue_);
    WinTerminate(hab_);
}

void PmThread::runUntilIdle()
{
    QMSG message{};
    for (;;) {
        // Sent messages are run at the start of each round. The loop breaks before WinGetMsg when
        // nothing waits, so it never blocks; it also ends if WinGetMsg returns FALSE.
        pm::runSentMessages();
        if (!pm::messagesWaiting() || !WinGetMsg(hab_, &message, NULLHANDLE, 0, 0))
            break;
        WinDispatchMsg(hab_, &message);
    }
}

HWND createRecorder(HWND parent, PCSZ text, ULONG style, const RECTL &rect, HWND owner, ULONG id,
                    Behaviour *behaviour)
{
    // The rectangle becomes a position and a size: {10, 10, 60, 60} gives x 10, y 10, cx 50, cy
    // 50. HWND_TOP places each new sibling above the earlier ones.
    return WinCreateWindow(parent, kRecorderClass, text, style, rect.xLeft, rect.yBottom,
                           rect.xRight - rect.xLeft, rect.yTop - rect.yBottom, owner, HWND_TOP, id,
                           behaviour, nullptr);
}

void setDialogBehaviour(Behaviour *behaviour)
{
    nextDialogBehaviour = behaviour;
}

MRESULT EXPENTRY recordingDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Behaviours are keyed by dialog handle. The entry is erased only after WM_DESTROY has been
    // reacted to, so a reaction for WM_DESTROY still runs.
    static std::map<HWND, Behaviour *> behaviours;
    if (msg == WM_INITDLG)
        behaviours[hwnd] = nextDialogBehaviour;
    eventLog().record(hwnd, msg, mp1, mp2);
    bool handled = false;
    const auto found = behaviours.find(hwnd);
    const MRESULT result =
        react(found == behaviours.end() ? nullptr : found->second, hwnd, msg, mp1, mp2, &handled);
    if (msg == WM_DESTROY)
        behaviours.erase(hwnd);
    return handled ? result : WinDefDlgProc(hwnd, msg, mp1, mp2);
}

PmWorker::PmWorker()
{
    thread_ = std::thread([this] {
        const HAB hab = WinInitialize(0);
        const HMQ queue = WinCreateMsgQueue(hab, 0);
        // This Behaviour lives on the worker's stack until after its window is destroyed below.
        Behaviour behaviour;
        // mp1 points to the caller's std::function. run sends the message, so the caller is
        // blocked and the function stays alive while it runs.
        behaviour.on[kRunWork] = [](HWND, ULONG, MPARAM mp1, MPARAM) {
            (*static_cast<const std::function<void()> *>(PVOIDFROMMP(mp1)))();
            return MRFROMLONG(TRUE);
        };
        const HWND window =
            createRecorder(HWND_OBJECT, "worker", 0, RECTL{}, NULLHANDLE, 0, &behaviour);
        {
            // window_ is published under the mutex the constructor waits on, with the worker's
            // object window handle.
            std::lock_guard<std::mutex> lock(mutex_);
            window_ = window;
        }
        ready_.notify_all();
        QMSG message{};
        // The loop ends when WinGetMsg returns FALSE, which is what the destructor's WM_QUIT
        // causes.
        while (WinGetMsg(hab, &message, NULLHANDLE, 0, 0))
            WinDispatchMsg(hab, &message);
        WinDestroyWindow(window);
        WinDestroyMsgQueue(queue);
        WinTerminate(hab);
    });
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate covers a notify that comes before the wait starts, and spurious wakeups.
    ready_.wait(lock, [this] { return window_ != NULLHANDLE; });
}

PmWorker::~PmWorker()
{
    // WM_QUIT goes to the worker's queue and ends its loop. The join then waits for the window,
    // queue and anchor block to be released.
    WinPostMsg(window_, WM_QUIT, nullptr, nullptr);
    thread_.join();
}

void PmWorker::run(const std::function<void()> &work)
{
    // WinSendMsg waits until the worker has run the work, so `work` may refer to the caller's
    // locals.
    WinSendMsg(window_, kRunWork, MPFROMP(&work), nullptr);
}

CapturedDiagnostics::CapturedDiagnostics() : path_(temporaryName("pm-diagnostics-XXXXXX"))
{
    // mkstemp fills in the XXXXXX of path_ in place and opens the file.
    const int file = mkstemp(path_.data());
    // The original handle is kept through a duplicate; dup2 then points the diagnostic handle at
    // the file. Closing `file` leaves that second descriptor open.
    saved_ = dup(diagnosticHandle());
    dup2(file, diagnosticHandle());
    close(file);
}

CapturedDiagnostics::~CapturedDiagnostics()
{
    // The original handle is restored before the file is removed.
    dup2(saved_, diagnosticHandle());
    close(saved_);
    std::remove(path_.c_str());
}

std::string CapturedDiagnostics::text() const
{
    std::ifstream file(path_);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void writeFile(const std::string &path, const std::string &text)
{
    // The temporary ofstream truncates the file, writes the text and closes it at the end of the
    // statement.
    std::ofstream(path) << text;
}

} // namespace os2::test
