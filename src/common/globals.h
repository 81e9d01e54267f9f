/*
 * The installer's global settings: written by main while it reads the
 * options, before the run thread exists, and afterwards by the run thread
 * alone (and by the clean-up at process exit). No lock guards them.
 */
#ifndef TOLVANE_GLOBALS_H
#define TOLVANE_GLOBALS_H

#include <os2.h>

#include "common/constants.h"

#define NO_LOG ((HFILE)-1)

extern char zipfile[PATHBUFSIZE];
extern char unzipper[PATHBUFSIZE];
extern char workingDir[PATHBUFSIZE];
extern char installProgram[PATHBUFSIZE];
extern char installProgramArgs[PATHBUFSIZE];
/* The arguments that followed "--" on the command line, each quoted as the
   system splits a program's argument string; they follow RUNPROGRAMARGS. */
extern char installProgramExtraArgs[EXTRAARGSBUFSIZE];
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

#endif
