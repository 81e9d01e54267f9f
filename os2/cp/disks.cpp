// The current drive and the current directory of each drive.
#include "cp/current_directory.h"
#include "cp/drive_table.h"
#include "cp/path_resolution.h"

#include <os2.h>

#include <cstring>

using namespace os2::cp;

APIRET APIENTRY DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical)
{
    if (!pdisknum || !plogical)
        return ERROR_INVALID_PARAMETER;
    // The map sets bit n for drive index n (A: is bit 0) only when the drive is bound and marked
    // inDriveMap. With C: and D: bound, for example, it is 0b1100, which is 12. The Z: that the
    // table adds for the host's root tree has inDriveMap false, so it stays out of the map.
    const auto table = driveTable();
    ULONG map = 0;
    for (int drive = 0; drive < driveCount; ++drive)
        if (table->find(drive) && table->drives[drive].inDriveMap)
            map |= 1u << drive;
    *pdisknum = currentDrive() + 1;
    *plogical = map;
    return NO_ERROR;
}

APIRET APIENTRY DosSetDefaultDisk(ULONG disknum)
{
    // Drive numbers here count from 1, so 3 means C:. Zero is refused, unlike DosQueryCurrentDir,
    // where 0 means the current drive.
    if (disknum < 1 || disknum > driveCount)
        return ERROR_INVALID_DRIVE;
    return makeCurrentDrive(static_cast<int>(disknum) - 1);
}

APIRET APIENTRY DosSetCurrentDir(PCSZ pszDir)
{
    if (!pszDir || !*pszDir)
        return ERROR_PATH_NOT_FOUND;
    const ResolvedPath resolved = resolveDrivePath(pszDir);
    if (resolved.rc != NO_ERROR)
        return resolved.rc;
    if (!resolved.exists)
        return ERROR_PATH_NOT_FOUND;
    // Resolution only tells that the name exists. stat follows symbolic links, so a link to a
    // directory is accepted while a regular file is refused.
    struct stat status {};
    if (stat(resolved.hostPath.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return ERROR_PATH_NOT_FOUND;
    return makeCurrentDirectory(resolved.drive, resolved.components, resolved.hostPath);
}

APIRET APIENTRY DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf)
{
    if (!pcbBuf)
        return ERROR_INVALID_PARAMETER;
    if (disknum > driveCount)
        return ERROR_INVALID_DRIVE;
    // Zero selects the current drive; any other number is 1-based, so disknum 3 gives index 2.
    const int drive = disknum == 0 ? currentDrive() : static_cast<int>(disknum) - 1;
    const APIRET status = driveStatus(*driveTable(), drive);
    if (status != NO_ERROR)
        return status;
    // The path below the root, without the drive and the leading backslash.
    const std::string text = drivePathText(drive, currentDirectoryOf(drive)).substr(3);
    // A null or short buffer gets the needed size, terminator included, so the caller can retry.
    // At the root the text is empty and 1 byte is needed.
    if (!pBuf || *pcbBuf < text.size() + 1) {
        *pcbBuf = static_cast<ULONG>(text.size() + 1);
        return ERROR_BUFFER_OVERFLOW;
    }
    std::memcpy(pBuf, text.c_str(), text.size() + 1);
    *pcbBuf = static_cast<ULONG>(text.size() + 1);
    return NO_ERROR;
}
