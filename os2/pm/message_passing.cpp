// WinSendMsg, WinPostMsg, WinGetMsg and WinDispatchMsg.
//
// A message sent to a window of the calling thread is a direct call. One
// sent to another thread's window waits on that thread's sent list; the
// sender waits for the reply, running meanwhile every message that other
// threads send to it, so two threads that send to each other never
// deadlock. A thread without a queue may send too: no window can belong to
// it, so nothing can be sent to it while it waits, and it simply waits.
// Both sides may watch a moment before they sleep (pm/wakeup.h), so that
// a stream of sends between two threads that run at once on two CPUs
// costs no sleep per message.
#include <os2.h>

#include "base/diagnostics.h"
#include "pm/message_queue.h"
#include "pm/painting.h"
#include "pm/window_system.h"

#include <chrono>
#include <optional>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// A thread's windows are painted at most this often: no display shows more
// frames, and a window that changes with every message it handles (a
// progress dialog fed line by line from another thread) would otherwise be
// painted once for each of them.
constexpr auto kFrameInterval = std::chrono::milliseconds(10);
thread_local Clock::time_point nextFrame;

// Whether the thread waited for its next frame instead of painting now;
// whatever came meanwhile is then looked at first.
bool waitedForNextFrame(os2::pm::Lock &lock, os2::pm::MessageQueue &queue)
{
    const Clock::time_point now = Clock::now();
    if (now < nextFrame) {
        queue.wakeup.wait(lock, nextFrame);
        return true;
    }
    nextFrame = now + kFrameInterval;
    return false;
}

} // namespace

namespace os2::pm {

void deliverSentMessage(Lock &lock, MessageQueue &queue)
{
    SentMessage *message = queue.sent.front();
    queue.sent.pop_front();
    WindowSystem &system = windowSystem();
    const Window *window = system.find(message->hwnd);
    const PFNWP procedure = window ? window->procedure : nullptr;
    MRESULT result = nullptr;
    if (procedure) {
        lock.unlock();
        result = procedure(message->hwnd, message->msg, message->mp1, message->mp2);
        lock.lock();
    }
    // Once `done` is set the sender may return and the message go; what
    // wakes it stays alive here.
    Wakeup &reply = *message->replyReady;
    const std::shared_ptr<MessageQueue> replyQueue = message->replyQueue;
    message->result = result;
    message->done = true;
    reply.announce();
    // Woken while the lock is still held, the sender would only wait for it
    // again: on a shared CPU, one more sleep and wake-up for every reply.
    lock.unlock();
    reply.wakeSleepers();
    lockSoon(lock);
}

void abandonSentMessages(MessageQueue &queue)
{
    for (SentMessage *message : queue.sent) {
        message->result = nullptr;
        message->done = true;
        message->replyReady->ring();
    }
    queue.sent.clear();
}

namespace {

QMSG makeMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    QMSG message{};
    message.hwnd = hwnd;
    message.msg = msg;
    message.mp1 = mp1;
    message.mp2 = mp2;
    message.time = messageTime();
    message.ptl = windowSystem().pointer;
    return message;
}

} // namespace

namespace {

// The queued message that WinDispatchMsg is delivering on this thread, until
// takeDispatchedMessage claims it.
thread_local std::optional<QMSG> undeliveredDispatch;

} // namespace

bool takeDispatchedMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (!undeliveredDispatch || undeliveredDispatch->hwnd != hwnd || undeliveredDispatch->msg != msg ||
        undeliveredDispatch->mp1 != mp1 || undeliveredDispatch->mp2 != mp2)
        return false;
    undeliveredDispatch.reset();
    return true;
}

void postToQueue(MessageQueue &queue, ULONG msg, HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    queue.posted.push_back(makeMessage(hwnd, msg, mp1, mp2));
    queue.wakeup.ring();
}

void postInput(MessageQueue &queue, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    queue.input.push_back(makeMessage(hwnd, msg, mp1, mp2));
    queue.wakeup.ring();
}

void wakeQueue(MessageQueue *queue)
{
    if (queue)
        queue->wakeup.ring();
}

void notifyWindow(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    const Window *window = system.find(hwnd);
    if (!window || !window->queue || !window->queue->alive)
        return;
    if (window->queue != currentThread().queue) {
        postToQueue(*window->queue, msg, hwnd, mp1, mp2);
        return;
    }
    const PFNWP procedure = window->procedure;
    lock.unlock();
    procedure(hwnd, msg, mp1, mp2);
}

void runSentMessages()
{
    const std::shared_ptr<MessageQueue> queue = currentThread().queue;
    if (!queue)
        return;
    Lock lock(windowSystem().mutex);
    while (!queue->sent.empty())
        deliverSentMessage(lock, *queue);
}

bool messagesWaiting()
{
    const std::shared_ptr<MessageQueue> queue = currentThread().queue;
    if (!queue)
        return false;
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    return !queue->posted.empty() || !queue->input.empty() || needsPainting(system, *queue);
}

} // namespace os2::pm

using namespace os2::pm;

extern "C" MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    const Window *window = system.find(hwnd);
    if (!window || !window->queue || !window->queue->alive)
        return nullptr;
    ThreadState &thread = currentThread();
    if (window->queue == thread.queue) {
        const PFNWP procedure = window->procedure;
        lock.unlock();
        return procedure(hwnd, msg, mp1, mp2);
    }

    const std::shared_ptr<MessageQueue> target = window->queue;
    SentMessage message{hwnd, msg, mp1, mp2};
    const std::shared_ptr<MessageQueue> own = thread.queue;
    Wakeup &reply = own ? own->wakeup : thread.replyReady;
    message.replyReady = &reply;
    message.replyQueue = own;
    target->sent.push_back(&message);
    target->wakeup.announce();
    // The first wait begins before the lock is taken again, so that the
    // receiver finds it free.
    const uint64_t seen = reply.announcements();
    lock.unlock();
    target->wakeup.wakeSleepers();
    reply.waitAfter(seen, lock);
    while (!message.done) {
        if (own && !own->sent.empty()) {
            deliverSentMessage(lock, *own);
            continue;
        }
        reply.wait(lock);
    }
    return message.result;
}

extern "C" BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    std::shared_ptr<MessageQueue> queue;
    if (hwnd == NULLHANDLE) {
        queue = currentThread().queue;
    } else if (const Window *window = system.find(hwnd)) {
        queue = window->queue;
    }
    if (!queue || !queue->alive)
        return FALSE;
    postToQueue(*queue, msg, hwnd, mp1, mp2);
    return TRUE;
}

// Sent messages first (run here, never returned), then posted messages,
// then input, and WM_PAINT only when nothing else is waiting: a frame begins
// when it is due and gives each window that needs painting WM_PAINT once.
extern "C" BOOL APIENTRY WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst,
                                   ULONG msgFilterLast)
{
    if (pqmsg == nullptr)
        return FALSE;
    if (hwndFilter != NULLHANDLE || msgFilterFirst != 0 || msgFilterLast != 0) {
        os2::diagnostic("WinGetMsg: message filters are not supported");
        *pqmsg = QMSG{};
        return FALSE;
    }
    ThreadState &thread = currentThread();
    const std::shared_ptr<MessageQueue> queue = thread.queue;
    if (!queue || hab != thread.hab) {
        *pqmsg = QMSG{};
        return FALSE;
    }
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    queue->busy = true;
    for (;;) {
        if (!queue->sent.empty()) {
            deliverSentMessage(lock, *queue);
            continue;
        }
        if (!queue->posted.empty()) {
            *pqmsg = queue->posted.front();
            queue->posted.pop_front();
            return pqmsg->msg != WM_QUIT;
        }
        if (!queue->input.empty()) {
            *pqmsg = queue->input.front();
            queue->input.pop_front();
            return TRUE;
        }
        if (const HWND dirty = windowToPaint(system, *queue)) {
            if (!queue->frameOpen) {
                if (waitedForNextFrame(lock, *queue))
                    continue;
                queue->frameOpen = true;
                ++queue->frame;
            }
            system.find(dirty)->paintedInFrame = queue->frame;
            *pqmsg = QMSG{};
            pqmsg->hwnd = dirty;
            pqmsg->msg = WM_PAINT;
            pqmsg->time = messageTime();
            pqmsg->ptl = system.pointer;
            return TRUE;
        }
        if (queue->frameOpen) {
            // What changed again since its turn waits for the next frame.
            queue->frameOpen = false;
            continue;
        }
        queue->busy = false;
        queue->wakeup.wait(lock);
        queue->busy = true;
    }
}

extern "C" MRESULT APIENTRY WinDispatchMsg(HAB, PQMSG pqmsg)
{
    if (pqmsg == nullptr || pqmsg->hwnd == NULLHANDLE)
        return nullptr;
    // A window procedure may run a modal loop that dispatches in its turn.
    const std::optional<QMSG> outer = std::exchange(undeliveredDispatch, *pqmsg);
    const MRESULT result = WinSendMsg(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
    undeliveredDispatch = outer;
    return result;
}
