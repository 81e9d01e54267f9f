#include "cp/pipe_stream.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

#include "base/system_calls.h"

namespace os2::cp {

namespace {

using Clock = std::chrono::steady_clock;
using Microseconds = std::chrono::duration<double, std::micro>;

// Short enough that progress shown from the output stays smooth to the eye.
constexpr auto kGatherLimit = std::chrono::milliseconds(8);
// The reader sleeps while output gathers, for as long as the writer takes
// to fill half the pipe at the pace it last kept, within these bounds: a
// fixed step would let a fast writer fill a small pipe long before the
// reader wakes and then wait, blocked, for the rest of the step.
constexpr Microseconds kLongestStep = std::chrono::milliseconds(1);
constexpr Microseconds kShortestStep = std::chrono::microseconds(50);
constexpr size_t kSmallestPipe = 4096;
constexpr size_t kUnknownAmount = static_cast<size_t>(-1);

struct PipeReader {
    int descriptor;
    size_t capacity;
    // Bytes the writer put into the pipe per microsecond while the reader
    // last slept; zero until measured, and while the writer is quiet.
    double pace = 0;
};

// The events on the pipe after waiting at most timeoutMs (-1: as long as it
// takes) for something to read or for the last writer to go.
short pipeEvents(int descriptor, int timeoutMs)
{
    pollfd watched{descriptor, POLLIN, 0};
    const int ready = retryInterrupted([&] { return poll(&watched, 1, timeoutMs); });
    return ready > 0 ? watched.revents : 0;
}

// The bytes waiting in the pipe; kUnknownAmount when the query goes
// unanswered, so that the data is read as it stands.
size_t waitingBytes(int descriptor)
{
    int waiting = 0;
    return ioctl(descriptor, FIONREAD, &waiting) == 0 ? static_cast<size_t>(waiting) : kUnknownAmount;
}

Microseconds gatherStep(const PipeReader &reader, size_t missing)
{
    if (reader.pace <= 0)
        return kLongestStep;
    return std::clamp(Microseconds(static_cast<double>(missing) / reader.pace), kShortestStep, kLongestStep);
}

ssize_t readGathered(void *cookie, char *buffer, size_t size)
{
    PipeReader &reader = *static_cast<PipeReader *>(cookie);
    // The writer must never wait on a full pipe while the reader gathers.
    const size_t enough = std::max<size_t>(1, std::min(size, reader.capacity / 2));
    short events = pipeEvents(reader.descriptor, -1);
    const Clock::time_point deadline = Clock::now() + kGatherLimit;
    size_t waiting = waitingBytes(reader.descriptor);
    while (!(events & (POLLHUP | POLLERR)) && waiting < enough && Clock::now() < deadline) {
        const Clock::time_point asleep = Clock::now();
        std::this_thread::sleep_for(gatherStep(reader, enough - waiting));
        const size_t gathered = waitingBytes(reader.descriptor);
        const Microseconds slept = Clock::now() - asleep;
        if (gathered != kUnknownAmount && gathered >= waiting && slept.count() > 0)
            reader.pace = static_cast<double>(gathered - waiting) / slept.count();
        waiting = gathered;
        events = pipeEvents(reader.descriptor, 0);
    }
    return retryInterrupted([&] { return read(reader.descriptor, buffer, size); });
}

int closeReader(void *cookie)
{
    const PipeReader *reader = static_cast<const PipeReader *>(cookie);
    const int result = close(reader->descriptor);
    delete reader;
    return result;
}

} // namespace

FILE *openGatheringPipeStream(int descriptor)
{
    const int capacity = fcntl(descriptor, F_GETPIPE_SZ);
    auto *reader = new PipeReader{descriptor, capacity > 0 ? static_cast<size_t>(capacity) : kSmallestPipe};
    const cookie_io_functions_t functions{readGathered, nullptr, nullptr, closeReader};
    FILE *stream = fopencookie(reader, "r", functions);
    if (!stream)
        delete reader;
    return stream;
}

} // namespace os2::cp
