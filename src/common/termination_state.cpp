#include "common/termination_state.h"

/* Set by the main thread, read by every thread that shows a message: under
   this mutex, made by NoteMainThread before any other thread runs. */
static HMTX hmtxTerminating;
static BOOL fTerminating;
/* The main thread's own substitution window for the clean-up's messages. */
static HWND hwndEndingSubStr;
static TID tidMain;

static TID CurrentThread(void)
{
    PTIB ptib;
    PPIB ppib;
    DosGetInfoBlocks(&ptib, &ppib);
    return ptib->tib_ptib2->tib2_ultid;
}

void NoteMainThread(void)
{
    tidMain = CurrentThread();
    DosCreateMutexSem(NULL, &hmtxTerminating, 0, FALSE);
}

static BOOL Terminating(void)
{
    if (hmtxTerminating == NULLHANDLE)
        return FALSE;
    DosRequestMutexSem(hmtxTerminating, SEM_INDEFINITE_WAIT);
    BOOL fResult = fTerminating;
    DosReleaseMutexSem(hmtxTerminating);
    return fResult;
}

void EnterTermination(HWND hwndSubst)
{
    hwndEndingSubStr = hwndSubst;
    DosRequestMutexSem(hmtxTerminating, SEM_INDEFINITE_WAIT);
    fTerminating = TRUE;
    DosReleaseMutexSem(hmtxTerminating);
}

BOOL SilencedByTermination(void)
{
    return Terminating() && CurrentThread() != tidMain;
}

HWND SubstitutionWindowAfterSignal(void)
{
    return CurrentThread() == tidMain ? hwndEndingSubStr : NULLHANDLE;
}
