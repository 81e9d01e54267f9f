/*
 * A value that two threads of the installer share, read and written holding
 * the mutex that guards it: the one way in which the installer's threads
 * hand each other a flag or a process id.
 */
#ifndef TOLVANE_GUARDED_VALUE_H
#define TOLVANE_GUARDED_VALUE_H

#include <os2.h>

/* *pValue, read holding hmtx; read directly when hmtx is NULLHANDLE (no
   mutex could be made, or only one thread ever uses the value). */
ULONG ReadGuarded(HMTX hmtx, const ULONG *pValue);

/* Sets *pValue to value holding hmtx, as ReadGuarded reads it. */
void WriteGuarded(HMTX hmtx, ULONG *pValue, ULONG value);

#endif
