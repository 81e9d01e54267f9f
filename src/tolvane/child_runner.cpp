#include "tolvane/child_runner.h"

#include <stdio.h>
#include <string.h>

#include "common/globals.h"
#include "common/guarded_value.h"
#include "common/messages.h"
#include "resource_ids.h"

#define MONITOR_STACK 2048
/* The argument block holds the path, the arguments and three NULs. */
#define MAX_COMMAND_CHARS (ARGBLOCKSIZE - 3)
#define END_CHILD_POLL_MS 10
#define END_CHILD_POLLS 500

/* The run thread starts children, the monitor thread collects them and the
   main thread ends them after a signal: the three variables below are read
   and written only while holding this mutex (common/guarded_value.h), as
   every other state that threads of ours share. It is held for no longer
   than a read or a write. */
static HMTX hmtxChildState;
/* The child of the capturing run in progress, from its start until its
   monitor thread has collected it; read by the clean-up after a signal. */
static PID pidCapturedChild;
/* Set while a child is being started and, for a synchronous child, until
   it has ended; once starts are refused (after a signal) none begins.
   Both are changed under the mutex, so that either the start sees the
   refusal or the ending sees the start. */
static BOOL fChildStarting;
static BOOL fStartsRefused;

void InitChildRunner(void)
{
    DosCreateMutexSem(NULL, &hmtxChildState, 0, FALSE);
}

static void SetCapturedChild(PID pid)
{
    WriteGuarded(hmtxChildState, &pidCapturedChild, pid);
}

static PID CapturedChild(void)
{
    return ReadGuarded(hmtxChildState, &pidCapturedChild);
}

PSZ SkipBlanks(PCSZ text)
{
    while (*text == ' ' || *text == '\t')
        text++;
    return (PSZ)text;
}

int ChildHasFailed(PRESULTCODES pResults, PCSZ lastLine, PSZ pszMessage, ULONG cbMessage)
{
    if (pResults->codeTerminate != 0)
        return 1;
    if (pResults->codeResult != 0) {
        snprintf(pszMessage, cbMessage, "%s", lastLine);
        return 1;
    }
    return 0;
}

PSZ ReadStreamLine(PSZ buffer, int size, FILE *stream)
{
    if (fgets(buffer, size, stream) == NULL)
        return NULL;
    Log("-->%s", buffer);

    PSZ start = buffer + strspn(buffer, "\r\n");
    size_t length = strcspn(start, "\r\n");
    memmove(buffer, start, length);
    buffer[length] = '\0';
    return buffer;
}

void APIENTRY ProcMonThread(ULONG_PTR pMonitorInfo)
{
    PMONITORINFO pInfo = (PMONITORINFO)pMonitorInfo;
    PID pidEnded = 0;

    DosWaitChild(DCWA_PROCESS, DCWW_WAIT, pInfo->pResults, &pidEnded,
                 pInfo->pResults->codeTerminate);
    SetCapturedChild(0);
    /* Only now may the reader see the end of the stream: the result codes
       are stored, and the last write references of the installer go. */
    DosDupHandle(pInfo->hSavedStdout, &STDOUT);
    DosDupHandle(pInfo->hSavedStderr, &STDERR);
    DosClose(pInfo->hWritePipe);
}

/* Tells the user why a program could not be started, in the system's words
   for the return code when the system has them. */
static void ReportStartFailure(APIRET rc, PCSZ pszPath, PCSZ pszDisplayName, PSZ objectName)
{
    char text[ARGBLOCKSIZE];
    char code[12];

    if (LoadSystemMessage(rc, pszDisplayName, text, sizeof(text)) > 0) {
        ErrorMessage(IDMSG_START_FAILED_TEXT, 2, text, objectName);
    } else {
        snprintf(code, sizeof(code), "%d", (int)(USHORT)rc);
        ErrorMessage(IDMSG_START_FAILED_CODE, 3, pszPath, code, objectName);
    }
}

/* The refusal is tested and the start noted in one step, under the mutex.
   Without InitChildRunner (a program that never ends its children from
   another thread) nothing else reads these variables, and the monitor
   thread's one write follows its creation. */
static BOOL BeginChildStart(void)
{
    if (hmtxChildState != NULLHANDLE)
        DosRequestMutexSem(hmtxChildState, SEM_INDEFINITE_WAIT);
    BOOL fAllowed = !fStartsRefused;
    fChildStarting = fAllowed;
    if (hmtxChildState != NULLHANDLE)
        DosReleaseMutexSem(hmtxChildState);
    return fAllowed;
}

static void EndChildStart(void)
{
    WriteGuarded(hmtxChildState, &fChildStarting, FALSE);
}

static void RestoreOutput(PMONITORINFO pInfo)
{
    if (pInfo->hSavedStdout != NULLHANDLE) {
        DosDupHandle(pInfo->hSavedStdout, &STDOUT);
        DosClose(pInfo->hSavedStdout);
    }
    if (pInfo->hSavedStderr != NULLHANDLE) {
        DosDupHandle(pInfo->hSavedStderr, &STDERR);
        DosClose(pInfo->hSavedStderr);
    }
}

/* Joins handles 1 and 2 into a new pipe of cbPipe bytes, keeping copies of
   both so that they can be put back. On failure everything is as it was
   before. */
static APIRET RedirectOutput(PMONITORINFO pInfo, ULONG cbPipe, PHFILE phReadPipe)
{
    HFILE hRead = NULLHANDLE;
    HFILE hWrite = NULLHANDLE;
    HFILE hSavedStdout = HF_NEWHANDLE;
    HFILE hSavedStderr = HF_NEWHANDLE;

    memset(pInfo, 0, sizeof(*pInfo));
    APIRET rc = DosCreatePipe(&hRead, &hWrite, cbPipe);
    if (rc != NO_ERROR) {
        Log("Error %d from DosCreatePipe\n\n", (int)rc);
        return rc;
    }
    rc = DosDupHandle(STDOUT, &hSavedStdout);
    if (rc == NO_ERROR) {
        pInfo->hSavedStdout = hSavedStdout;
        rc = DosDupHandle(STDERR, &hSavedStderr);
    }
    if (rc == NO_ERROR) {
        pInfo->hSavedStderr = hSavedStderr;
        rc = DosDupHandle(hWrite, &STDOUT);
    }
    if (rc == NO_ERROR)
        rc = DosDupHandle(hWrite, &STDERR);
    if (rc != NO_ERROR) {
        Log("Error %d from DosDupHandle\n\n", (int)rc);
        RestoreOutput(pInfo);
        DosClose(hRead);
        DosClose(hWrite);
        return rc;
    }
    pInfo->hWritePipe = hWrite;
    *phReadPipe = hRead;
    return NO_ERROR;
}

/* Runs the callback on the pipe's read end while the monitor thread waits
   for the child, and closes the read end. Returns the callback's value, or
   sets *pSetupError when the reading could not be arranged; the child has
   then been ended. */
static int FollowOutput(HWND hwnd, HFILE hRead, PMONITORINFO pInfo, PSZ message,
                        OutputCallback callback, PVOID pData, APIRET *pSetupError)
{
    TID tid = 0;
    PID pid = pInfo->pResults->codeTerminate;

    APIRET rc = DosCreateThread(&tid, ProcMonThread, (ULONG_PTR)pInfo, CREATE_READY, MONITOR_STACK);
    if (rc != NO_ERROR) {
        /* Nothing would ever close the write end: end the child and wait
           for it here instead. */
        Log("Error %d from DosCreateThread\n\n", (int)rc);
        DosKillProcess(DKP_PROCESSTREE, pid);
        ProcMonThread((ULONG_PTR)pInfo);
        DosClose(hRead);
        *pSetupError = rc;
        return 0;
    }

    FILE *stream = _fdopen((int)hRead, "rb");
    if (stream == NULL) {
        /* The child must not stay blocked on a full pipe; the end of the
           stream, read raw, says that the monitor thread is done. */
        Log("Error %d from fdopen for the output pipe\n\n", ERROR_NOT_ENOUGH_MEMORY);
        DosKillProcess(DKP_PROCESSTREE, pid);
        char discard[CAPTURE_PIPE_SIZE];
        ULONG cbRead = 0;
        while (DosRead(hRead, discard, sizeof(discard), &cbRead) == NO_ERROR && cbRead > 0)
            ;
        DosClose(hRead);
        *pSetupError = ERROR_NOT_ENOUGH_MEMORY;
        return 0;
    }

    int result = callback(hwnd, stream, message, MESSAGEBUFSIZE, pInfo->pResults, pData);
    /* A callback that stopped early would leave the monitor thread using
       this run's frame; only the end of the stream proves it done. */
    while (fgetc(stream) != EOF)
        ;
    fclose(stream);
    return result;
}

int InvokeSubProgram(HWND hwnd, PCSZ pszPath, PCSZ pszName, PCSZ pszArgs, PCSZ pEnv,
                     BOOL fCheckResult, OutputCallback callback, PVOID pData)
{
    RESULTCODES results;
    return InvokeSubProgramWithResults(hwnd, pszPath, pszName, pszArgs, pEnv, fCheckResult,
                                       callback, pData, CAPTURE_PIPE_SIZE, &results);
}

int InvokeSubProgramWithResults(HWND hwnd, PCSZ pszPath, PCSZ pszName, PCSZ pszArgs, PCSZ pEnv,
                                BOOL fCheckResult, OutputCallback callback, PVOID pData,
                                ULONG cbPipe, PRESULTCODES pResults)
{
    int result = 1;
    char message[MESSAGEBUFSIZE];
    char objectName[MESSAGEBUFSIZE];
    char argBlock[ARGBLOCKSIZE];
    RESULTCODES results = {0, 0};
    MONITORINFO monitor;
    HFILE hRead = NULLHANDLE;
    APIRET setupError = NO_ERROR;
    PCSZ displayName = pszName != NULL ? pszName : pszPath;
    PCSZ args = pszArgs != NULL ? pszArgs : "";

    memset(message, 0, sizeof(message));
    memset(objectName, 0, sizeof(objectName));
    *pResults = results;

    size_t commandChars = strlen(pszPath) + strlen(args);
    if (commandChars > MAX_COMMAND_CHARS) {
        Log("Error: the command of %s has %d characters, more than the %d that DosExecPgm "
            "takes\n\n",
            pszPath, (int)commandChars, MAX_COMMAND_CHARS);
        ErrorMessage(IDMSG_COMMAND_TOO_LONG, 2, displayName, args);
        return 0;
    }

    /* The installer is ending after a signal: nothing starts any more. */
    if (!BeginChildStart())
        return 0;

    if (callback != NULL) {
        APIRET rcRedirect = RedirectOutput(&monitor, cbPipe, &hRead);
        if (rcRedirect != NO_ERROR) {
            EndChildStart();
            ReportStartFailure(rcRedirect, pszPath, displayName, objectName);
            return 0;
        }
        monitor.pResults = &results;
    }

    snprintf(argBlock, sizeof(argBlock), "%s%c%s%c", pszPath, '\0', args, '\0');
    Log("\n\nStarting program %s %s\n", pszPath, args);

    APIRET rc =
        DosExecPgm(objectName, sizeof(objectName), callback != NULL ? EXEC_ASYNCRESULT : EXEC_SYNC,
                   argBlock, pEnv, &results, pszPath);
    if (rc == NO_ERROR && callback != NULL)
        SetCapturedChild(results.codeTerminate);
    EndChildStart();
    if (rc != NO_ERROR) {
        Log("Error %d from DosExecPgm\n\n", (int)(USHORT)rc);
        ReportStartFailure(rc, pszPath, displayName, objectName);
        result = 0;
    } else {
        if (callback != NULL) {
            result = FollowOutput(hwnd, hRead, &monitor, message, callback, pData, &setupError);
            hRead = NULLHANDLE;
        }

        Log("%s termination code = %d: result code = %d\n\n", pszPath, (int)results.codeTerminate,
            (int)results.codeResult);
        if (setupError != NO_ERROR) {
            ReportStartFailure(setupError, pszPath, displayName, objectName);
            result = 0;
        } else if (results.codeTerminate == 0 && results.codeResult != 0 && fCheckResult) {
            ErrorMessage(IDMSG_COMMAND_FAILED, 3, displayName, args, message);
            result = 0;
        } else if (results.codeTerminate != 0) {
            ErrorMessage(IDMSG_ABNORMAL_END, 2, displayName, args);
            result = 0;
        } else if (result == 0 && message[0] != '\0') {
            ErrorMessage(IDMSG_CALLBACK_TEXT, 1, message);
        }
    }

    if (callback != NULL) {
        /* The monitor thread has normally restored both handles already;
           after a failed start this is the only restoration. */
        RestoreOutput(&monitor);
        if (hRead != NULLHANDLE)
            DosClose(hRead);
        if (rc != NO_ERROR)
            DosClose(monitor.hWritePipe);
    }
    *pResults = results;
    return result;
}

static void EndCapturedChild(void)
{
    PID pid = CapturedChild();
    if (pid == 0)
        return;
    DosKillProcess(DKP_PROCESSTREE, pid);
    /* The monitor thread collects the child; a child that cannot be
       collected must not hold the clean-up forever. */
    for (int poll = 0; poll < END_CHILD_POLLS; poll++) {
        if (CapturedChild() != pid)
            return;
        DosSleep(END_CHILD_POLL_MS);
    }
}

void EndChildPrograms(void)
{
    WriteGuarded(hmtxChildState, &fStartsRefused, TRUE);
    /* A start under way is let finish. A synchronous child (the install
       program) is ended from here, with everything it started, while its
       start still waits for it; the waiting start collects it. */
    PID pidEnded = 0;
    for (int poll = 0; poll < END_CHILD_POLLS && ReadGuarded(hmtxChildState, &fChildStarting);
         poll++) {
        PID pid = Os2QuerySynchronousChild();
        if (pid != 0 && pid != pidEnded) {
            DosKillProcess(DKP_PROCESSTREE, pid);
            pidEnded = pid;
        }
        DosSleep(END_CHILD_POLL_MS);
    }
    EndCapturedChild();
}
