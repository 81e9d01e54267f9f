/* The program's own resources, registered for its module at start-up. */
#ifndef TOLVANE_RESOURCES_H
#define TOLVANE_RESOURCES_H

#include <os2.h>

extern const STRINGRES tolvaneStrings[];
extern const ULONG tolvaneStringCount;
extern const DLGTEMPLATERES *const tolvaneDialogs[];
extern const ULONG tolvaneDialogCount;
extern const POINTERRES tolvanePointers[];
extern const ULONG tolvanePointerCount;

#endif
