/*
 * Reads or writes a shared ULONG while holding the given mutex for just that one access. When the
 * handle is NULLHANDLE, it touches the value directly.
 */
#include "common/guarded_value.h"

ULONG ReadGuarded(HMTX hmtx, const ULONG *pValue)
{
    if (hmtx == NULLHANDLE)
        return *pValue;
    DosRequestMutexSem(hmtx, SEM_INDEFINITE_WAIT);
    ULONG value = *pValue;
    DosReleaseMutexSem(hmtx);
    return value;
}

void WriteGuarded(HMTX hmtx, ULONG *pValue, ULONG value)
{
    if (hmtx == NULLHANDLE) {
        *pValue = value;
        return;
    }
    DosRequestMutexSem(hmtx, SEM_INDEFINITE_WAIT);
    *pValue = value;
    DosReleaseMutexSem(hmtx);
}
