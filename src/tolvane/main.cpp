/*
 * The installer's entry point: options into the global settings, PM on the
 * main thread, clean-up at exit and on termination signals, the main object
 * window, the run thread, and then nothing but dispatching until the run
 * thread posts WM_QUIT. The process ends with the status that tells a
 * script how the installation went (exit_status.h).
 */
#include <os2.h>

#include "common/exit_status.h"
#include "common/globals.h"
#include "common/messages.h"
#include "resource_ids.h"
#include "tolvane/child_runner.h"
#include "tolvane/cleanup.h"
#include "tolvane/options.h"
#include "tolvane/run_thread.h"
#include "tolvane/termination.h"
#include "tolvane/windows.h"

#define RUN_THREAD_WINDOW_WORDS 4

int main(int argc, char *argv[])
{
    int fOptionsAccepted = ReadOptions(argc, argv);

    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, MAIN_WINDOW_CLASS, fnwpMainWindow, 0, 0);
    WinRegisterClass(hab, RUN_THREAD_WINDOW_CLASS, fnwpRunThreadWndProc, 0,
                     RUN_THREAD_WINDOW_WORDS);
    if (!fOptionsAccepted) {
        ReportUsageError();
        WinDestroyMsgQueue(hmq);
        return EXIT_USAGE;
    }

    InitLog();
    InitChildRunner();
    InitCleanUp();
    onexit(CleanUp);
    InstallTerminationHandlers();

    HWND hwndMain = WinCreateWindow(HWND_OBJECT, MAIN_WINDOW_CLASS, "", 0, 0, 0, 0, 0, HWND_OBJECT,
                                    HWND_TOP, 0, NULL, NULL);
    WatchForTermination(hwndMain);

    TID tidRun;
    APIRET rc = DosCreateThread(&tidRun, runThread, (ULONG_PTR)hwndMain,
                                CREATE_READY | STACK_SPARSE, RUN_THREAD_STACK);
    if (rc != NO_ERROR) {
        /* Nothing would ever post WM_QUIT: say why and end. */
        Log("Error %d from DosCreateThread for the installation thread\n", (int)rc);
        ErrorMessage(IDMSG_RUN_THREAD_FAILED, 0);
        WinDestroyMsgQueue(hmq);
        return ExitStatus();
    }

    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, 0, 0, 0))
        WinDispatchMsg(hab, &qmsg);

    WinDestroyMsgQueue(hmq);
    return ExitStatus();
}
