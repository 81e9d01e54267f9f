// Anchor blocks and message queues: one queue per thread.
//
// The first WinInitialize of the process starts the display (OS2_DISPLAY),
// registers the built-in window classes and starts the automation script
// that OS2_AUTOMATION names, if any.
#include <os2.h>

#include <cstdlib>
#include <mutex>

#include "base/environment.h"
#include "display/display.h"
#include "pm/automation.h"
#include "pm/control_state.h"
#include "pm/message_box.h"
#include "pm/message_queue.h"
#include "pm/window_system.h"

using namespace os2::pm;

namespace {

void initialisePresentationManager()
{
    os2::display::startDisplay();
    controls::registerControlClasses();
    registerMessageBoxClasses();
    if (const char *script = os2::environment::automationScript())
        automation::start(script);
}

// A thread that ends without destroying its queue leaves no sender waiting.
struct QueueExitHook {
    ~QueueExitHook()
    {
        WindowSystem &system = windowSystem();
        Lock lock(system.mutex);
        const std::shared_ptr<MessageQueue> queue = currentThread().queue;
        if (!queue)
            return;
        queue->alive = false;
        abandonSentMessages(*queue);
        currentThread().queue.reset();
    }
};

void armExitHook(ThreadState &thread)
{
    if (thread.exitHookArmed)
        return;
    thread.exitHookArmed = true;
    static thread_local QueueExitHook hook;
    (void)hook;
}

// The windows of the queue whose parent is not also one of them.
std::vector<HWND> outermostWindows(WindowSystem &system, const MessageQueue &queue)
{
    std::vector<HWND> outermost;
    for (const auto &[hwnd, window] : system.windows) {
        if (window->destroyed || window->queue.get() != &queue)
            continue;
        const Window *parent = system.find(window->parent);
        if (!parent || parent->queue.get() != &queue)
            outermost.push_back(hwnd);
    }
    return outermost;
}

} // namespace

extern "C" HAB APIENTRY WinInitialize(ULONG)
{
    static std::once_flag initialised;
    std::call_once(initialised, initialisePresentationManager);
    ThreadState &thread = currentThread();
    if (thread.hab == NULLHANDLE) {
        WindowSystem &system = windowSystem();
        Lock lock(system.mutex);
        thread.hab = system.newAnchorBlock();
    }
    return thread.hab;
}

extern "C" BOOL APIENTRY WinTerminate(HAB hab)
{
    ThreadState &thread = currentThread();
    if (hab == NULLHANDLE || hab != thread.hab)
        return FALSE;
    thread.hab = NULLHANDLE;
    return TRUE;
}

extern "C" HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG)
{
    ThreadState &thread = currentThread();
    if (hab == NULLHANDLE || hab != thread.hab || thread.queue)
        return NULLHANDLE;
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    auto queue = std::make_shared<MessageQueue>();
    queue->handle = system.newQueueHandle();
    queue->hab = hab;
    thread.queue = queue;
    lock.unlock();
    armExitHook(thread);
    return queue->handle;
}

// Destroys the thread's windows with the queue.
extern "C" BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq)
{
    ThreadState &thread = currentThread();
    const std::shared_ptr<MessageQueue> queue = thread.queue;
    if (!queue || hmq == NULLHANDLE || queue->handle != hmq)
        return FALSE;
    WindowSystem &system = windowSystem();
    Lock lock(system.mutex);
    const std::vector<HWND> windows = outermostWindows(system, *queue);
    lock.unlock();
    for (HWND hwnd : windows)
        WinDestroyWindow(hwnd);
    lock.lock();
    queue->alive = false;
    abandonSentMessages(*queue);
    queue->posted.clear();
    queue->input.clear();
    thread.queue.reset();
    return TRUE;
}
