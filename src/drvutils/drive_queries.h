/* The only place where the system is asked about drives. Drive index 0 is A:. */
#ifndef TOLVANE_DRIVE_QUERIES_H
#define TOLVANE_DRIVE_QUERIES_H

#include <os2.h>

/* Asks the file system attached to the drive: *pulType becomes FSAT_LOCALDRV
   or FSAT_REMOTEDRV, and pszDriverName (cbDriverName bytes, terminated, cut
   when longer) its driver's name. Returns the system's code; a drive that
   is not ready still answers, with ERROR_NOT_READY. */
APIRET QueryDriveType(LONG driveIndex, PULONG pulType, PSZ pszDriverName, ULONG cbDriverName);

/* TRUE when the drive's medium can be taken out, or when the drive is not
   ready, which only a removable drive can be. */
BOOL QueryDriveRemoveable(LONG driveIndex);

/* The bytes free on the drive into *pdFreeBytes; the system's code. */
APIRET QueryDriveFreeSpace(LONG driveIndex, double *pdFreeBytes);

/* TRUE for a local drive whose medium stays: the only kind that may hold
   temporary files unasked. With pszDriverName not NULL, the driver's name
   is left there as QueryDriveType leaves it. */
BOOL IsFixedLocalDrive(LONG driveIndex, PSZ pszDriverName, ULONG cbDriverName);

#endif
