/*
 * Defines the installer's shared settings with their defaults: no drive prompt, the unzipper
 * deleted afterwards, no log, and standard output and error on handles 1 and 2.
 */
#include "common/globals.h"

char zipfile[PATHBUFSIZE];
char unzipper[PATHBUFSIZE];
char workingDir[PATHBUFSIZE];
char installProgram[PATHBUFSIZE];
char installProgramArgs[PATHBUFSIZE];
char installProgramExtraArgs[EXTRAARGSBUFSIZE];
char title[PATHBUFSIZE];
ULONG fPromptForDrive = 0;
ULONG fDeleteUnzipper = 1;
HFILE hLog = NO_LOG;
char sourcebuf[TEXTBUFSIZE];
char targetbuf[TEXTBUFSIZE];
HMODULE hmod = 0;
HFILE STDOUT = 1;
HFILE STDERR = 2;
HWND hwndSubStr = 0;
