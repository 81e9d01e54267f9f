/*
 * Runs a private PM thread whose object window stands in for the main window and the progress
 * dialog. The constructor starts run() and waits until the window exists. handle() records
 * requests under mutex_ and, for a configured CancelQuestion, takes the cancel mutex, later sets
 * the flag and releases it. flush() uses a counted marker message to wait until earlier messages
 * are handled, and the destructor ends the loop with WM_QUIT.
 */
#include "support/progress_window.h"

#include <stdexcept>

#include "progress/progress_dialog.h"
#include "tolvane/progress_tracking.h"
#include "tolvane/windows.h"

namespace tolvane::test {

namespace {

const char *const className = "TOLVANETESTPROGRESS";
const ULONG WM_ASK_QUESTION = WM_USER + 100;
const ULONG WM_FLUSH = WM_USER + 101;

} // namespace

ProgressWindow::ProgressWindow(Dialog dialog, std::optional<CancelQuestion> question)
    : dialog_(dialog), question_(std::move(question))
{
    thread_ = std::thread([this] { run(); });
    std::unique_lock<std::mutex> lock(mutex_);
    // ready_ is set whether or not creation succeeded; a zero handle means failure, so the thread
    // is joined before the throw.
    changed_.wait(lock, [this] { return ready_; });
    if (window_ == 0) {
        lock.unlock();
        thread_.join();
        throw std::runtime_error("the progress test window cannot be created");
    }
}

ProgressWindow::~ProgressWindow()
{
    WinPostMsg(window_, WM_QUIT, MPVOID, MPVOID);
    thread_.join();
}

void ProgressWindow::run()
{
    HAB anchorBlock = WinInitialize(0);
    HMQ queue = WinCreateMsgQueue(anchorBlock, 0);
    WinRegisterClass(anchorBlock, className, windowProc, 0, sizeof(PVOID));
    HWND window = WinCreateWindow(HWND_OBJECT, className, "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_TOP,
                                  0, nullptr, nullptr);
    // Until the pointer is set, windowProc sees null and passes messages such as those sent during
    // creation to WinDefWindowProc.
    WinSetWindowPtr(window, 0, this);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        window_ = window;
        ready_ = true;
    }
    changed_.notify_all();

    if (window != 0) {
        QMSG qmsg;
        while (WinGetMsg(anchorBlock, &qmsg, 0, 0, 0))
            WinDispatchMsg(anchorBlock, &qmsg);
        WinDestroyWindow(window);
    }
    WinDestroyMsgQueue(queue);
    WinTerminate(anchorBlock);
}

MRESULT EXPENTRY ProgressWindow::windowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    auto *self = static_cast<ProgressWindow *>(WinQueryWindowPtr(hwnd, 0));
    if (self == nullptr)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    return self->handle(hwnd, msg, mp1, mp2);
}

MRESULT ProgressWindow::handle(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE_DIALOG: {
        std::lock_guard<std::mutex> lock(mutex_);
        createRequests_.push_back(ULONGFROMMP(mp1));
        // Answering 0 is how the dialog's creation failing looks to the caller.
        if (dialog_ == Dialog::NotCreated)
            return MRFROMLONG(0);
        // The dialog copies both fields: the record itself is gone soon.
        const auto *control = static_cast<const CANCELCONTROL *>(PVOIDFROMMP(mp2));
        cancelMutex_ = control->hmtxCancel;
        cancelFlag_ = control->pfCancel;
        // The window's own handle is returned as the dialog's, so later updates and the destroy
        // request come here.
        return MRFROMLONG(hwnd);
    }
    case WM_PROGRESS_UPDATE: {
        std::optional<std::string> member;
        // A null mp2 carries no member name, as with the final 100.
        if (PVOIDFROMMP(mp2) != nullptr)
            member = static_cast<const char *>(PVOIDFROMMP(mp2));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            updates_.push_back({ULONGFROMMP(mp1), member});
        }
        if (question_ && member == question_->atMember) {
            // As the dialog does when Cancel is pressed, the mutex is taken
            // before anything else.
            if (question_->delay.count() == 0)
                DosRequestMutexSem(cancelMutex_, SEM_INDEFINITE_WAIT);
            WinPostMsg(hwnd, WM_ASK_QUESTION, MPVOID, MPVOID);
        }
        return MRFROMLONG(0);
    }
    case WM_ASK_QUESTION:
        askQuestion();
        return MRFROMLONG(0);
    case WM_DESTROY_DIALOG: {
        std::lock_guard<std::mutex> lock(mutex_);
        destroyRequests_.push_back(HWNDFROMMP(mp1));
        return MRFROMLONG(TRUE);
    }
    case WM_FLUSH: {
        std::lock_guard<std::mutex> lock(mutex_);
        flushes_++;
        changed_.notify_all();
        return MRFROMLONG(0);
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

void ProgressWindow::askQuestion()
{
    if (question_->delay.count() != 0) {
        std::this_thread::sleep_for(question_->delay);
        // With a delay, the mutex is taken only after the sleep, so the reader keeps going in the
        // meantime.
        DosRequestMutexSem(cancelMutex_, SEM_INDEFINITE_WAIT);
    }
    std::this_thread::sleep_for(question_->open);
    if (question_->answerYes)
        *cancelFlag_ = 1;
    DosReleaseMutexSem(cancelMutex_);
}

void ProgressWindow::flush()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // flushes_ is read under the lock, so a count that this call has not yet caused cannot satisfy
    // the wait. The window handles posted messages in order, so the count reaches wanted only
    // after everything posted earlier.
    const int wanted = flushes_ + 1;
    WinPostMsg(window_, WM_FLUSH, MPVOID, MPVOID);
    changed_.wait(lock, [this, wanted] { return flushes_ >= wanted; });
}

std::vector<ULONG> ProgressWindow::createRequests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return createRequests_;
}

std::vector<ProgressUpdate> ProgressWindow::updates() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return updates_;
}

std::vector<HWND> ProgressWindow::destroyRequests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return destroyRequests_;
}

} // namespace tolvane::test
