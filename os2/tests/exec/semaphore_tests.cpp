// Mutex semaphores belong to a thread, count nested requests and time out.

#include <os2.h>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

// Runs a request on another thread and returns its result.
APIRET requestElsewhere(HMTX mutex, ULONG timeout)
{
    // get() blocks until the other thread's request returns, so the request is always made by a
    // thread that does not own the mutex.
    return std::async(std::launch::async, [=] { return DosRequestMutexSem(mutex, timeout); }).get();
}

TEST(MutexSemaphore, AnOwnedMutexMakesOthersWaitUntilEveryRequestIsReleased)
{
    HMTX mutex = 0;
    ASSERT_EQ(DosCreateMutexSem(nullptr, &mutex, 0, FALSE), NO_ERROR);
    ASSERT_EQ(DosRequestMutexSem(mutex, SEM_INDEFINITE_WAIT), NO_ERROR);
    // The owner's second request nests, so two releases are needed before anyone else can take the
    // mutex.
    ASSERT_EQ(DosRequestMutexSem(mutex, SEM_IMMEDIATE_RETURN), NO_ERROR) << "the owner may request again";

    EXPECT_EQ(requestElsewhere(mutex, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
    EXPECT_EQ(requestElsewhere(mutex, 50), ERROR_TIMEOUT);
    ASSERT_EQ(DosReleaseMutexSem(mutex), NO_ERROR);
    // After one of the two releases, the count still holds the mutex for this thread, and a 50 ms
    // wait elsewhere times out.
    EXPECT_EQ(requestElsewhere(mutex, 50), ERROR_TIMEOUT) << "one request is still held";
    ASSERT_EQ(DosReleaseMutexSem(mutex), NO_ERROR);

    // Now free: another thread takes it (and keeps it, ending while it owns it).
    EXPECT_EQ(requestElsewhere(mutex, SEM_IMMEDIATE_RETURN), NO_ERROR);
    // The async thread took the mutex and ended while owning it, so this thread may not release
    // it, and the mutex cannot be closed.
    EXPECT_EQ(DosReleaseMutexSem(mutex), ERROR_NOT_OWNER);
    EXPECT_EQ(DosCloseMutexSem(mutex), ERROR_SEM_BUSY);
}

TEST(MutexSemaphore, AWaitingRequestGetsTheMutexWhenItIsReleased)
{
    HMTX mutex = 0;
    // TRUE makes the creating thread the owner from the start, so the async request has to wait.
    ASSERT_EQ(DosCreateMutexSem(nullptr, &mutex, 0, TRUE), NO_ERROR) << "created owned";
    auto waiting = std::async(std::launch::async, [=] {
        const APIRET rc = DosRequestMutexSem(mutex, SEM_INDEFINITE_WAIT);
        DosReleaseMutexSem(mutex);
        return rc;
    });
    // A 50 ms timeout on the future shows that the other thread's request is still blocked.
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    // Closing is refused while the mutex is owned and a request waits on it.
    EXPECT_EQ(DosCloseMutexSem(mutex), ERROR_SEM_BUSY);
    ASSERT_EQ(DosReleaseMutexSem(mutex), NO_ERROR);
    // Releasing wakes the waiting thread, which takes the mutex and releases it, so the close that
    // follows succeeds.
    EXPECT_EQ(waiting.get(), NO_ERROR);
    EXPECT_EQ(DosCloseMutexSem(mutex), NO_ERROR);
    EXPECT_EQ(DosRequestMutexSem(mutex, 0), ERROR_INVALID_HANDLE) << "a closed mutex is gone";
}

TEST(MutexSemaphore, NamedAndSharedMutexesAreRefused)
{
    HMTX mutex = 0;
    // Both a name and the DC_SEM_SHARED flag are refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(DosCreateMutexSem("\\SEM32\\CANCEL", &mutex, 0, FALSE), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosCreateMutexSem(nullptr, &mutex, DC_SEM_SHARED, FALSE), ERROR_INVALID_PARAMETER);
}

} // namespace
