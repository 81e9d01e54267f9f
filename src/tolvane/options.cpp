#include "tolvane/options.h"

#include <ctype.h>
#include <string.h>

#include <os2.h>

#include "tolvane/globals.h"

/* Expands a value to a full path. Its letter case is kept: on a
   case-sensitive disk another spelling names another file, perhaps one that
   somebody else put there. A value that does not fit the buffer leaves the
   setting empty, so that it fails visibly later. */
static void SetFullPath(PSZ pszTarget, PCSZ pszValue)
{
    if (_fullpath(pszTarget, pszValue, PATHBUFSIZE) == NULL)
        pszTarget[0] = '\0';
}

static void OpenLog(PCSZ pszValue)
{
    if (pszValue[0] == '\0') {
        hLog = NO_LOG;
        if (DosDupHandle(STDOUT, &hLog) != NO_ERROR)
            hLog = NO_LOG;
        return;
    }
    /* A host path as a Linux user types it (/tmp/setup.log) names that file,
       not a directory on the current drive. */
    char path[PATHBUFSIZE];
    if (_fullpath(path, pszValue, sizeof(path)) == NULL)
        return;
    ULONG action;
    if (DosOpen(path, &hLog, &action, 0, FILE_NORMAL,
                OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE, NULL) != NO_ERROR)
        hLog = NO_LOG;
}

void ReadOptions(int argc, char *argv[])
{
    for (int i = 1; i < argc; i++) {
        PCSZ pszArg = argv[i];
        if (pszArg[0] != '/' && pszArg[0] != '-')
            continue;
        PCSZ pszValue = pszArg[1] != '\0' ? pszArg + 2 : pszArg + 1;
        switch (toupper((unsigned char)pszArg[1])) {
        case 'Z':
            SetFullPath(zipfile, pszValue);
            break;
        case 'U':
            SetFullPath(unzipper, pszValue);
            fDeleteUnzipper = 0;
            break;
        case 'P':
            fPromptForDrive = 1;
            break;
        case 'L':
            if (hLog != NO_LOG)
                DosClose(hLog);
            OpenLog(pszValue);
            break;
        default:
            break;
        }
    }
}
