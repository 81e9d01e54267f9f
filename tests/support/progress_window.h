// The main thread's side of the extraction run for one test: a thread with
// its own message queue and loop, hosting an object window that stands where
// the main object window and the progress dialog stand. It answers the
// request to create the dialog (WM_USER+1) with its own handle, records every
// progress update (WM_USER+2) and the request to destroy the dialog
// (WM_USER+3), and, when asked, plays the dialog's part of the cancel
// protocol: it takes the cancel mutex while "the question is open", answers,
// and releases the mutex.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <os2.h>

namespace tolvane::test {

struct ProgressUpdate {
    ULONG percent;
    std::optional<std::string> member; // none with the final 100

    bool operator==(const ProgressUpdate &other) const
    {
        return percent == other.percent && member == other.member;
    }
};

struct CancelQuestion {
    std::string atMember; // Cancel is pressed when the update for it arrives
    bool answerYes = true;
    std::chrono::milliseconds open{200}; // how long the question holds the mutex
    // Zero: the mutex is taken before the update is answered, so that the
    // reader stops at its next pass. Otherwise the question comes this much
    // later, while the reader goes on.
    std::chrono::milliseconds delay{0};
};

class ProgressWindow {
public:
    enum class Dialog { Created, NotCreated };

    explicit ProgressWindow(Dialog dialog = Dialog::Created,
                            std::optional<CancelQuestion> question = std::nullopt);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow &) = delete;
    ProgressWindow &operator=(const ProgressWindow &) = delete;

    HWND handle() const { return window_; }

    // Returns once every message posted to the window before the call has
    // been handled.
    void flush();
    std::vector<ULONG> createRequests() const;
    std::vector<ProgressUpdate> updates() const;
    std::vector<HWND> destroyRequests() const;

private:
    static MRESULT EXPENTRY windowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT handle(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    void run();
    void askQuestion();

    const Dialog dialog_;
    const std::optional<CancelQuestion> question_;
    HWND window_ = 0;
    HMTX cancelMutex_ = 0;
    PULONG cancelFlag_ = nullptr;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool ready_ = false;
    std::vector<ULONG> createRequests_;
    std::vector<ProgressUpdate> updates_;
    std::vector<HWND> destroyRequests_;
    int flushes_ = 0;
    std::thread thread_;
};

} // namespace tolvane::test
