/* TOLVANE.CFG, printed out of the archive by the unzip program. */
#ifndef TOLVANE_CONFIG_FILE_H
#define TOLVANE_CONFIG_FILE_H

#include <stdio.h>

#include <os2.h>

#define CONFIG_FILE_NAME "TOLVANE.CFG"

typedef struct _CONFIGINFO {
    PSZ pszInstallProgram;
    USHORT cbInstallProgram;
    PSZ pszInstallProgramArgs;
    USHORT cbInstallProgramArgs;
    int *pfLongNames;
    int *pfDisplayProgress;
    PSZ pszTitle;
    USHORT cbTitle;
    PSZ pszUnzipFiles;
    USHORT cbUnzipFiles;
} CONFIGINFO, *PCONFIGINFO;

int ReadConfigFile(HWND hwnd, FILE *stream, PSZ pszMessage, ULONG cbMessage,
                   PRESULTCODES pResults, PVOID pConfigInfo);

#endif
