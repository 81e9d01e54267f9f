/*
 * The process's exit status, for the scripts that run an installation:
 *   0  the install program ran and ended with 0;
 *   N  the install program ended with exit code N;
 *   1  the installer failed (a message said why), or nothing was installed;
 *   2  the command line was refused;
 *   3  the user cancelled;
 *   255 (-1) after a termination signal (termination.h).
 * A cancel counts above a failure: the abnormal end of the unzip program
 * that the cancel ended is reported, but the user chose it.
 */
#ifndef TOLVANE_EXIT_STATUS_H
#define TOLVANE_EXIT_STATUS_H

#include <os2.h>

#define EXIT_INSTALLER_FAILED 1
#define EXIT_USAGE 2
#define EXIT_CANCELLED 3

/* The installation has failed, and a message has said why (or, for a
   step whose message could not be loaded, the log). */
void NoteInstallerFailure(void);

/* The user cancelled the drive selection or the extraction. */
void NoteCancelled(void);

/* The install program ended normally with this exit code. */
void NoteInstallProgramEnd(ULONG exitCode);

/* The status for the end of the process, from what has been noted. */
int ExitStatus(void);

#endif
