/*
 * Removes what the installer put on disk, under one mutex so that the run thread's clean-up and
 * the one after a signal never overlap. The unzip program's temporary file goes first, then the
 * working directory; each name is emptied after its attempt, so a later call skips it.
 */
#include "tolvane/cleanup.h"

#include <string.h>

#include <os2.h>

#include "common/exit_status.h"
#include "common/globals.h"
#include "common/messages.h"
#include "drvutils/temp_names.h"
#include "drvutils/zapdir.h"
#include "resource_ids.h"

static HMTX hmtxCleanUp;

void InitCleanUp(void)
{
    DosCreateMutexSem(NULL, &hmtxCleanUp, 0, FALSE);
}

/* Only a directory whose own name carries one of the temporary prefixes is
   ever removed. */
static BOOL IsTemporaryDirectory(PCSZ pszPath)
{
    PCSZ pszName = strrchr(pszPath, '\\');
    if (pszName == NULL)
        return FALSE;
    pszName++;
    return strncmp(pszName, TEMP_PREFIX, strlen(TEMP_PREFIX)) == 0 ||
           strncmp(pszName, LONG_TEMP_PREFIX, strlen(LONG_TEMP_PREFIX)) == 0;
}

int CleanUp(void)
{
    // A zero handle means InitCleanUp has not run; the clean-up then goes ahead unlocked.
    if (hmtxCleanUp != 0)
        DosRequestMutexSem(hmtxCleanUp, SEM_INDEFINITE_WAIT);

    if (fDeleteUnzipper && unzipper[0] != '\0') {
        if (DosDelete(unzipper) != NO_ERROR) {
            ErrorMessage(IDMSG_CLEANUP_FAILED, 1, unzipper);
            NoteInstallerFailure();
        }
        // Emptied even when the delete failed, so a second call does not report the same failure
        // again.
        unzipper[0] = '\0';
    }

    if (workingDir[0] != '\0' && IsTemporaryDirectory(workingDir)) {
        // The drive's root, e.g. "C:\" for a working directory on drive C, is made current so that
        // the directory being removed is not the current one.
        char root[4] = {workingDir[0], ':', '\\', '\0'};
        DosSetCurrentDir(root);
        if (zapdir(workingDir) != 0) {
            ErrorMessage(IDMSG_CLEANUP_FAILED, 1, workingDir);
            NoteInstallerFailure();
        }
        workingDir[0] = '\0';
    }

    if (hmtxCleanUp != 0)
        DosReleaseMutexSem(hmtxCleanUp);
    return 0;
}
