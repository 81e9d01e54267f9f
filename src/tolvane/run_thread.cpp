/*
 * The installation sequence. Every step either succeeds or has reported its
 * own failure; after any failure the sequence goes straight to its end,
 * which is the same for every outcome.
 */
#include "tolvane/run_thread.h"

#include <ctype.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "common/exit_status.h"
#include "common/globals.h"
#include "common/messages.h"
#include "drvsdlg/working_dir_placement.h"
#include "envutils/envutils.h"
#include "resource_ids.h"
#include "tolvane/child_runner.h"
#include "tolvane/cleanup.h"
#include "tolvane/config_file.h"
#include "tolvane/image_stage.h"
#include "tolvane/progress_tracking.h"
#include "tolvane/unzip_commands.h"
#include "tolvane/windows.h"

#define ENV_ZIPFILE "TOLVANEZIPFILE"
#define ENV_UNZIPPER "TOLVANEUNZIPPER"
/* Room for the longest path that the host gives, to name it when it is
   refused. */
#define OWN_PATH_QUERY_SIZE 4096

typedef struct _RUNSTATE {
    HWND hwndMain;
    char unzipFiles[TEXTBUFSIZE];
    int fLongNames;
    int fDisplayProgress;
    CONFIGINFO configInfo;
    PACKAGEINFO packageInfo;
    PROGRESSINFO progressInfo;
    char ownPath[PATHBUFSIZE];
    int unzipKind;
    char moduleName[PATHBUFSIZE];
} RUNSTATE, *PRUNSTATE;

static void InitRunState(PRUNSTATE pState, HWND hwndMain)
{
    memset(pState, 0, sizeof(*pState));
    pState->hwndMain = hwndMain;
    strcpy(pState->unzipFiles, "*.*");
    pState->fLongNames = 0;
    pState->fDisplayProgress = 1;

    PCONFIGINFO pConfig = &pState->configInfo;
    pConfig->pszInstallProgram = installProgram;
    pConfig->cbInstallProgram = sizeof(installProgram);
    pConfig->pszInstallProgramArgs = installProgramArgs;
    pConfig->cbInstallProgramArgs = sizeof(installProgramArgs);
    pConfig->pfLongNames = &pState->fLongNames;
    pConfig->pfDisplayProgress = &pState->fDisplayProgress;
    pConfig->pszTitle = title;
    pConfig->cbTitle = sizeof(title);
    pConfig->pszUnzipFiles = pState->unzipFiles;
    pConfig->cbUnzipFiles = sizeof(pState->unzipFiles);

    pState->packageInfo.totalBytes = 0.0;
    pState->packageInfo.pFiles = NULL;
}

static void CopyString(PSZ pszTarget, ULONG cbTarget, PCSZ pszSource)
{
    size_t length = strnlen(pszSource, cbTarget - 1);
    memcpy(pszTarget, pszSource, length);
    pszTarget[length] = '\0';
}

/* Runs one of the three unzip commands with its output callback. Only the
   extraction can be interrupted by a question to the user. */
static int RunUnzip(PRUNSTATE pState, int operation, PCSZ pszMembers, OutputCallback callback,
                    PVOID pData)
{
    RESULTCODES results;
    if (!FormatUnzipCommand(targetbuf, sizeof(targetbuf), pState->unzipKind, operation, zipfile,
                            pszMembers))
        return 0;
    return InvokeSubProgramWithResults(
        hwndSubStr, unzipper, pState->moduleName, targetbuf, UnzipEnvironment(), 1, callback,
        pData, operation == UNZIP_EXTRACT ? CAPTURE_PIPE_SIZE : SIZING_PIPE_SIZE, &results);
}

static void LogConfiguration(PRUNSTATE pState)
{
    Log("Install program = %s\n", installProgram);
    Log("Install program args = %s\n", installProgramArgs);
    Log("Long names required = %s\n", pState->fLongNames ? "YES" : "NO");
    Log("Title = %s\n", title);
    Log("Unzip files = %s\n\n", pState->unzipFiles);
}

/* The listing's total passes through a 64-bit integer, truncated toward
   zero. A total of 4 GiB or more does not fit the 32-bit count that the
   placement takes: it is held at the largest count rather than wrapped to
   a small one, so that no drive is taken for having room for the low bits. */
static ULONG NeededBytes(double totalBytes)
{
    /* Compared before the conversion: a listing may claim any number, even
       one no integer holds. */
    if (!(totalBytes < (double)UINT32_MAX + 1.0))
        return UINT32_MAX;
    if (totalBytes < 0.0)
        return 0;
    return (ULONG)(int64_t)totalBytes;
}

/* Makes the working directory's drive the default drive and the directory
   its current one, so that the extraction and the install program work
   there. */
static int EnterWorkingDirectory(void)
{
    APIRET rc = DosSetDefaultDisk((ULONG)(toupper((unsigned char)workingDir[0]) - 'A' + 1));
    if (rc != NO_ERROR) {
        Log("Can't change default drive to %c: Error %d from DosSelectDisk\n", workingDir[0],
            (int)rc);
        snprintf(sourcebuf, sizeof(sourcebuf), "%c:", workingDir[0]);
        ErrorMessage(IDMSG_CHANGE_DRIVE_FAILED, 1, sourcebuf);
        return 0;
    }
    rc = DosSetCurrentDir(workingDir);
    if (rc != NO_ERROR) {
        Log("Can't change current directory to %s: Error %d from DosSetCurrentDir\n", workingDir,
            (int)rc);
        ErrorMessage(IDMSG_CHANGE_DIR_FAILED, 1, workingDir);
        return 0;
    }
    return 1;
}

/* Runs the install program with RUNPROGRAMARGS and then the arguments that
   followed "--" on the command line. Returns 1 when it ran and ended
   normally, whatever its exit code, which is noted for the exit status. */
static int RunInstallProgram(void)
{
    char args[TEXTBUFSIZE];
    RESULTCODES results;

    snprintf(args, sizeof(args), "%s%s%s", installProgramArgs,
             installProgramArgs[0] != '\0' && installProgramExtraArgs[0] != '\0' ? " " : "",
             installProgramExtraArgs);
    if (!InvokeSubProgramWithResults(hwndSubStr, installProgram, installProgram, args,
                                     GetLocalEnvironment(), 0, NULL, NULL, 0, &results))
        return 0;
    NoteInstallProgramEnd(results.codeResult);
    return 1;
}

/* Returns 1 when the install program ran and ended normally; 0 when the
   sequence stopped before (each step has reported its own failure, or the
   user cancelled). */
static int Install(PRUNSTATE pState)
{
    if (!ExtractUnzipProgram(pState->ownPath, &pState->unzipKind, pState->moduleName))
        return 0;
    SetEnvironmentVariable(ENV_UNZIPPER, unzipper);

    if (!RunUnzip(pState, UNZIP_PRINT, CONFIG_FILE_NAME, ReadConfigFile, &pState->configInfo))
        return 0;
    LogConfiguration(pState);

    if (!RunUnzip(pState, UNZIP_LIST, pState->unzipFiles, ReadPackageSize, &pState->packageInfo))
        return 0;
    Log("Minimum disk space required for unzipped files = %0.0f\n",
        pState->packageInfo.totalBytes);

    if (!MakeTempDirectory(hwndSubStr, workingDir, NeededBytes(pState->packageInfo.totalBytes),
                           pState->fLongNames, fPromptForDrive, title))
        return 0;
    if (!EnterWorkingDirectory())
        return 0;

    Log("Unzipping files in %s to %s\n", zipfile, workingDir);
    pState->progressInfo.pFiles = pState->packageInfo.pFiles;
    pState->progressInfo.totalBytes = pState->packageInfo.totalBytes;
    pState->progressInfo.hwndMain = pState->hwndMain;
    pState->progressInfo.fDisplayProgress = pState->fDisplayProgress;
    if (!RunUnzip(pState, UNZIP_EXTRACT, pState->unzipFiles, ReadUnzipProgress,
                  &pState->progressInfo))
        return 0;

    return RunInstallProgram();
}

/* Takes the installer's own file name. A path too long for the installer's
   buffers is refused by name, when the file is needed: for the archive
   (no option Z) or for the unzip program in it (no option U). */
static int QueryOwnPath(PRUNSTATE pState)
{
    APIRET rc = DosQueryModuleName(hmod, sizeof(pState->ownPath), pState->ownPath);
    if (rc == NO_ERROR)
        return 1;
    pState->ownPath[0] = '\0';
    Log("Error %d from DosQueryModuleName\n", (int)rc);
    if (rc != ERROR_BUFFER_OVERFLOW || (zipfile[0] != '\0' && !fDeleteUnzipper))
        return 1;
    char longPath[OWN_PATH_QUERY_SIZE];
    if (DosQueryModuleName(hmod, sizeof(longPath), longPath) != NO_ERROR)
        longPath[0] = '\0';
    /* The caption is the file's own name, which is short as a rule. */
    PCSZ pszName = strrchr(longPath, '\\');
    CopyString(title, sizeof(title), pszName != NULL ? pszName + 1 : longPath);
    ErrorMessage(IDMSG_OWN_PATH_TOO_LONG, 1, longPath);
    return 0;
}

/* Removes what the sequence put on disk, behind the removal notice. */
static void RemoveTemporaryFiles(PRUNSTATE pState)
{
    if (unzipper[0] == '\0' && workingDir[0] == '\0')
        return;
    HWND hwndNotice = 0;
    if (pState->fDisplayProgress)
        hwndNotice = (HWND)LONGFROMMR(
            WinSendMsg(pState->hwndMain, WM_CREATE_DIALOG, MPFROMLONG(IDD_REMOVING), MPVOID));
    CleanUp();
    if (pState->fDisplayProgress)
        WinSendMsg(pState->hwndMain, WM_DESTROY_DIALOG, MPFROMHWND(hwndNotice), MPVOID);
}

void APIENTRY runThread(ULONG_PTR param)
{
    static RUNSTATE state;
    PRUNSTATE pState = &state;
    InitRunState(pState, (HWND)param);

    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    hwndSubStr = WinCreateWindow(HWND_OBJECT, RUN_THREAD_WINDOW_CLASS, "", 0, 0, 0, 0, 0,
                                 HWND_OBJECT, HWND_TOP, 0, NULL, NULL);

    PTIB ptib;
    PPIB ppib;
    DosGetInfoBlocks(&ptib, &ppib);
    hmod = ppib->pib_hmte;
    if (QueryOwnPath(pState)) {
        /* The own path keeps its letter case, as the system gave it. */
        if (zipfile[0] == '\0')
            CopyString(zipfile, sizeof(zipfile), pState->ownPath);
        SetEnvironmentVariable(ENV_ZIPFILE, zipfile);
        CopyString(title, sizeof(title), zipfile);
        if (!Install(pState))
            NoteInstallerFailure();
    } else {
        NoteInstallerFailure();
    }

    RemoveTemporaryFiles(pState);
    WinDestroyWindow(hwndSubStr);
    hwndSubStr = 0;
    WinDestroyMsgQueue(hmq);
    WinPostMsg(pState->hwndMain, WM_QUIT, MPVOID, MPVOID);
}
