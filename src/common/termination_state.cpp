#include "common/termination_state.h"

#include "common/guarded_value.h"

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

void EnterTermination(HWND hwndSubst)
{
    hwndEndingSubStr = hwndSubst;
    WriteGuarded(hmtxTerminating, &fTerminating, TRUE);
}

BOOL SilencedByTermination(void)
{
    return ReadGuarded(hmtxTerminating, &fTerminating) && CurrentThread() != tidMain;
}

HWND SubstitutionWindowAfterSignal(void)
{
    return CurrentThread() == tidMain ? hwndEndingSubStr : NULLHANDLE;
}
