// Windows for the tests: PM on the test's thread, windows that write down
// every message they get and answer as a test wants, worker threads with a
// queue of their own, and a capture of the layer's diagnostic output.
#pragma once

#include <os2.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace os2::test {

// An anchor block and a message queue for the calling thread, for the
// life of the object.
class PmThread {
public:
    PmThread();
    ~PmThread();
    PmThread(const PmThread &) = delete;
    PmThread &operator=(const PmThread &) = delete;

    HAB hab() const { return hab_; }

    // Dispatches until nothing is waiting: sent, posted, input, painting.
    void runUntilIdle();

private:
    HAB hab_;
    HMQ queue_;
};

struct Event {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    bool visible; // WinIsWindowVisible when it arrived
    ULONG children; // the window's children when it arrived
};

// Every message that recorder windows got, in order; shared by all threads.
class EventLog {
public:
    void add(const Event &event);
    void clear();
    std::vector<Event> all() const;
    // The messages among `interesting` that hwnd got, in order.
    std::vector<ULONG> of(HWND hwnd, const std::vector<ULONG> &interesting) const;
    // hwnd and msg of each event whose message is among `interesting`.
    std::vector<std::pair<HWND, ULONG>> sequence(const std::vector<ULONG> &interesting) const;

private:
    mutable std::mutex mutex_;
    std::vector<Event> events_;
};

EventLog &eventLog();

// How a recorder window answers: a reaction per message; the others go to
// WinDefWindowProc (or WinDefDlgProc for a dialog).
using Reaction = std::function<MRESULT(HWND, ULONG, MPARAM, MPARAM)>;
struct Behaviour {
    std::map<ULONG, Reaction> on;
};

// A class whose windows record their messages. The behaviour travels as the
// control data of WM_CREATE and is kept in window word 4.
extern const char *const kRecorderClass;

HWND createRecorder(HWND parent, PCSZ text, ULONG style, const RECTL &rect, HWND owner = NULLHANDLE,
                    ULONG id = 0, Behaviour *behaviour = nullptr);

// A dialog procedure that records and reacts like a recorder window.
MRESULT EXPENTRY recordingDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The behaviour recordingDialogProc uses for the next dialog it sees
// WM_INITDLG for; the test keeps it alive.
void setDialogBehaviour(Behaviour *behaviour);

// A thread with PM and a queue of its own, running a message loop until
// WM_QUIT; work runs on it through its object window.
class PmWorker {
public:
    // mp1 = a std::function<void()> to run on the worker; sent or posted.
    static constexpr ULONG kRunWork = WM_USER + 900;

    PmWorker();
    ~PmWorker(); // posts WM_QUIT and joins

    // Runs `work` on the worker thread (sent, so it waits for the result).
    void run(const std::function<void()> &work);
    // A recorder object window that belongs to the worker thread.
    HWND window() const { return window_; }

private:
    std::thread thread_;
    HWND window_ = NULLHANDLE;
    std::mutex mutex_;
    std::condition_variable ready_;
};

// What the layer writes to its diagnostic handle while the object lives.
class CapturedDiagnostics {
public:
    CapturedDiagnostics();
    ~CapturedDiagnostics();
    std::string text() const;

private:
    int saved_;
    std::string path_;
};

void writeFile(const std::string &path, const std::string &text);

} // namespace os2::test
