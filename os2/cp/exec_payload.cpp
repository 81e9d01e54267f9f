/*
 * Gets a dressed module's payload into a form the kernel can execute. payloadInMemory copies the
 * byte range into an anonymous memory file; makePrivateCopy copies it into a new private directory
 * under the first temporary place that allows programs, and removePrivateCopy deletes file and
 * directory again. Both copies go through copyPayload, which reads with pread at absolute offsets,
 * so the module descriptor's own file position is never moved.
 */
#include "cp/exec_payload.h"

#include "base/diagnostics.h"
#include "base/system_calls.h"
#include "cp/errors.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/statvfs.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef MFD_EXEC
#define MFD_EXEC 0x0010U // not yet in every libc's headers
#endif

namespace os2::cp {

namespace {

// Copies the payload to the target's current position; returns 0 or errno.
int copyPayload(const PayloadSource &source, int target)
{
    char buffer[65536];
    uint64_t done = 0;
    while (done < source.length) {
        // The smaller of what remains and the buffer size: 100000 bytes left give 65536, then
        // 34464.
        const size_t wanted = source.length - done < sizeof buffer ? source.length - done : sizeof buffer;
        const ssize_t count = retryInterrupted(
            [&] { return pread(source.descriptor, buffer, wanted, static_cast<off_t>(source.offset + done)); });
        // A read of zero bytes means the module ends before the recorded length, reported as EIO.
        if (count <= 0)
            return count < 0 ? errno : EIO;
        if (writeAll(target, buffer, static_cast<size_t>(count)) < static_cast<size_t>(count))
            return errno;
        done += static_cast<uint64_t>(count);
    }
    return 0;
}

bool allowsPrograms(const std::string &directory)
{
    struct statvfs filesystem {};
    // The directory must be writable and searchable and its filesystem not mounted noexec;
    // otherwise a copy could be written but not run.
    return access(directory.c_str(), W_OK | X_OK) == 0 && statvfs(directory.c_str(), &filesystem) == 0 &&
           !(filesystem.f_flag & ST_NOEXEC);
}

// The first of the usual temporary places that is writable and not mounted
// noexec (as /tmp often is).
std::string directoryForCopies()
{
    const char *candidates[] = {std::getenv("TMPDIR"), "/tmp", "/var/tmp", std::getenv("XDG_RUNTIME_DIR"),
                                std::getenv("HOME")};
    // Unset variables give null and are skipped, and relative values are refused by the '/' test.
    for (const char *candidate : candidates)
        if (candidate && *candidate == '/' && allowsPrograms(candidate))
            return candidate;
    return {};
}

} // namespace

int payloadInMemory(const PayloadSource &source)
{
    const std::string name = source.name.substr(0, 200); // the kernel takes at most 249 bytes
    // Close-on-exec suits an ELF program, which the kernel holds itself; a
    // script's interpreter would find the descriptor gone.
    int memory = memfd_create(name.c_str(), MFD_CLOEXEC | MFD_EXEC);
    // EINVAL from the first call is retried once without MFD_EXEC; any other failure returns -1
    // with errno set.
    if (memory < 0 && errno == EINVAL)
        memory = memfd_create(name.c_str(), MFD_CLOEXEC); // kernels before 6.3 know no MFD_EXEC
    if (memory < 0)
        return -1;
    const int error = copyPayload(source, memory);
    if (error != 0) {
        close(memory);
        errno = error;
        return -1;
    }
    return memory;
}

APIRET makePrivateCopy(const PayloadSource &source, PrivateCopy &copy)
{
    const std::string base = directoryForCopies();
    if (base.empty()) {
        os2::diagnostic("No temporary directory allows programs to run: %s cannot be started", source.name.c_str());
        return ERROR_ACCESS_DENIED;
    }
    // mkdtemp replaces XXXXXX and creates the directory with mode 0700, so the copy's name inside
    // cannot clash with another start.
    std::string directory = base + (base.back() == '/' ? "" : "/") + "os2-program.XXXXXX";
    if (!mkdtemp(directory.data()))
        return errorFromErrno(errno);
    const std::string path = directory + "/" + source.name;
    const int target = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
    int error = target < 0 ? errno : copyPayload(source, target);
    // A failed close counts as an error only when nothing failed before it.
    if (target >= 0 && close(target) != 0 && error == 0)
        error = errno;
    // The directory is recorded even when open failed, with an empty path, so the removal below
    // still takes the directory away.
    copy = {directory, target >= 0 ? path : std::string()};
    if (error != 0) {
        removePrivateCopy(copy);
        copy = {};
        return errorFromErrno(error);
    }
    return NO_ERROR;
}

void removePrivateCopy(const PrivateCopy &copy)
{
    // ENOENT is not reported, so removing a copy twice is quiet, and an empty copy does nothing.
    if (!copy.path.empty() && unlink(copy.path.c_str()) != 0 && errno != ENOENT)
        os2::diagnostic("Cannot remove the private copy %s: error %d", copy.path.c_str(), errno);
    if (!copy.directory.empty() && rmdir(copy.directory.c_str()) != 0 && errno != ENOENT)
        os2::diagnostic("Cannot remove the directory %s: error %d", copy.directory.c_str(), errno);
}

} // namespace os2::cp
