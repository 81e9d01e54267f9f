// What a drive is attached to and how much room it has.
#include "cp/current_directory.h"
#include "base/diagnostics.h"
#include "cp/drive_table.h"
#include "cp/free_space.h"

#include <os2.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>

using namespace os2::cp;

namespace {

// "C:" names drive C; anything else names no drive.
int driveOfDeviceName(PCSZ name)
{
    if (!name || !std::isalpha(static_cast<unsigned char>(name[0])) || name[1] != ':' || name[2] != '\0')
        return -1;
    return std::toupper(static_cast<unsigned char>(name[0])) - 'A';
}

} // namespace

APIRET APIENTRY DosQueryFSAttach(PCSZ pszDeviceName, ULONG ulOrdinal, ULONG ulFSAInfoLevel, PFSQBUFFER2 pfsqb,
                                 PULONG pcbBuffLength)
{
    (void)ulOrdinal; // only used by the other levels, which enumerate
    if (ulFSAInfoLevel != FSAIL_QUERYNAME) {
        os2::diagnostic("DosQueryFSAttach: information level %lu is not supported", (unsigned long)ulFSAInfoLevel);
        return ERROR_INVALID_LEVEL;
    }
    if (!pfsqb || !pcbBuffLength)
        return ERROR_INVALID_PARAMETER;
    const int index = driveOfDeviceName(pszDeviceName);
    const auto table = driveTable();
    const APIRET status = index < 0 ? ERROR_INVALID_DRIVE : driveStatus(*table, index);
    if (status != NO_ERROR)
        return status; // a drive that does not answer leaves the reply as it was
    const Drive &drive = table->drives[index];
    const std::string &driver = drive.driverName;
    // Header, "C:" and its NUL, the driver name and its NUL, no attach data.
    const size_t needed = 8 + 3 + driver.size() + 1;
    if (*pcbBuffLength < needed) {
        *pcbBuffLength = static_cast<ULONG>(needed);
        return ERROR_BUFFER_OVERFLOW;
    }
    auto *reply = reinterpret_cast<unsigned char *>(pfsqb);
    pfsqb->iType = drive.attachType;
    pfsqb->cbName = 2;
    pfsqb->cbFSDName = static_cast<USHORT>(driver.size());
    pfsqb->cbFSAData = 0;
    reply[8] = static_cast<unsigned char>('A' + index);
    reply[9] = ':';
    reply[10] = '\0';
    std::memcpy(reply + 11, driver.c_str(), driver.size() + 1);
    *pcbBuffLength = static_cast<ULONG>(needed);
    return NO_ERROR;
}

APIRET APIENTRY DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf)
{
    if (infolevel != FSIL_ALLOC) {
        os2::diagnostic("DosQueryFSInfo: information level %lu is not supported", (unsigned long)infolevel);
        return ERROR_INVALID_LEVEL;
    }
    if (disknum > driveCount)
        return ERROR_INVALID_DRIVE;
    const int index = disknum == 0 ? currentDrive() : static_cast<int>(disknum) - 1;
    const auto table = driveTable();
    const APIRET status = driveStatus(*table, index);
    if (status != NO_ERROR)
        return status;
    // The record's last field ends at byte 18; the rest is padding.
    if (!pBuf || cbBuf < offsetof(FSALLOCATE, cbSector) + sizeof(USHORT))
        return ERROR_BUFFER_OVERFLOW;
    const DriveSpace space = spaceOf(table->drives[index]);
    if (space.rc != NO_ERROR)
        return space.rc;
    const FSALLOCATE record = allocationRecordOf(space.freeBytes, space.totalBytes);
    std::memcpy(pBuf, &record, std::min<size_t>(cbBuf, sizeof record));
    return NO_ERROR;
}
