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
/* As InvokeSubProgram, and hands the child's termination and exit codes to
   the caller (both 0 when it was not started). */
int InvokeSubProgramWithResults(HWND hwnd, PCSZ pszPath, PCSZ pszName, PCSZ pszArgs, PCSZ pEnv,
                                int fCheckResult, OutputCallback callback, PVOID pData,
                                PRESULTCODES pResults);
PSZ ReadStreamLine(PSZ buffer, int size, FILE *stream);
void APIENTRY ProcMonThread(ULONG_PTR pMonitorInfo);

/* Makes the start and the ending of children safe from three threads (the
   run thread, a monitor thread and the main thread after a signal); called
   once, before any thread but the first runs. */
void InitChildRunner(void);

/* After a signal: lets no other child start, ends the process tree of the
   install program if it runs and that of the capturing run in progress,
   and waits until each ended child has been collected. */
void EndChildPrograms(void);

/* The text after any leading spaces and tabs. */
PSZ SkipBlanks(PCSZ text);

/* The first two decisions that every output callback takes at the end of
   the stream: returns 1 when the child was ended by the system or ended
   with a non-zero exit code, and in the latter case copies the last line
   read into the message buffer; 0 when the callback's own check applies. */
int ChildHasFailed(PRESULTCODES pResults, PCSZ lastLine, PSZ pszMessage, ULONG cbMessage);

#endif
