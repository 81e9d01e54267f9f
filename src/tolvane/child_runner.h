/* Running a child program, with its standard output and error captured
   through one pipe and read line by line by an output callback. */
#ifndef TOLVANE_CHILD_RUNNER_H
#define TOLVANE_CHILD_RUNNER_H

#include <stdio.h>

#include <os2.h>

#include "common/constants.h"

/* What a callback leaves for the user: the last line of the child's output. */
#define MESSAGEBUFSIZE LINEBUFSIZE
/* The argument block that DosExecPgm takes: the path, the arguments, three NULs. */
#define ARGBLOCKSIZE EXTRAARGSBUFSIZE

/* The size asked for the pipe that captures a child's output. While the
   unzip program extracts, the user may be asked whether to cancel, and its
   output waits in the pipe meanwhile: a small pipe holds it within a few
   hundred lines. Nothing interrupts the reading of the configuration and
   the listing; a large pipe lets the listing of many members come at the
   unzip program's own pace instead of a pipe's worth at a time. */
#define CAPTURE_PIPE_SIZE 1024
#define SIZING_PIPE_SIZE 65536

/* Reads a captured child's output from stream to its end, while the child
   runs; at the end *pResults holds the child's termination and exit codes.
   Returns 1 when the step succeeded; 0 when it failed, with the failure
   either already reported or described in pszMessage (cbMessage bytes),
   which the runner then shows. pData is the caller's, handed through. */
typedef int (*OutputCallback)(HWND hwnd, FILE *stream, PSZ pszMessage, ULONG cbMessage,
                              PRESULTCODES pResults, PVOID pData);

/* Between the runner and its monitor thread, which waits for the child and
   then puts back the standard handles and lets the pipe's write end go. */
typedef struct _MONITORINFO {
    PRESULTCODES pResults;
    HFILE hWritePipe;
    HFILE hSavedStdout;
    HFILE hSavedStderr;
} MONITORINFO, *PMONITORINFO;

/* Runs the program pszPath with the argument string pszArgs (NULL: none) and
   the environment block pEnv (NULL: the installer's own) and waits for its
   end. With a callback, its standard output and error go through one pipe
   to callback(hwnd, ..., pData) on this thread; without one, they are the
   installer's. pszName is the name the user is told (NULL: pszPath). A
   non-zero exit code fails the step only when fCheckResult is TRUE; an
   abnormal end always does. Returns 1 on success, 0 after the failure has
   been reported through ErrorMessage (hwnd answers the substitution). The
   output goes through a pipe of CAPTURE_PIPE_SIZE bytes. */
int InvokeSubProgram(HWND hwnd, PCSZ pszPath, PCSZ pszName, PCSZ pszArgs, PCSZ pEnv,
                     BOOL fCheckResult, OutputCallback callback, PVOID pData);
/* As InvokeSubProgram, with a capture pipe of cbPipe bytes, and hands the
   child's termination and exit codes to the caller (both 0 when it was not
   started). */
int InvokeSubProgramWithResults(HWND hwnd, PCSZ pszPath, PCSZ pszName, PCSZ pszArgs, PCSZ pEnv,
                                BOOL fCheckResult, OutputCallback callback, PVOID pData,
                                ULONG cbPipe, PRESULTCODES pResults);

/* Reads the next line of a child's output into buffer (size bytes), logs
   it, and strips leading and trailing line ends; NULL at the end of the
   stream. A line longer than the buffer comes in pieces. */
PSZ ReadStreamLine(PSZ buffer, int size, FILE *stream);

/* The monitor thread (its argument a PMONITORINFO): waits for the child,
   stores its codes, then restores the standard handles and closes the
   pipe's write end, so that the reader sees the end of the stream only
   after the codes are there. */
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
