/*
 * Opens a fresh file in the object's own scratch directory through DosOpen and stores the handle
 * in the installer's global hLog, so anything logged while the object lives lands there; text()
 * reads it back by its host path.
 */
#include "support/captured_log.h"

#include <stdexcept>

#include <os2.h>

#include "common/globals.h"

namespace tolvane::test {

CapturedLog::CapturedLog() : hostPath_(directory_.path("tolvane.log"))
{
    char drivePath[CCHMAXPATH];
    // DosOpen needs a drive path, so the host path is converted first; a failed conversion throws
    // before any handle exists.
    if (_fullpath(drivePath, hostPath_.c_str(), sizeof drivePath) == nullptr)
        throw std::runtime_error("no drive path names " + hostPath_);
    ULONG action = 0;
    HFILE handle = 0;
    const APIRET rc = DosOpen(drivePath, &handle, &action, 0, FILE_NORMAL,
                              OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                              OPEN_SHARE_DENYWRITE | OPEN_ACCESS_WRITEONLY, nullptr);
    if (rc != NO_ERROR)
        throw std::runtime_error("DosOpen of the log " + std::string(drivePath) + " returned " +
                                 std::to_string(rc));
    // hLog is set only after DosOpen succeeded, so a throw leaves it as it was.
    hLog = handle;
}

CapturedLog::~CapturedLog()
{
    DosClose(hLog);
    hLog = NO_LOG;
}

std::string CapturedLog::text() const
{
    return readHostFile(hostPath_);
}

} // namespace tolvane::test
