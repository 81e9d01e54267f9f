/*
 * The installer's global settings: written by main while it reads the
 * options, before the run thread exists, and afterwards by the run thread
 * alone (and by the clean-up at process exit). No lock guards them.
 */
#ifndef TOLVANE_GLOBALS_H
#define TOLVANE_GLOBALS_H

#include <os2.h>

#define PATHBUFSIZE CCHMAXPATH /* paths, titles and lines of child output */
#define TEXTBUFSIZE 1024       /* formatted commands and texts */
#define NO_LOG ((HFILE)-1)
#define EXIT_INSTALLER_FAILED 1 /* the process's status when the installation could not be made */

extern char zipfile[PATHBUFSIZE];
extern char unzipper[PATHBUFSIZE];
extern char workingDir[PATHBUFSIZE];
extern char installProgram[PATHBUFSIZE];
extern char installProgramArgs[PATHBUFSIZE];
extern char title[PATHBUFSIZE];
extern ULONG fPromptForDrive;
extern ULONG fDeleteUnzipper;
extern HFILE hLog;
extern char sourcebuf[TEXTBUFSIZE];
extern char targetbuf[TEXTBUFSIZE];
extern HMODULE hmod;
extern HFILE STDOUT;
extern HFILE STDERR;
extern HWND hwndSubStr;
extern int exitStatus; /* main's return value; 0 unless a failure sets it */

#endif
