/*
 * Keeps a private heap copy of the process environment, with spare room to grow. Every block here
 * is a run of "NAME=value\0" entries ended by an empty entry. InitEnv makes the copy, and the
 * getters and setter create it on first use. SetEnvironmentVariable removes any old entry by
 * shifting the later ones down, then appends at the end, growing the block with realloc when
 * needed. Pointers into the block therefore go stale after a set.
 */
#include "envutils/envutils.h"

#include <stdlib.h>
#include <string.h>

#define ENV_SPARE_SIZE 4096

static PSZ envBlock = NULL;
static ULONG envBlockSize = 0;

/* The one walk of a block: "NAME=value\0" entries, ended by an empty one. */
static PCSZ NextEntry(PCSZ entry)
{
    return entry + strlen(entry) + 1;
}

static BOOL IsEntryOf(PCSZ entry, PCSZ pszName)
{
    size_t nameLength = strlen(pszName);
    // The name must be followed by '=', so "PATH" does not match the entry "PATHX=1".
    return strncmp(entry, pszName, nameLength) == 0 && entry[nameLength] == '=';
}

ULONG envlen(PCSZ pszBlock)
{
    PCSZ entry = pszBlock;
    while (*entry != '\0')
        entry = NextEntry(entry);
    // The loop stops on the empty final entry. For "A=1\0\0" the result is 4.
    return (ULONG)(entry - pszBlock);
}

PSZ scanenv(PSZ pszBlock, PCSZ pszName)
{
    for (PCSZ entry = pszBlock; *entry != '\0'; entry = NextEntry(entry)) {
        if (IsEntryOf(entry, pszName))
            return pszBlock + (entry - pszBlock);
    }
    return NULL;
}

static BOOL IsAnyOf(PCSZ entry, const PCSZ *names, ULONG count)
{
    for (ULONG i = 0; i < count; i++) {
        if (IsEntryOf(entry, names[i]))
            return TRUE;
    }
    return FALSE;
}

PSZ CopyEnvironmentWithout(PCSZ pszBlock, const PCSZ *names, ULONG count)
{
    // The extra byte holds the final terminator. Skipped entries only make the copy smaller.
    PSZ copy = (PSZ)malloc(envlen(pszBlock) + 1);
    if (copy == NULL)
        return NULL;
    PSZ next = copy;
    for (PCSZ entry = pszBlock; *entry != '\0'; entry = NextEntry(entry)) {
        if (IsAnyOf(entry, names, count))
            continue;
        size_t size = strlen(entry) + 1;
        memcpy(next, entry, size);
        next += size;
    }
    *next = '\0';
    return copy;
}

int InitEnv(void)
{
    PTIB ptib = NULL;
    PPIB ppib = NULL;
    static const char emptyBlock[1] = {'\0'};

    DosGetInfoBlocks(&ptib, &ppib);
    PCSZ processBlock = ppib != NULL && ppib->pib_pchenv != NULL ? ppib->pib_pchenv : emptyBlock;
    ULONG used = envlen(processBlock);
    PSZ block = (PSZ)malloc(used + ENV_SPARE_SIZE);
    if (block == NULL)
        return 0;
    // Copies the entries together with the final terminator, so the copy is a complete block.
    memcpy(block, processBlock, used + 1);

    // The old block is freed only once the new one exists.
    free(envBlock);
    envBlock = block;
    envBlockSize = used + ENV_SPARE_SIZE;
    return 1;
}

PSZ GetLocalEnvironment(void)
{
    if (envBlock == NULL)
        InitEnv();
    return envBlock;
}

PSZ GetEnvironmentVariable(PCSZ pszName)
{
    PSZ block = GetLocalEnvironment();
    if (block == NULL)
        return NULL;
    PSZ entry = scanenv(block, pszName);
    if (entry == NULL)
        return NULL;
    PSZ value = strchr(entry, '=') + 1;
    // An empty value is reported as NULL, the same as a missing one.
    return *value != '\0' ? value : NULL;
}

int SetEnvironmentVariable(PCSZ pszName, PCSZ pszValue)
{
    if (GetLocalEnvironment() == NULL)
        return 0;

    PSZ entry = scanenv(envBlock, pszName);
    if (entry != NULL) {
        ULONG entrySize = strlen(entry) + 1;
        // For "A=1\0B=2\0\0", removing A gives an entrySize of 4 and an envlen of 8. That makes
        // behind 5, leaving "B=2\0\0".
        ULONG behind = envlen(entry) - entrySize + 1; /* later entries and the final NUL */
        memmove(entry, entry + entrySize, behind);
    }
    if (pszValue == NULL || *pszValue == '\0')
        return 1;

    ULONG used = envlen(envBlock);
    size_t nameLength = strlen(pszName);
    size_t valueLength = strlen(pszValue);
    // Counts the name, '=', the value, its NUL and the block's final NUL.
    ULONG needed = used + nameLength + 1 + valueLength + 1 + 1;
    if (needed > envBlockSize) {
        /* On failure the old block stays as it is, less the entry removed above. */
        PSZ larger = (PSZ)realloc(envBlock, needed + ENV_SPARE_SIZE);
        if (larger == NULL)
            return 0;
        envBlock = larger;
        envBlockSize = needed + ENV_SPARE_SIZE;
    }

    PSZ end = envBlock + used;
    memcpy(end, pszName, nameLength);
    end[nameLength] = '=';
    memcpy(end + nameLength + 1, pszValue, valueLength + 1);
    // Writes the block's new final terminator after the added entry.
    end[nameLength + 1 + valueLength + 1] = '\0';
    return 1;
}
