// Message delivery between threads, for the layer's own use.
#pragma once

#include <os2.h>

#include "pm/window_system.h"

namespace os2::pm {

// Runs the oldest message sent to this queue's thread; releases the lock
// while the window procedure runs and while it wakes the sender.
void deliverSentMessage(Lock &lock, MessageQueue &queue);

// Replies 0 to every message still waiting on the queue's sent list, so
// that no sender waits for a thread that will never answer.
void abandonSentMessages(MessageQueue &queue);

void postToQueue(MessageQueue &queue, ULONG msg, HWND hwnd, MPARAM mp1, MPARAM mp2);
// Mouse and keyboard messages; they come after posted ones.
void postInput(MessageQueue &queue, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Tells a window of a change that happened to it (focus, activation): a
// direct call on its own thread, a posted message for another thread's
// window, so that a thread busy elsewhere never holds up the caller.
void notifyWindow(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Wakes the thread of the queue, for instance because it has something to
// paint now.
void wakeQueue(MessageQueue *queue);

// Runs the messages that other threads have sent to the calling thread and
// that wait now, without waiting for more.
void runSentMessages();

// Whether WinGetMsg on the calling thread would return a message at once:
// something was posted or typed, or a window of the thread needs painting.
bool messagesWaiting();

// True once when the calling thread's window procedure runs for the message
// that WinDispatchMsg took from the queue (posted, input or WM_PAINT), false
// when the message was sent. The answer is taken by the first asker, so that
// a message the procedure passes on with the same parameters counts as sent.
// Tests tell posted from sent messages with it.
bool takeDispatchedMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

} // namespace os2::pm
