#include "tolvane/image_stage.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "common/globals.h"
#include "common/messages.h"
#include "drvutils/temp_names.h"
#include "resource_ids.h"

#define MZ_HEADER_SIZE 64
#define NEW_HEADER_SIZE 196
#define MODULE_NAME_SIZE 260
#define MZ_PAGE_SIZE 512

#define MZ_LAST_PAGE_BYTES 0x02
#define MZ_PAGE_COUNT 0x04
#define MZ_NEW_HEADER 0x3C
#define LX_PAGE_COUNT 0x14
#define LX_PAGE_SIZE 0x28
#define LX_RESIDENT_NAMES 0x58
#define LX_NONRESIDENT_NAMES 0x88
#define LX_NONRESIDENT_NAMES_LENGTH 0x8C
#define LX_DEBUG_INFO 0x98
#define LX_DEBUG_INFO_LENGTH 0x9C
#define NE_RESIDENT_NAMES 0x26

/* A read that yields fewer bytes than asked, told apart from system codes. */
#define READ_SHORT ((APIRET)-1)

static ULONG FieldULong(const BYTE *header, ULONG offset)
{
    return (ULONG)header[offset] | (ULONG)header[offset + 1] << 8 |
           (ULONG)header[offset + 2] << 16 | (ULONG)header[offset + 3] << 24;
}

static ULONG FieldUShort(const BYTE *header, ULONG offset)
{
    return (ULONG)header[offset] | (ULONG)header[offset + 1] << 8;
}

static APIRET SeekTo(HFILE hFile, ULONG position)
{
    ULONG actual = 0;
    return DosSetFilePtr(hFile, (LONG)position, FILE_BEGIN, &actual);
}

/* Reads exactly cb bytes; READ_SHORT when the file ends first. */
static APIRET ReadExactly(HFILE hFile, PVOID buffer, ULONG cb)
{
    ULONG actual = 0;
    APIRET rc = DosRead(hFile, buffer, cb, &actual);
    if (rc == NO_ERROR && actual != cb)
        return READ_SHORT;
    return rc;
}

/* The installer's own length: the unzip program starts right behind it. */
static ULONG InstallerLength(const BYTE *lxHeader)
{
    ULONG debugInfo = FieldULong(lxHeader, LX_DEBUG_INFO);
    if (debugInfo != 0)
        return debugInfo + FieldULong(lxHeader, LX_DEBUG_INFO_LENGTH);
    return FieldULong(lxHeader, LX_NONRESIDENT_NAMES) +
           FieldULong(lxHeader, LX_NONRESIDENT_NAMES_LENGTH);
}

/* The unzip module's length; its debug information is never copied. */
static ULONG LxModuleLength(const BYTE *lxHeader)
{
    ULONG debugInfo = FieldULong(lxHeader, LX_DEBUG_INFO);
    if (debugInfo != 0)
        return debugInfo;
    ULONG nonResidentNames = FieldULong(lxHeader, LX_NONRESIDENT_NAMES);
    if (nonResidentNames != 0)
        return nonResidentNames + FieldULong(lxHeader, LX_NONRESIDENT_NAMES_LENGTH);
    return FieldULong(lxHeader, LX_PAGE_SIZE) * FieldULong(lxHeader, LX_PAGE_COUNT);
}

static ULONG NeModuleLength(const BYTE *mzHeader)
{
    ULONG pages = FieldUShort(mzHeader, MZ_PAGE_COUNT);
    ULONG lastPageBytes = FieldUShort(mzHeader, MZ_LAST_PAGE_BYTES);
    /* An MZ header counts a full last page as 0 bytes. */
    if (lastPageBytes == 0)
        lastPageBytes = MZ_PAGE_SIZE;
    return pages * MZ_PAGE_SIZE - MZ_PAGE_SIZE + lastPageBytes;
}

typedef struct _UNZIPMODULE {
    ULONG start;  /* B */
    ULONG length; /* L */
    int kind;
} UNZIPMODULE, *PUNZIPMODULE;

static APIRET ReportHeaderFailure(APIRET rc)
{
    if (rc == READ_SHORT)
        Log("An end of file error occurred attempting to extract the unzip module\n");
    else
        Log("System error %d occurred attempting to extract the unzip module\n", (int)rc);
    ErrorMessage(IDMSG_BAD_FORMAT, 0);
    return rc;
}

/* Reads the unzip program's headers at pModule->start and fills in its
   length, kind and name. Returns 1, or 0 after reporting. */
static int ExamineUnzipModule(HFILE hSource, PUNZIPMODULE pModule, PSZ pszModuleName)
{
    BYTE mzHeader[MZ_HEADER_SIZE];
    BYTE newHeader[NEW_HEADER_SIZE];
    BYTE nameEntry[MODULE_NAME_SIZE];
    ULONG namePosition = 0;

    APIRET rc = SeekTo(hSource, pModule->start);
    if (rc == NO_ERROR)
        rc = ReadExactly(hSource, mzHeader, sizeof(mzHeader));
    ULONG newHeaderPosition = pModule->start + FieldULong(mzHeader, MZ_NEW_HEADER);
    if (rc == NO_ERROR)
        rc = SeekTo(hSource, newHeaderPosition);
    if (rc == NO_ERROR)
        rc = ReadExactly(hSource, newHeader, sizeof(newHeader));
    if (rc != NO_ERROR) {
        ReportHeaderFailure(rc);
        return 0;
    }

    if (memcmp(newHeader, "LX", 2) == 0) {
        pModule->length = LxModuleLength(newHeader);
        namePosition = newHeaderPosition + FieldULong(newHeader, LX_RESIDENT_NAMES);
    } else if (memcmp(newHeader, "NE", 2) == 0) {
        pModule->length = NeModuleLength(mzHeader);
        namePosition = newHeaderPosition + FieldUShort(newHeader, NE_RESIDENT_NAMES);
    } else {
        ErrorMessage(IDMSG_BAD_FORMAT, 0);
        return 0;
    }

    rc = SeekTo(hSource, namePosition);
    if (rc == NO_ERROR)
        rc = ReadExactly(hSource, nameEntry, sizeof(nameEntry));
    if (rc != NO_ERROR) {
        ReportHeaderFailure(rc);
        return 0;
    }
    ULONG nameLength = nameEntry[0];
    memcpy(pszModuleName, nameEntry + 1, nameLength);
    pszModuleName[nameLength] = '\0';
    strupr(pszModuleName);
    Log("Length of %s module = %d\n", pszModuleName, (int)pModule->length);

    if (strcmp(pszModuleName, "UNZIP") == 0) {
        pModule->kind = 0;
    } else if (strcmp(pszModuleName, "PKUNZIP") == 0) {
        pModule->kind = 1;
    } else {
        ErrorMessage(IDMSG_UNZIP_UNSUPPORTED, 0);
        return 0;
    }
    return 1;
}

/* Copies the module with one read and one write into a new temporary file
   whose name stays in unzipper, so that the clean-up deletes it whatever
   happens. Returns 1, or 0 after reporting. */
static int CopyUnzipModule(HFILE hSource, PUNZIPMODULE pModule, PCSZ pszModuleName)
{
    Log("Unzip module name = %s, size = %d\n", pszModuleName, (int)pModule->length);
    HFILE hTarget = MakeTempFile(unzipper, pModule->length);
    if (hTarget == NULLHANDLE)
        return 0;
    Log("Writing %s file data to %s\n", pszModuleName, unzipper);

    APIRET rc = SeekTo(hSource, pModule->start);
    PBYTE buffer = (PBYTE)malloc(pModule->length > 0 ? pModule->length : 1);
    if (buffer == NULL) {
        ErrorMessage(IDMSG_NO_MEMORY, 0);
        DosClose(hTarget);
        return 0;
    }
    ULONG cbRead = 0;
    ULONG cbWritten = 0;
    if (rc == NO_ERROR)
        rc = DosRead(hSource, buffer, pModule->length, &cbRead);
    if (rc == NO_ERROR)
        rc = DosWrite(hTarget, buffer, cbRead, &cbWritten);
    DosClose(hTarget);
    free(buffer);
    if (rc == NO_ERROR && cbWritten < pModule->length)
        rc = (USHORT)-1;

    if (rc != NO_ERROR) {
        Log("Error %d writting data for file %s\n", (int)rc, unzipper);
        ErrorMessage(IDMSG_WRITE_FAILED, 1, unzipper);
        return 0;
    }
    return 1;
}

static APIRET OpenSource(PCSZ pszPath, PHFILE phFile)
{
    ULONG action = 0;
    return DosOpen(pszPath, phFile, &action, 0, FILE_NORMAL,
                   OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                   OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY, NULL);
}

/* A run holds this many handles at once at the most: the standard three,
   the log, the signal wake-up pipe, this file and the copy, a capturing
   run's pipe and saved outputs, and those the system needs meanwhile to
   look up paths and start a program (18 measured, headless). */
#define HANDLES_NEEDED 20

/* Too few handles would make the next open fail, and its failure would be
   taken for a missing file or a full disk: the shortage is said as such,
   in the system's words, before anything is opened. */
static int EnsureHandles(void)
{
    LONG delta = 0;
    ULONG maximum = 0;
    DosSetRelMaxFH(&delta, &maximum);
    if (maximum < HANDLES_NEEDED) {
        delta = (LONG)(HANDLES_NEEDED - maximum);
        DosSetRelMaxFH(&delta, &maximum);
    }
    if (maximum >= HANDLES_NEEDED)
        return 1;

    char text[TEXTBUFSIZE];
    Log("Error: the process may open %d files, the installation needs %d\n", (int)maximum,
        HANDLES_NEEDED);
    if (LoadSystemMessage(ERROR_TOO_MANY_OPEN_FILES, NULL, text, sizeof(text)) == 0)
        snprintf(text, sizeof(text), "Error %d", ERROR_TOO_MANY_OPEN_FILES);
    ErrorMessage(IDMSG_CALLBACK_TEXT, 1, text);
    return 0;
}

int ExtractUnzipProgram(PCSZ pszOwnPath, int *pKind, PSZ pszModuleName)
{
    if (!EnsureHandles())
        return 0;
    UNZIPMODULE module = {0, 0, 0};
    HFILE hSource = NULLHANDLE;
    int fInPlace = unzipper[0] != '\0';
    PCSZ pszSource = fInPlace ? unzipper : pszOwnPath;

    APIRET rc = OpenSource(pszSource, &hSource);
    if (rc != NO_ERROR) {
        /* The own file is reported as the option U file is: it cannot be
           read, so nothing of it can be examined. */
        Log("Error %d from DosOpen for file %s\n", (int)rc, pszSource);
        ErrorMessage(IDMSG_FILE_NOT_FOUND, 1, pszSource);
        return 0;
    }

    if (!fInPlace) {
        BYTE mzHeader[MZ_HEADER_SIZE];
        BYTE lxHeader[NEW_HEADER_SIZE];
        memset(mzHeader, 0, sizeof(mzHeader));
        memset(lxHeader, 0, sizeof(lxHeader));
        ULONG actual = 0;
        DosRead(hSource, mzHeader, sizeof(mzHeader), &actual);
        SeekTo(hSource, FieldULong(mzHeader, MZ_NEW_HEADER));
        rc = DosRead(hSource, lxHeader, sizeof(lxHeader), &actual);
        module.start = InstallerLength(lxHeader);
        Log("TOLVANE executable image length = %d\n", (int)module.start);
        if (rc != NO_ERROR) {
            ReportHeaderFailure(rc);
            DosClose(hSource);
            return 0;
        }
    }

    int result = ExamineUnzipModule(hSource, &module, pszModuleName);
    if (result && !fInPlace)
        result = CopyUnzipModule(hSource, &module, pszModuleName);
    DosClose(hSource);
    if (result)
        *pKind = module.kind;
    return result;
}
