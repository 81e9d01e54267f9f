/*
 * Translates a host errno into an OS/2 return code through one switch, so every caller reports the
 * same code for the same host error. Values the switch does not list fall to
 * ERROR_INVALID_FUNCTION and pass through firstReportOf, which keeps a process-wide set of errors
 * already logged under a mutex, so each unknown errno yields one diagnostic line however often it
 * recurs.
 */
#include "cp/errors.h"

#include "base/diagnostics.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

namespace os2::cp {

namespace {

// Errors that are not in the table are reported once each, so that a loop
// that keeps failing does not flood the diagnostic output.
bool firstReportOf(int error)
{
    // Both objects are allocated and never destroyed, so a report made while the program exits
    // still finds them intact.
    static std::mutex &mutex = *new std::mutex;
    static std::set<int> &reported = *new std::set<int>;
    std::lock_guard<std::mutex> lock(mutex);
    // The second member of insert's result is true only for a new value: the same errno passed
    // twice gives true, then false.
    return reported.insert(error).second;
}

} // namespace

APIRET errorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    // A symbolic-link loop leaves the path unresolvable, so it counts as a missing path, not a
    // missing file.
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENOTEMPTY:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV:
        return ERROR_NOT_READY;
    case EIO:
        return ERROR_GEN_FAILURE;
    case EBUSY:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case ENOTSUP:
        return ERROR_NOT_SUPPORTED;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EINVAL:
    case E2BIG:
        return ERROR_INVALID_PARAMETER;
    case EINTR:
        return ERROR_INTERRUPT;
    case EPIPE:
        return ERROR_BROKEN_PIPE;
    case ENOSPC:
    case EDQUOT:
    // Exceeding a quota or the largest allowed file size both surface as a full disk.
    case EFBIG:
        return ERROR_DISK_FULL;
    case ECHILD:
        return ERROR_WAIT_NO_CHILDREN;
    case ESPIPE:
        return ERROR_SEEK_ON_DEVICE;
    case ENOEXEC:
        return ERROR_BAD_EXE_FORMAT;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ESRCH:
        return ERROR_INVALID_PROCID;
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
    default:
        // Only the logging happens once per errno; the return code is the same on every call.
        if (firstReportOf(error))
            os2::diagnostic("Host error %d (%s) has no OS/2 return code; reported as %d", error,
                            std::strerror(error), ERROR_INVALID_FUNCTION);
        return ERROR_INVALID_FUNCTION;
    }
}

} // namespace os2::cp
