#include "drvutils/temp_names.h"

#include <stdlib.h>
#include <string.h>

#include "common/constants.h"
#include "common/messages.h"
#include "drvutils/drive_queries.h"
#include "resource_ids.h"

#define TEMP_SUFFIX_LENGTH 8
#define TEMP_NAME_EXTRA 10 /* backslash, suffix, terminator */
#define TEMP_NAME_TRIES 99

typedef enum { TEMP_FILE, TEMP_DIRECTORY } TempObjectKind;

/* The log lines of the two kinds of temporary object. */
typedef struct {
    PCSZ findFailed;
    PCSZ created;
    PCSZ createFailed;
    PCSZ exhausted;
} TempObjectLogLines;

static const TempObjectLogLines tempFileLines = {
    "Unable to find temp file name: Error %d from DosFindFirst\n",
    "Temporary file %s created\n",
    "Unable to create file %s:\nError %d from DosOpen\n\n",
    "Unable to find temp file name: Possible temp names exausted\n",
};

static const TempObjectLogLines tempDirectoryLines = {
    "Unable to find temp directory name: Error %d from DosFindFirst\n",
    "\nTemporary directory %s created\n",
    "Unable to create directory %s: Error %d form DosMkDir\n",
    "Unable to find temp directory name: Possible temp names exausted\n",
};

static char tempSuffix[TEMP_SUFFIX_LENGTH + 1];
static BOOL fTempSuffixSeeded = FALSE;

/* The generator is seeded once per process, from what differs between
   installers started at the same moment (the process id) and between
   moments (the high-resolution timer and the millisecond counter). Seeded
   again for every name, from the millisecond counter alone, it would give
   installers started together the same names, and anybody the names of the
   seconds to come. */
static void SeedTempSuffixes(void)
{
    PTIB ptib = NULL;
    PPIB ppib = NULL;
    QWORD timer = {0, 0};
    ULONG milliseconds = 0;
    ULONG processId = 0;

    if (DosGetInfoBlocks(&ptib, &ppib) == NO_ERROR && ppib != NULL)
        processId = ppib->pib_ulpid;
    DosTmrQueryTime(&timer);
    DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &milliseconds, sizeof(milliseconds));
    srand((unsigned)(timer.ulLo ^ (timer.ulHi * 2654435761u) ^ (processId * 40503u + (processId << 20)) ^
                     (milliseconds * 69069u)));
    fTempSuffixSeeded = TRUE;
}

PSZ GetTempSuffix(void)
{
    if (!fTempSuffixSeeded)
        SeedTempSuffixes();

    for (int position = 0; position < TEMP_SUFFIX_LENGTH; position++) {
        if (position == 4)
            tempSuffix[position] = '.';
        else if (rand() % 2 == 0)
            tempSuffix[position] = (char)('0' + rand() % 10);
        else
            tempSuffix[position] = (char)('A' + rand() % 26);
    }
    tempSuffix[TEMP_SUFFIX_LENGTH] = '\0';
    return tempSuffix;
}

static APIRET CreateTempObject(TempObjectKind kind, PSZ pszPath, ULONG cbPath, PCSZ pszDir,
                               PCSZ pszPrefix, ULONG cbInitial, PHFILE phFile)
{
    const TempObjectLogLines *lines = kind == TEMP_FILE ? &tempFileLines : &tempDirectoryLines;
    size_t dirLength = pszDir ? strlen(pszDir) : 0;
    size_t prefixLength = pszPrefix ? strlen(pszPrefix) : 0;

    if (dirLength + prefixLength + TEMP_NAME_EXTRA >= cbPath)
        return ERROR_INVALID_PARAMETER;

    /* The test above leaves room for every piece copied here. */
    size_t length = dirLength;
    if (dirLength > 0)
        memcpy(pszPath, pszDir, dirLength);
    if (length > 0 && pszPath[length - 1] != '\\')
        pszPath[length++] = '\\';
    if (prefixLength > 0)
        memcpy(pszPath + length, pszPrefix, prefixLength);
    char *suffix = pszPath + length + prefixLength;

    for (int attempt = 0; attempt < TEMP_NAME_TRIES; attempt++) {
        memcpy(suffix, GetTempSuffix(), TEMP_SUFFIX_LENGTH + 1);

        HDIR hdir = HDIR_SYSTEM;
        FILEFINDBUF3 found;
        ULONG count = 1;
        APIRET rc = DosFindFirst(pszPath, &hdir, FILE_HIDDEN | FILE_DIRECTORY, &found,
                                 sizeof(found), &count, FIL_STANDARD);
        if (rc == NO_ERROR)
            continue;
        if (rc != ERROR_NO_MORE_FILES) {
            Log(lines->findFailed, (int)rc);
            return rc;
        }

        if (kind == TEMP_FILE) {
            ULONG action = 0;
            rc = DosOpen(pszPath, phFile, &action, cbInitial, FILE_NORMAL,
                         OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS,
                         OPEN_SHARE_DENYWRITE | OPEN_ACCESS_READWRITE, NULL);
        } else {
            rc = DosCreateDir(pszPath, NULL);
        }
        if (rc == ERROR_FILE_EXISTS)
            continue;
        if (rc == NO_ERROR) {
            Log(lines->created, pszPath);
            return NO_ERROR;
        }
        Log(lines->createFailed, pszPath, (int)rc);
        return rc;
    }

    Log("%s", lines->exhausted);
    return ERROR_NO_MORE_FILES;
}

APIRET CreateTempFile(PSZ pszPath, ULONG cbPath, PCSZ pszDir, PCSZ pszPrefix, ULONG cbInitial,
                      PHFILE phFile)
{
    return CreateTempObject(TEMP_FILE, pszPath, cbPath, pszDir, pszPrefix, cbInitial, phFile);
}

APIRET CreateTempDir(PSZ pszPath, ULONG cbPath, PCSZ pszDir, PCSZ pszPrefix)
{
    return CreateTempObject(TEMP_DIRECTORY, pszPath, cbPath, pszDir, pszPrefix, 0, NULL);
}

/* A variable names a place only when it starts with a drive letter. */
static APIRET TryTempVariable(PCSZ pszVariable, PSZ pszPath, ULONG cbInitial, PHFILE phFile)
{
    PCSZ value = getenv(pszVariable);
    if (value == NULL || value[0] == '\0' || value[1] != ':')
        return ERROR_PATH_NOT_FOUND;
    return CreateTempFile(pszPath, CCHMAXPATH, value, TEMP_PREFIX, cbInitial, phFile);
}

static APIRET TryDriveRoot(LONG driveIndex, PSZ pszPath, ULONG cbInitial, PHFILE phFile)
{
    char root[4] = {(char)('A' + driveIndex), ':', '\\', '\0'};
    return CreateTempFile(pszPath, CCHMAXPATH, root, TEMP_PREFIX, cbInitial, phFile);
}

static APIRET TryCurrentDirectory(PSZ pszPath, ULONG cbInitial, PHFILE phFile)
{
    char relativePath[CCHMAXPATH];
    APIRET rc = CreateTempFile(relativePath, sizeof(relativePath), NULL, TEMP_PREFIX, cbInitial,
                               phFile);
    if (rc != NO_ERROR)
        return rc;
    if (_fullpath(pszPath, relativePath, CCHMAXPATH) != NULL)
        return NO_ERROR;

    /* A file whose full name cannot be handed on could never be removed. */
    Log("Unable to make %s a full path\n", relativePath);
    DosClose(*phFile);
    DosDelete(relativePath);
    return ERROR_FILENAME_EXCED_RANGE;
}

/* The next place is tried after a failure, but not after a place whose
   names all were taken: somebody is taking every name drawn, and the next
   place, the current directory at last, would be no safer. */
static BOOL TriesNextPlace(APIRET rc)
{
    return rc != NO_ERROR && rc != ERROR_NO_MORE_FILES;
}

HFILE MakeTempFile(PSZ pszPath, ULONG cbInitial)
{
    HFILE hFile = 0;
    APIRET rc;
    BOOL fTried[DRIVE_COUNT] = {FALSE};

    pszPath[0] = '\0';
    DosError(FERR_DISABLEHARDERR);

    rc = TryTempVariable("TMP", pszPath, cbInitial, &hFile);
    if (TriesNextPlace(rc))
        rc = TryTempVariable("TEMP", pszPath, cbInitial, &hFile);

    if (TriesNextPlace(rc)) {
        ULONG currentDisk = 0;
        ULONG driveMap = 0;
        DosQueryCurrentDisk(&currentDisk, &driveMap);
        for (LONG drive = FIRST_FIXED_DRIVE; drive < DRIVE_COUNT && TriesNextPlace(rc); drive++) {
            if (!(driveMap & (1UL << drive)) || !IsFixedLocalDrive(drive, NULL, 0))
                continue;
            fTried[drive] = TRUE;
            rc = TryDriveRoot(drive, pszPath, cbInitial, &hFile);
        }
    }

    if (TriesNextPlace(rc)) {
        ULONG bootDrive = 0;
        if (DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &bootDrive, sizeof(bootDrive)) ==
                NO_ERROR &&
            bootDrive >= 1 && bootDrive <= DRIVE_COUNT && !fTried[bootDrive - 1])
            rc = TryDriveRoot((LONG)bootDrive - 1, pszPath, cbInitial, &hFile);
    }

    if (TriesNextPlace(rc))
        rc = TryCurrentDirectory(pszPath, cbInitial, &hFile);

    if (rc != NO_ERROR) {
        pszPath[0] = '\0';
        hFile = 0;
        ErrorMessage(IDMSG_NO_DISK_SPACE, 0);
    }

    DosError(FERR_ENABLEHARDERR);
    return hFile;
}
