/* Running a child program, with its standard output and error captured
   through one pipe and read line by line by an output callback. */
#ifndef TOLVANE_CHILD_RUNNER_H
#define TOLVANE_CHILD_RUNNER_H

#include <stdio.h>

#include <os2.h>

#define MESSAGEBUFSIZE 260
#define ARGBLOCKSIZE 520

typedef int (*OutputCallback)(HWND hwnd, FILE *stream, PSZ pszMessage, ULONG cbMessage,
                              PRESULTCODES pResults, PVOID pData);

typedef struct _MONITORINFO {
    PRESULTCODES pResults;
    HFILE hWritePipe;
    HFILE hSavedStdout;
    HFILE hSavedStderr;
} MONITORINFO, *PMONITORINFO;

int InvokeSubProgram(HWND hwnd, PCSZ pszPath, PCSZ pszName, PCSZ pszArgs, PCSZ pEnv,
                     int fCheckResult, OutputCallback callback, PVOID pData);
PSZ ReadStreamLine(PSZ buffer, int size, FILE *stream);
void APIENTRY ProcMonThread(ULONG_PTR pMonitorInfo);

#endif
