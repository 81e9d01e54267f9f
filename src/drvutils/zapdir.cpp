#include "drvutils/zapdir.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "tolvane/messages.h"

static void RecordFailure(USHORT *pFirstFailure, APIRET rc)
{
    if (*pFirstFailure == NO_ERROR)
        *pFirstFailure = (USHORT)rc;
}

/* Only an absolute path below a drive's root may be removed: a drive
   letter, a colon, a backslash, and a name that is left once "." and ".."
   are folded, since "C:\.." and "C:\." name the root itself. */
static BOOL IsRemovablePath(PCSZ pszPath)
{
    char fullPath[CCHMAXPATH];

    if (pszPath == NULL || !isalpha((unsigned char)pszPath[0]) || pszPath[1] != ':' ||
        pszPath[2] != '\\' || pszPath[3] == '\0')
        return FALSE;
    return _fullpath(fullPath, pszPath, sizeof(fullPath)) != NULL && fullPath[3] != '\0';
}

static BOOL IsDotEntry(PCSZ pszName)
{
    return strcmp(pszName, ".") == 0 || strcmp(pszName, "..") == 0;
}

static void RemoveEntry(PCSZ pszPath, const FILEFINDBUF3 *entry, USHORT *pFirstFailure)
{
    char entryPath[CCHMAXPATH];

    if ((entry->attrFile & FILE_DIRECTORY) && IsDotEntry(entry->achName))
        return;
    /* A cut name could name another object, so such an entry is left alone. */
    if (snprintf(entryPath, sizeof(entryPath), "%s\\%s", pszPath, entry->achName) >=
        (int)sizeof(entryPath)) {
        Log("Unable to remove %s\\%s: Error %d, the name is too long\n", pszPath, entry->achName,
            ERROR_FILENAME_EXCED_RANGE);
        RecordFailure(pFirstFailure, ERROR_FILENAME_EXCED_RANGE);
        return;
    }

    if (entry->attrFile & FILE_DIRECTORY) {
        RecordFailure(pFirstFailure, zapdir(entryPath));
        return;
    }
    Log("deleting file %s\n", entryPath);
    APIRET rc = DosDelete(entryPath);
    if (rc != NO_ERROR) {
        RecordFailure(pFirstFailure, rc);
        Log("Unable to delete %s: Error %d from DosDelete\n", entryPath, (int)rc);
    }
}

USHORT zapdir(PCSZ pszPath)
{
    char pattern[CCHMAXPATH];
    USHORT firstFailure = NO_ERROR;

    if (!IsRemovablePath(pszPath))
        return ERROR_INVALID_PARAMETER;

    if (snprintf(pattern, sizeof(pattern), "%s\\*", pszPath) >= (int)sizeof(pattern)) {
        firstFailure = ERROR_FILENAME_EXCED_RANGE;
    } else {
        HDIR hdir = HDIR_CREATE;
        FILEFINDBUF3 entry;
        ULONG count = 1;
        APIRET rc = DosFindFirst(pattern, &hdir, FILE_HIDDEN | FILE_DIRECTORY, &entry,
                                 sizeof(entry), &count, FIL_STANDARD);
        /* Even "no entries at all" counts: a directory always holds "." and "..". */
        firstFailure = (USHORT)rc;
        while (rc == NO_ERROR) {
            RemoveEntry(pszPath, &entry, &firstFailure);
            count = 1;
            rc = DosFindNext(hdir, &entry, sizeof(entry), &count);
            if (rc != NO_ERROR && rc != ERROR_NO_MORE_FILES)
                RecordFailure(&firstFailure, rc);
        }
        DosFindClose(hdir);
    }

    Log("removing directory %s\n", pszPath);
    APIRET rc = DosDeleteDir(pszPath);
    if (rc != NO_ERROR) {
        RecordFailure(&firstFailure, rc);
        Log("Unable to remove directory %s: Error %d from DosDeleteDir\n", pszPath, (int)rc);
    }
    return firstFailure;
}
