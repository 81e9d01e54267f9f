/* The only place where the system is asked about drives. Drive index 0 is A:. */
#ifndef TOLVANE_DRIVE_QUERIES_H
#define TOLVANE_DRIVE_QUERIES_H

#include <os2.h>

APIRET QueryDriveType(LONG driveIndex, PULONG pulType, PSZ pszDriverName, ULONG cbDriverName);
BOOL QueryDriveRemoveable(LONG driveIndex);
APIRET QueryDriveFreeSpace(LONG driveIndex, double *pdFreeBytes);

#endif
