#include "drvutils/zapdir.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "common/messages.h"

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

/* The path of an entry, for the log only: nothing is reached through it.
   NULL when there is no memory for it. */
static PSZ JoinedPath(PCSZ pszDirectory, PCSZ pszName)
{
    size_t length = strlen(pszDirectory) + 1 + strlen(pszName) + 1;
    PSZ path = (PSZ)malloc(length);
    if (path != NULL)
        snprintf(path, length, "%s\\%s", pszDirectory, pszName);
    return path;
}

static void EmptySearchedDirectory(HDIR hdir, PCSZ pszPath, FILEFINDBUF3 *entry, APIRET rc,
                                   USHORT *pFirstFailure);

/* A subdirectory is searched, emptied and removed through the search of
   its parent, by its name alone: its path may be longer than CCHMAXPATH,
   and a link that takes its name meanwhile leads nowhere. */
static void RemoveSubdirectory(HDIR hdirParent, PCSZ pszParentPath, PCSZ pszName,
                               USHORT *pFirstFailure)
{
    PSZ path = JoinedPath(pszParentPath, pszName);
    PCSZ shownPath = path != NULL ? path : pszName;
    HDIR hdir = HDIR_CREATE;
    FILEFINDBUF3 entry;
    ULONG count = 1;
    APIRET rc = Os2FindFirstIn(hdirParent, pszName, &hdir, FILE_HIDDEN | FILE_DIRECTORY, &entry,
                               sizeof(entry), &count, FIL_STANDARD);

    RecordFailure(pFirstFailure, rc);
    EmptySearchedDirectory(hdir, shownPath, &entry, rc, pFirstFailure);
    if (rc == NO_ERROR)
        DosFindClose(hdir);

    Log("removing directory %s\n", shownPath);
    rc = Os2DeleteDirIn(hdirParent, pszName);
    if (rc != NO_ERROR) {
        RecordFailure(pFirstFailure, rc);
        Log("Unable to remove directory %s: Error %d from DosDeleteDir\n", shownPath, (int)rc);
    }
    free(path);
}

/* The read-only attribute, of a file or of a folder, would stop the
   removal, so it is reset first. */
static void MakeWritable(HDIR hdir, PCSZ pszPath, const FILEFINDBUF3 *entry, USHORT *pFirstFailure)
{
    APIRET rc = Os2SetAttributesIn(hdir, entry->achName, entry->attrFile & ~FILE_READONLY);
    if (rc != NO_ERROR) {
        RecordFailure(pFirstFailure, rc);
        Log("Unable to make %s\\%s writable: Error %d from DosSetPathInfo\n", pszPath,
            entry->achName, (int)rc);
    }
}

static void RemoveEntry(HDIR hdir, PCSZ pszPath, const FILEFINDBUF3 *entry, USHORT *pFirstFailure)
{
    if ((entry->attrFile & FILE_DIRECTORY) && IsDotEntry(entry->achName)) {
        /* "." is the searched directory itself, listed before its entries:
           read-only, it would keep them all. */
        if (strcmp(entry->achName, ".") == 0 && (entry->attrFile & FILE_READONLY))
            MakeWritable(hdir, pszPath, entry, pFirstFailure);
        return;
    }

    if (entry->attrFile & FILE_READONLY)
        MakeWritable(hdir, pszPath, entry, pFirstFailure);

    if (entry->attrFile & FILE_DIRECTORY) {
        RemoveSubdirectory(hdir, pszPath, entry->achName, pFirstFailure);
        return;
    }
    Log("deleting file %s\\%s\n", pszPath, entry->achName);
    APIRET rc = Os2DeleteIn(hdir, entry->achName);
    if (rc != NO_ERROR) {
        RecordFailure(pFirstFailure, rc);
        Log("Unable to delete %s\\%s: Error %d from DosDelete\n", pszPath, entry->achName, (int)rc);
    }
}

/* Removes every entry of the directory that the search lists, in the
   order the search gives them, starting with the one in entry. */
static void EmptySearchedDirectory(HDIR hdir, PCSZ pszPath, FILEFINDBUF3 *entry, APIRET rc,
                                   USHORT *pFirstFailure)
{
    while (rc == NO_ERROR) {
        RemoveEntry(hdir, pszPath, entry, pFirstFailure);
        ULONG count = 1;
        rc = DosFindNext(hdir, entry, sizeof(*entry), &count);
        if (rc != NO_ERROR && rc != ERROR_NO_MORE_FILES)
            RecordFailure(pFirstFailure, rc);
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
        EmptySearchedDirectory(hdir, pszPath, &entry, rc, &firstFailure);
        if (rc == NO_ERROR)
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
