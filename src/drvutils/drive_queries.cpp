/*
 * Answers questions about one drive, given by index (0 is A:), through system calls, and logs
 * every answer. QueryDriveType reads the file system attach reply for the drive's type and driver
 * name. QueryDriveRemoveable opens the drive as a device and asks the disk driver.
 * QueryDriveFreeSpace multiplies the allocation counts. IsFixedLocalDrive combines the first two:
 * a local drive whose medium cannot be removed.
 */
#include "drvutils/drive_queries.h"

#include <string.h>

#include "common/constants.h"
#include "common/messages.h"

#define FSATTACH_REPLY_SIZE 792
#define FSATTACH_NAME_OFFSET 8 /* four 16-bit counts precede the device name */

APIRET QueryDriveType(LONG driveIndex, PULONG pulType, PSZ pszDriverName, ULONG cbDriverName)
{
    /* USHORT elements keep the reply's 16-bit fields aligned. */
    USHORT reply[FSATTACH_REPLY_SIZE / sizeof(USHORT)];
    BYTE *replyBytes = (BYTE *)reply;
    ULONG cbReply = FSATTACH_REPLY_SIZE;
    // Index 2 gives the device name "C:".
    char letter = (char)('A' + driveIndex);
    char device[3] = {letter, ':', '\0'};

    memset(reply, 0, sizeof(reply));
    APIRET rc = DosQueryFSAttach(device, 0, FSAIL_QUERYNAME, (PFSQBUFFER2)reply, &cbReply);
    // A drive that is not ready still has its reply read below, and ERROR_NOT_READY is returned to
    // the caller.
    if (rc != NO_ERROR && rc != ERROR_NOT_READY) {
        Log("Error %d returned from DosQFSAttach for drive %c:\n", (int)rc, letter);
        return rc;
    }

    PFSQBUFFER2 info = (PFSQBUFFER2)reply;
    /* The counts come from the system; never read beyond the reply area. */
    ULONG driverOffset = FSATTACH_NAME_OFFSET + info->cbName + 1;
    ULONG length = 0;
    if (driverOffset < FSATTACH_REPLY_SIZE) {
        length = info->cbFSDName;
        // The copy stops at the end of the reply area and leaves room in pszDriverName for the
        // terminator.
        if (length > FSATTACH_REPLY_SIZE - driverOffset)
            length = FSATTACH_REPLY_SIZE - driverOffset;
        if (length > cbDriverName - 1)
            length = cbDriverName - 1;
        memcpy(pszDriverName, replyBytes + driverOffset, length);
    }
    // When the offset lies beyond the reply, nothing is copied and the name is empty.
    pszDriverName[length] = '\0';
    *pulType = info->iType;

    Log("Drive %c: type = %d, File system driver name = %s\n", letter, (int)*pulType,
        pszDriverName);
    return rc;
}

BOOL QueryDriveRemoveable(LONG driveIndex)
{
    char letter = (char)('A' + driveIndex);
    char device[3] = {letter, ':', '\0'};
    HFILE hDevice = 0;
    ULONG action = 0;

    APIRET rc = DosOpen(device, &hDevice, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                        OPEN_FLAGS_DASD | OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY, NULL);
    if (rc == ERROR_NOT_READY) {
        Log("Not ready error from DosOpen for drive %c\n", letter);
        return TRUE;
    }
    if (rc != NO_ERROR) {
        Log("Error %d from DosOpen for drive %c:\n", (int)rc, letter);
        return FALSE;
    }

    // The drive index serves as the unit number.
    BYTE parameters[2] = {0, (BYTE)driveIndex}; /* command byte, unit number */
    BYTE fixedMedium = 1; /* stands when the device does not answer */
    ULONG cbParameters = sizeof(parameters);
    ULONG cbData = sizeof(fixedMedium);
    // The return code is not checked, so a failed request leaves fixedMedium at 1 and the drive
    // counts as fixed.
    DosDevIOCtl(hDevice, IOCTL_DISK, DSK_BLOCKREMOVABLE, parameters, sizeof(parameters),
                &cbParameters, &fixedMedium, sizeof(fixedMedium), &cbData);
    DosClose(hDevice);

    Log("Drive %c: is %s\n", letter, fixedMedium == 0 ? "removeable" : "not removeable");
    // The device answers 0 for a removable medium.
    return fixedMedium == 0;
}

APIRET QueryDriveFreeSpace(LONG driveIndex, double *pdFreeBytes)
{
    FSALLOCATE allocation;
    char letter = (char)('A' + driveIndex);

    memset(&allocation, 0, sizeof(allocation));
    // DosQueryFSInfo numbers drives from 1, so index 0 (A:) is asked as 1.
    APIRET rc = DosQueryFSInfo((ULONG)driveIndex + 1, FSIL_ALLOC, &allocation, sizeof(allocation));
    if (rc != NO_ERROR) {
        Log("Error %d from DosQFSInfo for drive %c:\n", (int)rc, letter);
        return rc;
    }

    /* Each count is widened first: the product passes 4 GB on large drives. */
    *pdFreeBytes = (double)allocation.cSectorUnit * (double)allocation.cbSector *
                   (double)allocation.cUnitAvail;
    Log("Drive %c: free space = %0.0f\n", letter, *pdFreeBytes);
    return NO_ERROR;
}

BOOL IsFixedLocalDrive(LONG driveIndex, PSZ pszDriverName, ULONG cbDriverName)
{
    ULONG type = 0;
    char driverName[DRIVER_NAME_SIZE];
    if (pszDriverName == NULL) {
        pszDriverName = driverName;
        cbDriverName = sizeof(driverName);
    }
    // Through short-circuit evaluation, only a drive that answered and is local is opened as a
    // device. Remote drives never reach QueryDriveRemoveable.
    return QueryDriveType(driveIndex, &type, pszDriverName, cbDriverName) == NO_ERROR &&
           type == FSAT_LOCALDRV && !QueryDriveRemoveable(driveIndex);
}
