// Handle duplication and anonymous pipes. Handles are the host's file
// descriptors; every handle the layer makes is closed on exec, and child
// programs get only handles 0, 1 and 2 (see the program starter). A program
// started with a standard handle closed finds it open on /dev/null.

#include "base/diagnostics.h"
#include "cp/errors.h"

#include <os2.h>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using os2::cp::errorFromErrno;

namespace {

// Runs before the program's own start-up opens anything: a closed standard
// handle would be the first number handed out, so a pipe or a log would
// become "standard error" and whatever a child writes there would land in
// it. Priority 101 puts this before every constructor of default priority.
__attribute__((constructor(101))) void openClosedStandardHandles()
{
    for (int standard = STDIN_FILENO; standard <= STDERR_FILENO; ++standard) {
        if (fcntl(standard, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // The lowest free number, which is this one: those below are open.
        const int opened = open("/dev/null", standard == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != standard) {
            dup2(opened, standard);
            close(opened);
        }
    }
}

} // namespace

extern "C" {

APIRET APIENTRY DosDupHandle(HFILE hFile, PHFILE pHfile)
{
    if (!pHfile)
        return ERROR_INVALID_PARAMETER;
    const int source = static_cast<int>(hFile);
    if (*pHfile == HF_NEWHANDLE) {
        // Above the standard handles, so that a new handle is never taken
        // for one of them when the program started with one closed.
        const int copy = fcntl(source, F_DUPFD_CLOEXEC, 3);
        if (copy < 0)
            return errorFromErrno(errno);
        *pHfile = static_cast<HFILE>(copy);
        return NO_ERROR;
    }
    const int target = static_cast<int>(*pHfile);
    if (target < 0 || *pHfile > static_cast<HFILE>(INT32_MAX))
        return ERROR_INVALID_HANDLE;
    if (target <= STDERR_FILENO)
        os2::diagnosticHandle(); // taken before standard error can be replaced
    int result;
    do
        result = dup2(source, target);
    while (result < 0 && (errno == EINTR || errno == EBUSY));
    if (result < 0)
        return errorFromErrno(errno);
    return NO_ERROR;
}

// The host's pipes hold 64 KiB unless asked otherwise; the buffer is made
// as near the size asked for as the host allows (one page at the least), so
// that a writer is held up as soon as its reader stops, as the OS/2 code
// that chose the size expects. A host that refuses the size keeps its own.
APIRET APIENTRY DosCreatePipe(PHFILE phfRead, PHFILE phfWrite, ULONG cb)
{
    if (!phfRead || !phfWrite)
        return ERROR_INVALID_PARAMETER;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return errorFromErrno(errno);
    if (cb > 0 && cb <= static_cast<ULONG>(INT32_MAX))
        fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(cb));
    *phfRead = static_cast<HFILE>(ends[0]);
    *phfWrite = static_cast<HFILE>(ends[1]);
    return NO_ERROR;
}

// The host's soft limit of open files is the maximum; it is raised up to the
// hard limit and never lowered, since handles above it may be open.
APIRET APIENTRY DosSetRelMaxFH(PLONG pcbReqCount, PULONG pcbCurMaxFH)
{
    if (!pcbReqCount || !pcbCurMaxFH)
        return ERROR_INVALID_PARAMETER;
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return errorFromErrno(errno);
    if (*pcbReqCount > 0) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_cur + static_cast<rlim_t>(*pcbReqCount);
        if (limit.rlim_max != RLIM_INFINITY && raised.rlim_cur > limit.rlim_max)
            raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    *pcbCurMaxFH = limit.rlim_cur > UINT32_MAX ? UINT32_MAX : static_cast<ULONG>(limit.rlim_cur);
    return NO_ERROR;
}

} // extern "C"
