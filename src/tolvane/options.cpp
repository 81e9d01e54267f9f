#include "tolvane/options.h"

#include <ctype.h>
#include <errno.h>
#include <string.h>

#include <os2.h>

#include "common/globals.h"
#include "common/messages.h"
#include "resource_ids.h"
#include "tolvane/windows.h"

#define END_OF_OPTIONS "--"

/* Why the command line was refused, kept for ReportUsageError. */
static USHORT usageMsgId;
static PCSZ usageArgument;

static int Refuse(USHORT msgId, PCSZ pszArgument)
{
    usageMsgId = msgId;
    usageArgument = pszArgument;
    return 0;
}

/* An option is a slash or a dash, its letter, and its value. A dash and a
   whole word of letters (-log, -list, -help) is refused rather than read
   as letter and value: it is a Linux user's option that this installer
   does not have, and read as /L it would write a log named "og". */
static BOOL IsOptionForm(PCSZ pszArg)
{
    if ((pszArg[0] != '/' && pszArg[0] != '-') || !isalpha((unsigned char)pszArg[1]))
        return FALSE;
    if (pszArg[0] == '/' || pszArg[2] == '\0')
        return TRUE;
    for (PCSZ pch = pszArg + 2; *pch != '\0'; pch++) {
        if (!isalpha((unsigned char)*pch))
            return TRUE;
    }
    return FALSE;
}

/* Expands the value of option Z or U to a full path. Its letter case is
   kept: on a case-sensitive disk another spelling names another file,
   perhaps one that somebody else put there. A value without a drive that
   the system knows is kept as given, so that the later failure to open it
   names it; one that does not fit the buffer is refused here. */
static int SetFullPath(PSZ pszTarget, PCSZ pszOption, PCSZ pszValue)
{
    if (pszValue[0] == '\0')
        return Refuse(IDMSG_USAGE_NO_VALUE, pszOption);
    if (_fullpath(pszTarget, pszValue, PATHBUFSIZE) == NULL) {
        if (errno == ERANGE || strlen(pszValue) >= PATHBUFSIZE)
            return Refuse(IDMSG_USAGE_PATH_TOO_LONG, pszValue);
        strcpy(pszTarget, pszValue);
    }
    return 1;
}

/* A bounded text being written; it notes when something did not fit. */
typedef struct _TEXTWRITER {
    PSZ psz;
    ULONG cb;
    ULONG length;
    BOOL fFull;
} TEXTWRITER;

static void Put(TEXTWRITER *pWriter, char c, ULONG count)
{
    for (ULONG i = 0; i < count; i++) {
        if (pWriter->length + 1 >= pWriter->cb) {
            pWriter->fFull = TRUE;
            return;
        }
        pWriter->psz[pWriter->length++] = c;
        pWriter->psz[pWriter->length] = '\0';
    }
}

/* Appends one argument so that the system's splitting of an argument
   string gives it back whole: blanks separate words, double quotes group,
   and backslashes count only before a double quote, where 2n of them stand
   for n and 2n + 1 for n and a literal quote. */
static void PutQuotedArgument(TEXTWRITER *pWriter, PCSZ pszArg)
{
    BOOL fQuote = pszArg[0] == '\0' || strpbrk(pszArg, " \t\"") != NULL;

    if (pWriter->length > 0)
        Put(pWriter, ' ', 1);
    if (fQuote)
        Put(pWriter, '"', 1);
    for (PCSZ pch = pszArg;;) {
        ULONG backslashes = strspn(pch, "\\");
        pch += backslashes;
        if (*pch == '"')
            backslashes = 2 * backslashes + 1;
        else if (*pch == '\0' && fQuote)
            backslashes *= 2; /* before the closing quote */
        Put(pWriter, '\\', backslashes);
        if (*pch == '\0')
            break;
        Put(pWriter, *pch++, 1);
    }
    if (fQuote)
        Put(pWriter, '"', 1);
}

static int SetExtraArguments(int count, char *arguments[])
{
    TEXTWRITER writer = {installProgramExtraArgs, sizeof(installProgramExtraArgs), 0, FALSE};
    installProgramExtraArgs[0] = '\0';
    for (int i = 0; i < count; i++) {
        PutQuotedArgument(&writer, arguments[i]);
        if (writer.fFull)
            return Refuse(IDMSG_USAGE_ARGUMENTS_TOO_LONG, arguments[i]);
    }
    return 1;
}

/* Option L: an empty value logs to a duplicate of standard output; a file
   is replaced, so that no tail of an older log reads as part of this run.
   A log that cannot be opened means no log. */
static void OpenLog(PCSZ pszValue)
{
    hLog = NO_LOG;
    if (pszValue[0] == '\0') {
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
    HFILE hFile = NULLHANDLE;
    if (DosOpen(path, &hFile, &action, 0, FILE_NORMAL,
                OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE, NULL) == NO_ERROR)
        hLog = hFile;
}

int ReadOptions(int argc, char *argv[])
{
    /* Only the last L option counts, and it is opened once every argument
       has been accepted: a refused command line leaves nothing on disk. */
    PCSZ pszLog = NULL;
    int i;
    for (i = 1; i < argc && strcmp(argv[i], END_OF_OPTIONS) != 0; i++) {
        PCSZ pszArg = argv[i];
        if (!IsOptionForm(pszArg))
            return Refuse(IDMSG_USAGE_UNKNOWN, pszArg);
        PCSZ pszValue = pszArg + 2;
        switch (toupper((unsigned char)pszArg[1])) {
        case 'Z':
            if (!SetFullPath(zipfile, pszArg, pszValue))
                return 0;
            break;
        case 'U':
            if (!SetFullPath(unzipper, pszArg, pszValue))
                return 0;
            fDeleteUnzipper = 0;
            break;
        case 'P':
            fPromptForDrive = 1;
            break;
        case 'L':
            pszLog = pszValue;
            break;
        default:
            return Refuse(IDMSG_USAGE_UNKNOWN, pszArg);
        }
    }
    if (i < argc && !SetExtraArguments(argc - i - 1, argv + i + 1))
        return 0;
    if (pszLog != NULL)
        OpenLog(pszLog);
    return 1;
}

void ReportUsageError(void)
{
    char text[TEXTBUFSIZE];
    char result[TEXTBUFSIZE];
    PSZ inserts[MAX_MESSAGE_INSERTS] = {(PSZ)usageArgument};

    /* The run thread's window class answers the substitution; the run
       thread itself never starts. */
    HWND hwnd = WinCreateWindow(HWND_OBJECT, RUN_THREAD_WINDOW_CLASS, "", 0, 0, 0, 0, 0,
                                HWND_OBJECT, HWND_TOP, 0, NULL, NULL);
    if (LoadMessage(hwnd, usageMsgId, text, sizeof(text)) == 0)
        strcpy(text, "%0");
    LONG length = SubstituteMessage(hwnd, text, inserts, result, sizeof(result) - 1);
    WinDestroyWindow(hwnd);
    result[length] = '\n';
    ULONG written = 0;
    DosWrite(STDERR, result, (ULONG)length + 1, &written);
}
