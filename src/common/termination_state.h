/*
 * Whether the process is ending after a termination signal, as the message
 * functions must know it: they sit below the code that handles the signal
 * (tolvane/termination.h), which sets this state.
 */
#ifndef TOLVANE_TERMINATION_STATE_H
#define TOLVANE_TERMINATION_STATE_H

#include <os2.h>

/* Remembers the calling thread as the main thread; called once by main,
   before any other thread runs. */
void NoteMainThread(void);

/* On the main thread, when the clean-up after a signal begins: from now on
   the other threads are silenced, and hwndSubst answers substitution for
   the main thread's messages. */
void EnterTermination(HWND hwndSubst);

/* True on every thread but the main one once a termination signal is being
   handled: their messages are no longer shown. */
BOOL SilencedByTermination(void);

/* On the main thread once a termination signal is being handled: the window
   that answers string substitution for the clean-up's messages, since the
   run thread's may belong to a thread that is blocked. NULLHANDLE
   otherwise. */
HWND SubstitutionWindowAfterSignal(void);

#endif
