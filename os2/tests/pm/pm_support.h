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

#include "tests/support/message_log.h"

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
