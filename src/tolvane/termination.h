/*
 * Ending the process after SIGTERM, SIGABRT, SIGINT, SIGHUP or SIGQUIT. The
 * signal handler only wakes a watcher thread; the clean-up itself runs on the main thread,
 * where nothing restricts what it may call.
 */
#ifndef TOLVANE_TERMINATION_H
#define TOLVANE_TERMINATION_H

#include <os2.h>

#include "common/constants.h"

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

#endif
