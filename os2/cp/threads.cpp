/*
 * Gives OS/2 thread ids to host threads and starts new threads. Ids come from one atomic counter,
 * with 1 kept for the process's first thread. DosCreateThread takes the next id before starting,
 * and hands the procedure, parameter and id to the new thread in a heap record. runThread stores
 * that id in the thread-local slot, so currentThreadId there reports the same id. A thread not
 * started this way gets its id the first time it asks.
 */
#include "cp/threads.h"

#include "base/diagnostics.h"
#include "cp/errors.h"

#include <atomic>
#include <cerrno>
#include <memory>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace os2::cp {

namespace {

// The layer's own work (font rasterising, dialog loops, PNG writing) runs on
// the program's threads, which OS/2 code starts with stacks of a few
// kilobytes; taken literally, those would overflow at once.
constexpr size_t minimumStackBytes = 4u << 20;

// Starts at 1 so that the first number handed out is 2, leaving 1 to the first thread.
std::atomic<TID> lastThreadId{1};
// 0 means this thread has no id yet.
thread_local TID threadId = 0;

TID nextThreadId()
{
    return ++lastThreadId;
}

bool isFirstThread()
{
    // The first thread's kernel thread id equals the process id.
    return syscall(SYS_gettid) == getpid();
}

size_t stackBytesFor(ULONG requested)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t wanted = requested > minimumStackBytes ? requested : minimumStackBytes;
    // Rounded up to whole pages. Example with 4096-byte pages: asking 8192 gives the 4 MiB
    // minimum; asking 5,000,000 gives 1221 pages, 5,001,216 bytes.
    return (wanted + page - 1) / page * page;
}

struct ThreadStart {
    PFNTHREAD procedure;
    ULONG_PTR parameter;
    TID id;
};

void *runThread(void *argument)
{
    // The record is freed when the procedure returns; the creator hands it over only once
    // pthread_create has succeeded.
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart *>(argument));
    // Set before the procedure runs, so that its first currentThreadId already returns the id the
    // creator reported.
    threadId = start->id;
    start->procedure(start->parameter);
    return nullptr;
}

} // namespace

TID currentThreadId()
{
    // First ask on this thread: 1 on the first thread, otherwise the next number.
    if (threadId == 0)
        threadId = isFirstThread() ? 1 : nextThreadId();
    return threadId;
}

} // namespace os2::cp

using namespace os2::cp;

extern "C" {

APIRET APIENTRY DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG_PTR param, ULONG flag, ULONG cbStack)
{
    if (!ptid || !pfn)
        return ERROR_INVALID_PARAMETER;
    if (flag & CREATE_SUSPENDED) {
        os2::diagnostic("DosCreateThread: suspended threads are not supported; refused with %d",
                        ERROR_INVALID_PARAMETER);
        return ERROR_INVALID_PARAMETER;
    }
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Detached: nothing joins these threads, and the host frees each one's resources when it ends.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attributes, stackBytesFor(cbStack));
    auto start = std::make_unique<ThreadStart>(ThreadStart{pfn, param, nextThreadId()});
    const TID id = start->id;
    pthread_t thread;
    const int error = pthread_create(&thread, &attributes, runThread, start.get());
    pthread_attr_destroy(&attributes);
    // On failure the unique_ptr still owns the record and frees it; the id already taken is not
    // reused.
    if (error != 0)
        return error == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : errorFromErrno(error);
    start.release();
    *ptid = id;
    return NO_ERROR;
}

} // extern "C"
