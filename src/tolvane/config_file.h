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

/* An OutputCallback (pConfigInfo a PCONFIGINFO): reads the configuration
   as the unzip program prints it, skipping blank lines and ";" comments,
   and fills the fields that its lines name, each buffer cut at its size.
   Returns 1 when RUNPROGRAM was found and UNZIPFILES names only members;
   0 with the bad-configuration message otherwise. When the unzip program
   failed, the runner's verdict stands (ChildHasFailed). */
int ReadConfigFile(HWND hwnd, FILE *stream, PSZ pszMessage, ULONG cbMessage,
                   PRESULTCODES pResults, PVOID pConfigInfo);

#endif
