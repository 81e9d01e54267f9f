/*
 * After SIGTERM, SIGABRT, SIGINT, SIGHUP (the terminal went away) or SIGQUIT
 * the process ends with status -1 once it has removed its files. The
 * handler itself only writes one byte into a pipe (a single write, which is
 * safe in a signal handler); a watcher
 * thread turns that byte into a message for the main object window, and the
 * main thread, which is never blocked for long, does the rest:
 *
 *   - it lets no further program start, ends the running unzip program or
 *     install program with all it started and waits until the child has been
 *     collected, so that no file of the working directory is still being
 *     written when the directory is removed, and no program of ours works
 *     on in a directory that is gone;
 *   - it answers string substitution through an object window of its own,
 *     because the run thread's window may belong to a thread that is blocked
 *     reading a child's output, so a clean-up failure is still reported;
 *   - the run thread's own messages are no longer shown, and the clean-up
 *     lock keeps its clean-up from racing this one;
 *   - it ends the process without running static destructors under the feet
 *     of the run thread, which may still be working.
 *
 * Only the first signal starts this; the handler stays in place and later
 * signals do nothing, so that a second Ctrl+C cannot stop the clean-up half
 * way and leave half the files behind.
 *
 * SIGXFSZ is ignored: a log that reaches the file size limit fails its
 * writes, which Log passes over, instead of ending the process.
 */
#include "tolvane/termination.h"

#include <signal.h>
#include <stdlib.h>

#include "common/globals.h"
#include "common/termination_state.h"
#include "tolvane/child_runner.h"
#include "tolvane/cleanup.h"
#include "tolvane/windows.h"

#define WATCHER_STACK 4096

static HFILE hfWakeRead = (HFILE)-1;
static HFILE hfWakeWrite = (HFILE)-1;
static int fSignalled;

void handler(int signalNumber)
{
    (void)signalNumber;
    /* Two signals may arrive on two threads at once: one wakes the
       watcher. A handler may take no semaphore (the thread it interrupts
       may hold it), so this one flag is an atomic exchange, not a mutex. */
    if (__atomic_exchange_n(&fSignalled, 1, __ATOMIC_SEQ_CST))
        return;
    ULONG written;
    DosWrite(hfWakeWrite, "!", 1, &written);
}

void InstallTerminationHandlers(void)
{
    static const int endingSignals[] = {SIGTERM, SIGABRT, SIGINT, SIGHUP, SIGQUIT};
    NoteMainThread();
    DosCreatePipe(&hfWakeRead, &hfWakeWrite, 16);
    for (size_t i = 0; i < sizeof(endingSignals) / sizeof(endingSignals[0]); i++)
        signal(endingSignals[i], handler);
    signal(SIGXFSZ, SIG_IGN);
}

static void APIENTRY WatchThread(ULONG_PTR hwndMain)
{
    char signalByte;
    ULONG bytesRead = 0;
    if (DosRead(hfWakeRead, &signalByte, 1, &bytesRead) == NO_ERROR && bytesRead == 1)
        WinPostMsg((HWND)hwndMain, WM_TERMINATION_SIGNAL, MPVOID, MPVOID);
}

void WatchForTermination(HWND hwndMain)
{
    TID tid;
    DosCreateThread(&tid, WatchThread, (ULONG_PTR)hwndMain, CREATE_READY | STACK_SPARSE,
                    WATCHER_STACK);
}

void EndAfterSignal(void)
{
    EnterTermination(WinCreateWindow(HWND_OBJECT, RUN_THREAD_WINDOW_CLASS, "", 0, 0, 0, 0, 0,
                                     HWND_OBJECT, HWND_TOP, 0, NULL, NULL));
    EndChildPrograms();
    CleanUp();
    _Exit(TERMINATION_EXIT_STATUS);
}
