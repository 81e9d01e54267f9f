// The two ways every system call of the layer is made: again when a signal
// interrupts it, and, for writes, until all of the data is out. Both are
// safe between fork and exec, where the layer also writes.
#pragma once

#include <cerrno>
#include <cstddef>
#include <unistd.h>

namespace os2 {

// The result of call(), made again for as long as it fails with EINTR.
template <class Call> auto retryInterrupted(Call call)
{
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR))
            return result;
    }
}

// Writes all of data; returns how much went out, which is less than length
// only when a write failed (errno says why; EIO for a write of nothing).
inline size_t writeAll(int handle, const void *data, size_t length)
{
    const char *next = static_cast<const char *>(data);
    size_t written = 0;
    while (written < length) {
        const ssize_t count = retryInterrupted([&] { return write(handle, next + written, length - written); });
        if (count <= 0) {
            if (count == 0)
                errno = EIO;
            break;
        }
        written += static_cast<size_t>(count);
    }
    return written;
}

// Reads exactly length bytes at offset; returns how many it got, which is
// less than length at the end of the file or when a read failed (errno is
// then set, and 0 at the end of the file).
inline size_t preadAll(int handle, void *data, size_t length, off_t offset)
{
    char *next = static_cast<char *>(data);
    size_t done = 0;
    errno = 0;
    while (done < length) {
        const ssize_t count = retryInterrupted(
            [&] { return pread(handle, next + done, length - done, offset + static_cast<off_t>(done)); });
        if (count <= 0)
            break;
        done += static_cast<size_t>(count);
    }
    return done;
}

} // namespace os2
