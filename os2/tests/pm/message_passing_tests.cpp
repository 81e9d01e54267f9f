// Sending and posting within a thread and across threads, and the order in
// which WinGetMsg hands messages out.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "pm/window_system.h"
#include "pm_support.h"

namespace os2::test {
namespace {

constexpr ULONG kAsk = WM_USER + 1;
constexpr ULONG kAskBack = WM_USER + 2;
constexpr ULONG kMark = WM_USER + 3;

// Until a message sent by another thread waits on this thread's sent list.
void waitForSentMessage()
{
    const auto queue = pm::currentThread().queue;
    for (;;) {
        {
            pm::Lock lock(pm::windowSystem().mutex);
            if (!queue->sent.empty())
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class MessagePassing : public ::testing::Test {
protected:
    void SetUp() override
    {
        eventLog().clear();
        answerBack.on[kAskBack] = [](HWND, ULONG, MPARAM mp1, MPARAM) {
            return MRFROMLONG(LONGFROMMP(mp1) + 1);
        };
    }

    // An object window of this thread that answers kAskBack with mp1 + 1.
    HWND answeringWindow()
    {
        return createRecorder(HWND_OBJECT, "", 0, RECTL{}, NULLHANDLE, 0, &answerBack);
    }

    PmThread pm;
    Behaviour answerBack;
};

TEST_F(MessagePassing, ASendToAWindowOfTheSameThreadIsADirectCall)
{
    Behaviour answer;
    answer.on[kAsk] = [](HWND, ULONG, MPARAM mp1, MPARAM) {
        return MRFROMLONG(LONGFROMMP(mp1) * 2);
    };
    const HWND hwnd = createRecorder(HWND_OBJECT, "", 0, RECTL{}, NULLHANDLE, 0, &answer);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(hwnd, kAsk, MPFROMLONG(21), nullptr)), 42);
    WinDestroyWindow(hwnd);
}

TEST_F(MessagePassing, ASendToAnotherThreadRunsThereAndReturnsItsAnswer)
{
    PmWorker worker;
    std::thread::id ranOn;
    worker.run([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(matchesSequence(eventLog().only({PmWorker::kRunWork}, worker.window()),
                                {{PmWorker::kRunWork, kSent, kAny, 0}}));
}

// The worker answers the main thread's question by asking one back: without
// the waiting sender handling what is sent to it, this would never end.
TEST_F(MessagePassing, ASenderAnswersWhatIsSentToItWhileItWaits)
{
    PmWorker worker;
    const HWND mine = answeringWindow();
    LONG answer = 0;
    worker.run([&] { answer = LONGFROMMR(WinSendMsg(mine, kAskBack, MPFROMLONG(10), nullptr)); });
    EXPECT_EQ(answer, 11);
    WinDestroyWindow(mine);
}

// Both threads send at the same moment, each to the other's window.
TEST_F(MessagePassing, TwoThreadsThatSendToEachOtherDoNotDeadlock)
{
    PmWorker worker;
    const HWND mine = answeringWindow();
    std::promise<void> workerSending;
    std::promise<LONG> workerGot;
    const std::function<void()> sendToMain = [&] {
        workerSending.set_value();
        workerGot.set_value(LONGFROMMR(WinSendMsg(mine, kAskBack, MPFROMLONG(20), nullptr)));
    };
    WinPostMsg(worker.window(), PmWorker::kRunWork, MPFROMP(&sendToMain), nullptr);
    workerSending.get_future().wait();

    LONG mainGot = 0;
    worker.run([&] { mainGot = 7; });
    EXPECT_EQ(mainGot, 7);
    // The worker's question may still wait here, if the answer to ours came
    // first; it is answered by the next look at the queue.
    pm.runUntilIdle();
    auto answer = workerGot.get_future();
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(answer.get(), 21);
    WinDestroyWindow(mine);
}

// A long exchange in both directions at once, as fast as the threads can:
// every send is answered, each answer reaches its own sender, and neither
// thread is left waiting, whether a thread finds its reply by watching or
// sleeps for it.
TEST_F(MessagePassing, TwoThreadsExchangingManySendsGetEveryAnswerRight)
{
    constexpr LONG kSends = 3000;
    PmWorker worker;
    const HWND mine = answeringWindow();
    std::atomic<LONG> workerWrong{0};
    std::promise<void> workerDone;
    const std::function<void()> sendToMain = [&] {
        for (LONG value = 0; value < kSends; ++value) {
            if (LONGFROMMR(WinSendMsg(mine, kAskBack, MPFROMLONG(value), nullptr)) != value + 1)
                ++workerWrong;
        }
        workerDone.set_value();
    };
    WinPostMsg(worker.window(), PmWorker::kRunWork, MPFROMP(&sendToMain), nullptr);

    Behaviour there;
    there.on[kAsk] = [](HWND, ULONG, MPARAM mp1, MPARAM) {
        return MRFROMLONG(LONGFROMMP(mp1) * 2);
    };
    HWND theirs = NULLHANDLE;
    worker.run([&] { theirs = createRecorder(HWND_OBJECT, "", 0, RECTL{}, NULLHANDLE, 0, &there); });
    LONG mainWrong = 0;
    for (LONG value = 0; value < kSends; ++value) {
        if (LONGFROMMR(WinSendMsg(theirs, kAsk, MPFROMLONG(value), nullptr)) != value * 2)
            ++mainWrong;
    }
    auto done = workerDone.get_future();
    while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        pm.runUntilIdle();
    EXPECT_EQ(mainWrong, 0) << "the main thread got every answer of the worker's window";
    EXPECT_EQ(workerWrong.load(), 0) << "the worker got every answer of the main thread's window";
    EXPECT_EQ(eventLog().count(mine, kAskBack), static_cast<size_t>(kSends));
    EXPECT_EQ(eventLog().count(theirs, kAsk), static_cast<size_t>(kSends));
    worker.run([&] { WinDestroyWindow(theirs); });
    WinDestroyWindow(mine);
}

TEST_F(MessagePassing, AThreadWithoutAQueueMaySendAndPost)
{
    PmWorker worker;
    LONG answer = 0;
    std::thread([&] {
        WinPostMsg(worker.window(), kMark, MPFROMLONG(1), nullptr);
        std::function<void()> work = [&] { answer = 5; };
        WinSendMsg(worker.window(), PmWorker::kRunWork, MPFROMP(&work), nullptr);
    }).join();
    EXPECT_EQ(answer, 5);
    // Posted messages come out in order: once a later one has run, so has
    // the first. A send would not do: sent messages may overtake it.
    std::promise<void> reached;
    const std::function<void()> reach = [&] { reached.set_value(); };
    WinPostMsg(worker.window(), PmWorker::kRunWork, MPFROMP(&reach), nullptr);
    reached.get_future().wait();
    EXPECT_TRUE(matchesSequence(eventLog().only({kMark}, worker.window()), {{kMark, kPosted, 1, 0}}))
        << "the posted message arrived";
}

TEST_F(MessagePassing, SentMessagesGoBeforePostedOnesAndPaintingComesLast)
{
    const HWND top = createRecorder(HWND_DESKTOP, "top", WS_VISIBLE, {0, 0, 40, 40});
    pm.runUntilIdle();
    eventLog().clear();
    PmWorker worker;

    WinInvalidateRect(top, nullptr, FALSE);
    WinPostMsg(top, kMark, MPFROMLONG(1), nullptr);
    WinPostMsg(top, kMark, MPFROMLONG(2), nullptr);
    // A send from another thread while this thread is not in WinGetMsg: it
    // waits on this thread's sent list.
    auto sent = std::async(std::launch::async, [&] {
        worker.run([&] { WinSendMsg(top, kAsk, MPFROMLONG(3), nullptr); });
    });
    waitForSentMessage();
    QMSG message{};
    ASSERT_TRUE(WinGetMsg(pm.hab(), &message, NULLHANDLE, 0, 0));
    EXPECT_EQ(message.msg, static_cast<ULONG>(kMark)) << "sent messages are never returned";
    EXPECT_EQ(eventLog().count(top, kAsk), 1u)
        << "the waiting send ran before the first posted message came out";
    WinDispatchMsg(pm.hab(), &message);
    sent.get();
    pm.runUntilIdle();

    EXPECT_TRUE(matchesSequence(eventLog().only({kAsk, kMark, WM_PAINT}, top),
                                {{kAsk, kSent, 3, 0},
                                 {kMark, kPosted, 1, 0},
                                 {kMark, kPosted, 2, 0},
                                 {WM_PAINT, kPosted, 0, 0}}));
    WinDestroyWindow(top);
}

TEST_F(MessagePassing, WinGetMsgReturnsFalseForQuitAndTrueForEverythingElse)
{
    const HWND hwnd = createRecorder(HWND_OBJECT, "", 0, RECTL{});
    WinPostMsg(hwnd, kMark, nullptr, nullptr);
    WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
    QMSG message{};
    EXPECT_TRUE(WinGetMsg(pm.hab(), &message, NULLHANDLE, 0, 0));
    EXPECT_EQ(message.msg, static_cast<ULONG>(kMark));
    EXPECT_FALSE(WinGetMsg(pm.hab(), &message, NULLHANDLE, 0, 0));
    EXPECT_EQ(message.msg, static_cast<ULONG>(WM_QUIT));
    WinDestroyWindow(hwnd);
}

TEST_F(MessagePassing, WinGetMsgSleepsUntilAnotherThreadPosts)
{
    const HWND hwnd = createRecorder(HWND_OBJECT, "", 0, RECTL{});
    auto poster = std::async(std::launch::async, [hwnd] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return WinPostMsg(hwnd, kMark, MPFROMLONG(9), nullptr);
    });
    QMSG message{};
    EXPECT_TRUE(WinGetMsg(pm.hab(), &message, NULLHANDLE, 0, 0));
    EXPECT_EQ(message.hwnd, hwnd);
    EXPECT_EQ(LONGFROMMP(message.mp1), 9);
    EXPECT_TRUE(poster.get());
    WinDestroyWindow(hwnd);
}

TEST_F(MessagePassing, ASendToAThreadThatEndsWithoutAnsweringGetsZero)
{
    std::promise<HWND> created;
    std::promise<void> leave;
    std::thread owner([&] {
        const HAB hab = WinInitialize(0);
        WinCreateMsgQueue(hab, 0);
        created.set_value(createRecorder(HWND_OBJECT, "", 0, RECTL{}));
        leave.get_future().wait();
        // Ends without destroying its queue or answering anything.
    });
    const HWND hwnd = created.get_future().get();
    auto sent = std::async(std::launch::async,
                           [hwnd] { return WinSendMsg(hwnd, kAsk, MPFROMLONG(1), nullptr); });
    EXPECT_EQ(sent.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout)
        << "the sender waits while the thread lives";
    leave.set_value();
    owner.join();
    EXPECT_EQ(sent.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(sent.get(), nullptr);
    EXPECT_EQ(WinSendMsg(hwnd, kAsk, nullptr, nullptr), nullptr) << "later sends return at once";
}

TEST_F(MessagePassing, AWindowCanOnlyBeDestroyedByItsOwnThread)
{
    PmWorker worker;
    CapturedDiagnostics diagnostics;
    EXPECT_FALSE(WinDestroyWindow(worker.window()));
    EXPECT_NE(diagnostics.text().find("belongs to another thread"), std::string::npos);
}

} // namespace
} // namespace os2::test
