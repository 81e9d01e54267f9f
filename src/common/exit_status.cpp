#include "common/exit_status.h"

/* Written by the run thread (and, for a failure, by main before the run
   thread exists); read by main once the run thread has posted WM_QUIT. */
static int fFailed;
static int fCancelled;
static int fInstallProgramEnded;
static ULONG installProgramExitCode;

void NoteInstallerFailure(void)
{
    fFailed = 1;
}

void NoteCancelled(void)
{
    fCancelled = 1;
}

void NoteInstallProgramEnd(ULONG exitCode)
{
    fInstallProgramEnded = 1;
    installProgramExitCode = exitCode;
}

int ExitStatus(void)
{
    if (fCancelled)
        return EXIT_CANCELLED;
    if (fFailed || !fInstallProgramEnded)
        return EXIT_INSTALLER_FAILED;
    return (int)installProgramExitCode;
}
