#include "tolvane/unzip_commands.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "common/globals.h"
#include "common/messages.h"
#include "envutils/envutils.h"
#include "resource_ids.h"
#include "tolvane/child_runner.h"

/* Every character of a path may need a backslash before it, plus quotes. */
#define QUOTEDPATHSIZE (2 * PATHBUFSIZE + 4)

const char *const unzipFmtStr[2][3] = {
    {"-pC %s %s", "-lC %s %s", "-oC %s %s"},
    {"-c %s %s", "-vb %s %s", "-o %s %s"},
};

/* Variables that Info-ZIP UnZip reads for default options. */
static const PCSZ unzipOptionVariables[] = {"UNZIP", "UNZIPOPT", "ZIPINFO", "ZIPINFOOPT"};

/* Writes path as one word of an argument string, split as the C runtime
   splits it: blanks separate, double quotes group, and backslashes count
   as escapes only before a double quote. Returns 0 when it does not fit. */
static int QuoteArgument(PSZ target, size_t cbTarget, PCSZ path)
{
    if (path[0] != '\0' && strpbrk(path, " \t\"") == NULL)
        return snprintf(target, cbTarget, "%s", path) < (int)cbTarget;

    size_t used = 0;
    target[used++] = '"';
    for (PCSZ next = path;; next++) {
        size_t backslashes = strspn(next, "\\");
        next += backslashes;
        /* Backslashes before a quote, written or closing, are doubled. */
        if (*next == '"' || *next == '\0')
            backslashes *= 2;
        /* Room for this character with its escape, the closing quote and
           the NUL. */
        if (used + backslashes + 4 > cbTarget)
            return 0;
        memset(target + used, '\\', backslashes);
        used += backslashes;
        if (*next == '\0')
            break;
        if (*next == '"')
            target[used++] = '\\';
        target[used++] = *next;
    }
    target[used++] = '"';
    target[used] = '\0';
    return 1;
}

int FormatUnzipCommand(PSZ buffer, ULONG cbBuffer, int kind, int operation, PCSZ pszArchive,
                       PCSZ pszMembers)
{
    char quotedArchive[QUOTEDPATHSIZE];

    if (QuoteArgument(quotedArchive, sizeof(quotedArchive), pszArchive)) {
        int length =
            snprintf(buffer, cbBuffer, unzipFmtStr[kind][operation], quotedArchive, pszMembers);
        if (length >= 0 && (ULONG)length < cbBuffer)
            return 1;
    }
    buffer[0] = '\0';
    Log("Error: the unzip command for %s with a member selection of %d characters does not fit "
        "in %d bytes\n\n",
        pszArchive, (int)strlen(pszMembers), (int)cbBuffer);
    ErrorMessage(IDMSG_COMMAND_TOO_LONG, 2, pszArchive, pszMembers);
    return 0;
}

PCSZ UnzipEnvironment(void)
{
    /* The process environment does not change while the installer runs:
       one block serves every run. */
    static PSZ block = NULL;
    if (block != NULL)
        return block;

    PTIB ptib = NULL;
    PPIB ppib = NULL;
    DosGetInfoBlocks(&ptib, &ppib);
    PCSZ process = ppib != NULL ? ppib->pib_pchenv : NULL;
    if (process == NULL)
        return NULL;

    block = CopyEnvironmentWithout(process, unzipOptionVariables,
                                   sizeof(unzipOptionVariables) / sizeof(unzipOptionVariables[0]));
    if (block == NULL) {
        /* Without a block of their own the runs inherit the environment
           as it is, which only matters when those variables are set. */
        Log("Error: no memory for the environment of the unzip program\n");
        return NULL;
    }
    return block;
}

/* The line's last word, words being separated by spaces only. */
static PCSZ LastWord(PCSZ line, size_t *pLength)
{
    size_t end = strlen(line);
    while (end > 0 && line[end - 1] == ' ')
        end--;
    size_t start = end;
    while (start > 0 && line[start - 1] != ' ')
        start--;
    *pLength = end - start;
    return line + start;
}

/* A dashed rule: dashes, with blanks between the columns' rules. */
static int IsDashedRule(PCSZ text)
{
    return *text == '-' && text[strspn(text, "- \t")] == '\0';
}

static void FreeFileEntries(PFILEENTRY pEntry)
{
    while (pEntry != NULL) {
        PFILEENTRY pNext = pEntry->next;
        free(pEntry->name);
        free(pEntry);
        pEntry = pNext;
    }
}

/* The member lines read since the last dashed rule. */
typedef struct _SECTION {
    PFILEENTRY pFirst;
    PFILEENTRY *ppNext;
    int fEnded; /* a line that is no member line ended the run */
} SECTION;

static void StartSection(SECTION *pSection)
{
    pSection->pFirst = NULL;
    pSection->ppNext = &pSection->pFirst;
    pSection->fEnded = 0;
}

static PFILEENTRY NewFileEntry(PCSZ line, PCSZ sizeText)
{
    size_t nameLength = 0;
    PCSZ name = LastWord(line, &nameLength);
    PFILEENTRY pEntry = (PFILEENTRY)calloc(1, sizeof(FILEENTRY));
    if (pEntry == NULL)
        return NULL;
    pEntry->name = (PSZ)malloc(nameLength + 1);
    if (pEntry->name == NULL) {
        free(pEntry);
        return NULL;
    }
    memcpy(pEntry->name, name, nameLength);
    pEntry->name[nameLength] = '\0';
    /* Members of 4 GiB and more are read in full, as the total is. */
    pEntry->size = strtod(sizeText, NULL);
    return pEntry;
}

/* The members are the unbroken run of lines that begin with a digit between
   the listing's two dashed rules. An archive comment, which the unzip
   program prints above the listing, may hold lines that look like members
   and rules of its own; the listing comes last, so the run between the last
   two rules is the one kept. */
int ReadPackageSize(HWND hwnd, FILE *stream, PSZ pszMessage, ULONG cbMessage, PRESULTCODES pResults,
                    PVOID pPackageInfo)
{
    PPACKAGEINFO pPackage = (PPACKAGEINFO)pPackageInfo;
    char line[LINEBUFSIZE];
    char lastLine[LINEBUFSIZE] = "";
    int fRuleSeen = 0;
    SECTION section;
    int fOutOfMemory = 0;

    StartSection(&section);
    while (ReadStreamLine(line, sizeof(line), stream) != NULL) {
        PSZ text = SkipBlanks(line);
        if (*text == '\0')
            continue;
        /* Kept in case it is the last: a plain copy of the whole buffer,
           since this runs for every line. */
        memcpy(lastLine, line, sizeof(lastLine));
        if (IsDashedRule(text)) {
            if (fRuleSeen) {
                FreeFileEntries(pPackage->pFiles);
                pPackage->pFiles = section.pFirst;
            } else {
                FreeFileEntries(section.pFirst);
            }
            fRuleSeen = 1;
            StartSection(&section);
        } else if (isdigit((unsigned char)*text) && !section.fEnded) {
            PFILEENTRY pEntry = NewFileEntry(line, text);
            if (pEntry == NULL) {
                fOutOfMemory = 1;
                continue;
            }
            *section.ppNext = pEntry;
            section.ppNext = &pEntry->next;
        } else if (section.pFirst != NULL) {
            section.fEnded = 1;
        }
    }
    /* What follows the last rule is the totals line, no member. */
    FreeFileEntries(section.pFirst);

    if (ChildHasFailed(pResults, lastLine, pszMessage, cbMessage))
        return 0;
    if (fOutOfMemory) {
        /* A list with a member missing would mislead the progress display
           and the space needed; the step fails instead. */
        Log("Error: Insufficient memory for the list of unzipped files\n\n");
        LoadMessage(hwnd, IDMSG_NO_MEMORY, pszMessage, cbMessage);
        return 0;
    }
    PSZ total = SkipBlanks(lastLine);
    if (isdigit((unsigned char)*total)) {
        pPackage->totalBytes = strtod(total, NULL);
        return 1;
    }
    Log("Error: Unexpected output from unzipper\nExpected numeric value but found %s\n\n",
        lastLine);
    LoadMessage(hwnd, IDMSG_BAD_DATA, pszMessage, cbMessage);
    return 0;
}
