// Private mutex semaphores. As on OS/2, a mutex belongs to a thread: the
// owner may request it again (each request counts and needs its release),
// and only the owner may release it.

#include "base/diagnostics.h"
#include "cp/threads.h"

#include <os2.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

namespace {

// The state of one mutex. `owner` is the owning thread, and `requests` counts that thread's
// requests not yet released. `waiters` counts the threads blocked in DosRequestMutexSem, so that
// closing is refused while any of them wait. `released` is signalled when the count falls to zero.
struct MutexSemaphore {
    TID owner = 0; // 0 when free
    ULONG requests = 0;
    ULONG waiters = 0;
    std::condition_variable released;
};

// One lock for the table and every semaphore's state: requests are rare
// and short, and it keeps closing and waiting free of races.
struct SemaphoreTable {
    std::mutex mutex;
    std::map<HMTX, std::shared_ptr<MutexSemaphore>> semaphores;
    // Handles come from counting up from here, so the first is 1, 0 is never handed out, and a
    // closed handle's number is not given again.
    HMTX lastHandle = 0;

    std::shared_ptr<MutexSemaphore> find(HMTX handle)
    {
        const auto found = semaphores.find(handle);
        // A copy of the shared pointer, so the caller keeps the state alive even after the entry
        // is erased from the map.
        return found == semaphores.end() ? nullptr : found->second;
    }
};

SemaphoreTable &table()
{
    // Made on the heap and never deleted, so the table stays usable by calls made while static
    // objects are being destroyed at exit.
    static SemaphoreTable &instance = *new SemaphoreTable;
    return instance;
}

} // namespace

extern "C" {

APIRET APIENTRY DosCreateMutexSem(PCSZ pszName, PHMTX phmtx, ULONG flAttr, BOOL32 fState)
{
    if (!phmtx)
        return ERROR_INVALID_PARAMETER;
    if ((pszName && *pszName) || (flAttr & DC_SEM_SHARED)) {
        os2::diagnostic("DosCreateMutexSem: named and shared semaphores are not supported; refused with %d",
                        ERROR_INVALID_PARAMETER);
        return ERROR_INVALID_PARAMETER;
    }
    auto semaphore = std::make_shared<MutexSemaphore>();
    // Created owned: the calling thread holds it with one request, so one DosReleaseMutexSem frees
    // it.
    if (fState) {
        semaphore->owner = os2::cp::currentThreadId();
        semaphore->requests = 1;
    }
    SemaphoreTable &semaphores = table();
    std::lock_guard<std::mutex> lock(semaphores.mutex);
    *phmtx = ++semaphores.lastHandle;
    semaphores.semaphores[*phmtx] = semaphore;
    return NO_ERROR;
}

APIRET APIENTRY DosRequestMutexSem(HMTX hmtx, ULONG ulTimeout)
{
    const TID self = os2::cp::currentThreadId();
    SemaphoreTable &semaphores = table();
    std::unique_lock<std::mutex> lock(semaphores.mutex);
    const auto semaphore = semaphores.find(hmtx);
    if (!semaphore)
        return ERROR_INVALID_HANDLE;
    // Only a thread that is not the owner waits on a held semaphore; the owner or any thread
    // taking a free one goes straight on.
    if (semaphore->owner != self && semaphore->owner != 0) {
        const auto isFree = [&] { return semaphore->owner == 0; };
        // Counted while waiting so that DosCloseMutexSem answers ERROR_SEM_BUSY instead of
        // removing a semaphore with sleepers. The predicate absorbs spurious wake-ups. With a
        // timeout of 0 on a held semaphore, wait_for checks once and gives ERROR_TIMEOUT.
        ++semaphore->waiters;
        bool acquired = true;
        if (ulTimeout == SEM_INDEFINITE_WAIT)
            semaphore->released.wait(lock, isFree);
        else
            acquired = semaphore->released.wait_for(lock, std::chrono::milliseconds(ulTimeout), isFree);
        --semaphore->waiters;
        if (!acquired)
            return ERROR_TIMEOUT;
    }
    // The owner's count grows by one per request: two requests by the owner leave 2, and two
    // releases are needed before another thread can take it.
    semaphore->owner = self;
    ++semaphore->requests;
    return NO_ERROR;
}

APIRET APIENTRY DosReleaseMutexSem(HMTX hmtx)
{
    SemaphoreTable &semaphores = table();
    std::lock_guard<std::mutex> lock(semaphores.mutex);
    const auto semaphore = semaphores.find(hmtx);
    if (!semaphore)
        return ERROR_INVALID_HANDLE;
    if (semaphore->owner != os2::cp::currentThreadId())
        return ERROR_NOT_OWNER;
    // Only the last release frees it. notify_one is enough because only one waiter can take
    // ownership; that waiter's predicate sees owner 0.
    if (--semaphore->requests == 0) {
        semaphore->owner = 0;
        semaphore->released.notify_one();
    }
    return NO_ERROR;
}

APIRET APIENTRY DosCloseMutexSem(HMTX hmtx)
{
    SemaphoreTable &semaphores = table();
    std::lock_guard<std::mutex> lock(semaphores.mutex);
    const auto semaphore = semaphores.find(hmtx);
    if (!semaphore)
        return ERROR_INVALID_HANDLE;
    // A semaphore still held, even by the caller, is not closed.
    if (semaphore->owner != 0 || semaphore->waiters != 0)
        return ERROR_SEM_BUSY;
    semaphores.semaphores.erase(hmtx);
    return NO_ERROR;
}

} // extern "C"
