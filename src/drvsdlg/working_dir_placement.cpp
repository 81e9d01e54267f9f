/*
 * Creates the temporary working directory in a drive's root and writes its path into pszPath.
 * Unless prompting is asked for, it first tries the candidate fixed local drives from most free
 * space down, as long as the best remaining drive has three times the bytes needed. When that
 * gives no directory, or prompting was asked for, the drive selection dialog is shown again and
 * again until a chosen drive takes the directory or the user gives up. With long names, FAT drives
 * are left out of the automatic choice and the long prefix is used. Refusals from a chosen drive
 * are explained through ErrorMessage, and the outcome is recorded for the exit status.
 */
#include "drvsdlg/working_dir_placement.h"

#include <stdio.h>
#include <string.h>

#include "common/exit_status.h"
#include "common/globals.h"
#include "common/messages.h"
#include "drvsdlg/drive_dialog.h"
#include "drvutils/drive_queries.h"
#include "drvutils/temp_names.h"
#include "resource_ids.h"

#define NO_DRIVE (-1)
// With 10 MB needed, a drive must have at least 30 MB free to be chosen without asking.
#define AUTOMATIC_ROOM_FACTOR 3.0

/* Creates the working directory in the drive's root; on success its path is
   in pszPath. */
static APIRET CreateInDriveRoot(LONG driveIndex, PCSZ pszPrefix, PSZ pszPath)
{
    // Builds the drive's root path; for example, index 2 gives "C:\".
    char root[4] = {(char)('A' + driveIndex), ':', '\\', '\0'};
    char path[CCHMAXPATH];
    APIRET rc = CreateTempDir(path, sizeof(path), root, pszPrefix);
    // The path is written only on success, into a caller's buffer that must hold CCHMAXPATH bytes.
    if (rc == NO_ERROR)
        snprintf(pszPath, CCHMAXPATH, "%s", path);
    return rc;
}

static BOOL IsCandidate(LONG driveIndex, ULONG driveMap, BOOL fLongNames)
{
    char driverName[DRIVER_NAME_SIZE];
    if (!(driveMap & (1UL << driveIndex)))
        return FALSE;
    if (!IsFixedLocalDrive(driveIndex, driverName, sizeof(driverName)))
        return FALSE;
    // A drive qualifies when it is in the map and is fixed and local, and, when long names are
    // needed, its driver is not FAT.
    return !fLongNames || strcmp(driverName, "FAT") != 0;
}

/* The fixed local drive with the most room, if it has three times the
   need; a drive that refuses the directory gives way to the next best. */
static BOOL ChooseAutomatically(double bytesNeeded, BOOL fLongNames, PCSZ pszPrefix, PSZ pszPath)
{
    double freeSpace[DRIVE_COUNT];
    BOOL fUntried[DRIVE_COUNT];
    double threshold = AUTOMATIC_ROOM_FACTOR * bytesNeeded;
    ULONG currentDisk = 0;
    ULONG driveMap = 0;

    // Only candidates are marked untried; any other drive is never picked.
    memset(fUntried, 0, sizeof(fUntried));
    for (LONG index = 0; index < DRIVE_COUNT; index++)
        freeSpace[index] = 0.0;
    DosQueryCurrentDisk(&currentDisk, &driveMap);
    for (LONG index = FIRST_FIXED_DRIVE; index < DRIVE_COUNT; index++) {
        if (!IsCandidate(index, driveMap, fLongNames))
            continue;
        fUntried[index] = TRUE;
        // A drive whose free space cannot be read stays a candidate at 0 bytes, so it passes only
        // when the threshold is 0.
        if (QueryDriveFreeSpace(index, &freeSpace[index]) != NO_ERROR)
            freeSpace[index] = 0.0;
    }

    for (;;) {
        LONG best = NO_DRIVE;
        for (LONG index = FIRST_FIXED_DRIVE; index < DRIVE_COUNT; index++) {
            // Because the comparison is strictly greater, the lowest drive letter wins among
            // drives with equal free space.
            if (fUntried[index] && (best == NO_DRIVE || freeSpace[index] > freeSpace[best]))
                best = index;
        }
        // The best remaining drive is checked first, so a smaller one is never tried: with 10 MB
        // needed, if C: has 40 MB and refuses while D: has 25 MB, the search ends.
        if (best == NO_DRIVE || freeSpace[best] < threshold)
            return FALSE;
        if (CreateInDriveRoot(best, pszPrefix, pszPath) == NO_ERROR)
            return TRUE;
        // A refusing drive drops out and the scan repeats; each round removes one drive, so the
        // loop ends.
        fUntried[best] = FALSE;
        freeSpace[best] = 0.0;
    }
}

/* The refusals that have a message of their own, naming the drive. */
static const struct {
    APIRET rc;
    USHORT msgId;
} refusalMessages[] = {
    {ERROR_ACCESS_DENIED, IDMSG_NO_PERMISSION},
    {ERROR_FILENAME_EXCED_RANGE, IDMSG_NO_LONG_NAMES},
    {ERROR_INVALID_DRIVE, IDMSG_DRIVE_INVALID},
    {ERROR_NOT_READY, IDMSG_NOT_READY_ERROR},
};

static void ExplainRefusal(APIRET rc, PSZ pszDriveName)
{
    for (size_t i = 0; i < sizeof(refusalMessages) / sizeof(refusalMessages[0]); i++) {
        if (refusalMessages[i].rc == rc) {
            ErrorMessage(refusalMessages[i].msgId, 1, pszDriveName);
            return;
        }
    }
    // This holds any 32-bit int in decimal, with its sign and terminator.
    char code[12];
    snprintf(code, sizeof(code), "%d", (int)rc);
    ErrorMessage(IDMSG_CREATE_DIR_FAILED, 2, pszDriveName, code);
}

/* Shows the drive selection dialog until the chosen drive takes the
   directory or the user gives up. */
static BOOL PromptForDrive(HWND hwnd, double bytesNeeded, PCSZ pszPrefix, PCSZ pszTitle,
                           PSZ pszPath)
{
    ULONG driveIndex = 0;
    // hwnd answers the dialog's string substitution, and hmod is passed as its resource module.
    SELECTDRIVEPARAMS params = {bytesNeeded, &driveIndex, hwnd, hmod, pszTitle};

    for (;;) {
        // Hard-error pop-ups are off while the dialog runs, including while it queries the drives.
        DosError(FERR_DISABLEHARDERR);
        ULONG result =
            WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, fnwpSelectDrive, hmod, IDD_SELECTDRIVE, &params);
        DosError(FERR_ENABLEHARDERR);
        if (result == DID_ERROR) {
            /* Nobody could be asked; the system said why. */
            Log("Error: the drive selection dialog could not be shown\n");
            NoteInstallerFailure();
            return FALSE;
        }
        if (result == DID_CANCEL)
            NoteCancelled();
        // A cancel is recorded as such; any result other than OK, or an index outside the drive
        // range, ends without a directory.
        if (result != DID_OK || driveIndex >= DRIVE_COUNT)
            return FALSE;

        char driveName[3] = {(char)('A' + driveIndex), ':', '\0'};
        double freeBytes = 0.0;
        APIRET rc = QueryDriveFreeSpace((LONG)driveIndex, &freeBytes);
        // Free space is checked before any directory is made; too little gives a message and the
        // dialog is shown again.
        if (rc == NO_ERROR && freeBytes < bytesNeeded) {
            ErrorMessage(IDMSG_NOT_ENOUGH_SPACE, 1, driveName);
            continue;
        }
        // A failed free-space query skips creation and is explained by its own rc, just like a
        // refusal.
        if (rc == NO_ERROR) {
            rc = CreateInDriveRoot((LONG)driveIndex, pszPrefix, pszPath);
            if (rc == NO_ERROR)
                return TRUE;
        }
        // After any refusal, the dialog is shown again.
        ExplainRefusal(rc, driveName);
    }
}

int MakeTempDirectory(HWND hwnd, PSZ pszPath, ULONG bytesNeeded, BOOL fLongNames, BOOL fPrompt,
                      PCSZ pszTitle)
{
    PCSZ pszPrefix = fLongNames ? LONG_TEMP_PREFIX : TEMP_PREFIX;
    BOOL fCreated = FALSE;

    // The path is cleared first, so the return value is whether a path was written.
    pszPath[0] = '\0';
    DosError(FERR_DISABLEHARDERR);
    // fPrompt skips the automatic choice; if the automatic choice fails, the user is asked as
    // well.
    if (!fPrompt)
        fCreated = ChooseAutomatically((double)bytesNeeded, fLongNames, pszPrefix, pszPath);
    if (!fCreated)
        fCreated = PromptForDrive(hwnd, (double)bytesNeeded, pszPrefix, pszTitle, pszPath);
    if (!fCreated)
        pszPath[0] = '\0';
    DosError(FERR_ENABLEHARDERR);
    return pszPath[0] != '\0';
}
