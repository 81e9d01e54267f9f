/*
 * Ending the process after SIGTERM, SIGABRT, SIGINT, SIGHUP or SIGQUIT. The
 * signal handler only wakes a watcher thread; the clean-up itself runs on the main thread,
 * where nothing restricts what it may call.
 */
#ifndef TOLVANE_TERMINATION_H
#define TOLVANE_TERMINATION_H

#include <os2.h>

#define WM_TERMINATION_SIGNAL (WM_USER + 4)
#define TERMINATION_EXIT_STATUS (-1)

/* The handler of the five signals; only the first signal counts. */
void handler(int signalNumber);

/* Installs `handler` for the five signals, ignores SIGXFSZ, and prepares
   the wake-up. */
void InstallTerminationHandlers(void);

/* Starts the thread that hands a caught signal to the main object window. */
void WatchForTermination(HWND hwndMain);

/* On the main thread: ends the running child program's process tree, cleans
   up and ends the process with status -1. Does not return. */
void EndAfterSignal(void);

/* True on every thread but the main one once a termination signal is being
   handled: their messages are no longer shown. */
BOOL SilencedByTermination(void);

/* On the main thread once a termination signal is being handled: the window
   that answers string substitution for the clean-up's messages, since the
   run thread's may belong to a thread that is blocked. NULLHANDLE
   otherwise. */
HWND SubstitutionWindowAfterSignal(void);

#endif
