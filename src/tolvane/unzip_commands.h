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
    LONG size;
    PSZ name;
} FILEENTRY, *PFILEENTRY;

typedef struct _PACKAGEINFO {
    double totalBytes;
    PFILEENTRY pFiles;
} PACKAGEINFO, *PPACKAGEINFO;

int ReadPackageSize(HWND hwnd, FILE *stream, PSZ pszMessage, ULONG cbMessage,
                    PRESULTCODES pResults, PVOID pPackageInfo);

#endif
