/* The unzip command lines of both unzip kinds, and the archive listing. */
#ifndef TOLVANE_UNZIP_COMMANDS_H
#define TOLVANE_UNZIP_COMMANDS_H

#include <stdio.h>

#include <os2.h>

#define UNZIP_KIND_INFOZIP 0
#define UNZIP_KIND_PKUNZIP 1
#define UNZIP_PRINT 0
#define UNZIP_LIST 1
#define UNZIP_EXTRACT 2

extern const char *const unzipFmtStr[2][3];

typedef struct _FILEENTRY {
    struct _FILEENTRY *next;
    double size; /* members of 4 GiB and more are listed too */
    PSZ name;
} FILEENTRY, *PFILEENTRY;

typedef struct _PACKAGEINFO {
    double totalBytes;
    PFILEENTRY pFiles;
} PACKAGEINFO, *PPACKAGEINFO;

/* Formats command `operation` of unzipFmtStr for the unzip kind into
   buffer, with the archive's path as one argument however many blanks it
   holds. Returns 1, or 0 after reporting a command that does not fit. */
int FormatUnzipCommand(PSZ buffer, ULONG cbBuffer, int kind, int operation, PCSZ pszArchive,
                       PCSZ pszMembers);

/* The environment block of the unzip runs: the installer's own process
   environment without the variables through which a user's settings would
   change the unzip program's options and so the shape of its output. */
PCSZ UnzipEnvironment(void);

/* The list command's output callback; pPackageInfo's list starts empty. */
int ReadPackageSize(HWND hwnd, FILE *stream, PSZ pszMessage, ULONG cbMessage,
                    PRESULTCODES pResults, PVOID pPackageInfo);

#endif
