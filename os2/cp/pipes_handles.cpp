// Handle duplication and anonymous pipes. Handles are the host's file
// descriptors; every handle the layer makes is closed on exec, and child
// programs get only handles 0, 1 and 2 (see the program starter).

#include "cp/diagnostics.h"
#include "cp/errors.h"

#include <os2.h>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

using os2::cp::errorFromErrno;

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

APIRET APIENTRY DosCreatePipe(PHFILE phfRead, PHFILE phfWrite, ULONG cb)
{
    (void)cb; // advisory: the host's pipe buffer is larger than any size OS/2 code asks for
    if (!phfRead || !phfWrite)
        return ERROR_INVALID_PARAMETER;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return errorFromErrno(errno);
    *phfRead = static_cast<HFILE>(ends[0]);
    *phfWrite = static_cast<HFILE>(ends[1]);
    return NO_ERROR;
}

} // extern "C"
