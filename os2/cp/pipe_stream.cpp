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

// Short enough that progress shown from the output stays smooth to the eye.
constexpr auto kGatherLimit = std::chrono::milliseconds(8);
constexpr auto kGatherStep = std::chrono::milliseconds(1);
constexpr size_t kSmallestPipe = 4096;

struct PipeReader {
    int descriptor;
    size_t capacity;
};

// The events on the pipe after waiting at most timeoutMs (-1: as long as it
// takes) for something to read or for the last writer to go.
short pipeEvents(int descriptor, int timeoutMs)
{
    pollfd watched{descriptor, POLLIN, 0};
    const int ready = retryInterrupted([&] { return poll(&watched, 1, timeoutMs); });
    return ready > 0 ? watched.revents : 0;
}

bool holdsAtLeast(int descriptor, size_t wanted)
{
    int waiting = 0;
    // An unanswered query gathers nothing: the data is read as it stands.
    return ioctl(descriptor, FIONREAD, &waiting) != 0 || static_cast<size_t>(waiting) >= wanted;
}

ssize_t readGathered(void *cookie, char *buffer, size_t size)
{
    const PipeReader &reader = *static_cast<const PipeReader *>(cookie);
    // The writer must never wait on a full pipe while the reader gathers.
    const size_t enough = std::max<size_t>(1, std::min(size, reader.capacity / 2));
    short events = pipeEvents(reader.descriptor, -1);
    const Clock::time_point deadline = Clock::now() + kGatherLimit;
    while (!(events & (POLLHUP | POLLERR)) && !holdsAtLeast(reader.descriptor, enough) &&
           Clock::now() < deadline) {
        std::this_thread::sleep_for(kGatherStep);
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
