// The cost of a synchronous message from one thread to another, alone: one
// thread sends COUNT messages one by one to an object window of a thread
// that waits in its message loop, as the installer's reading thread does
// to the progress dialog. Prints each thread's CPU time and context
// switches (getrusage per thread), one line of JSON.
//
//   tolvane-send-handoff [COUNT]      (default 20000)
#include <os2.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr ULONG kProgress = WM_USER + 1;
const char *const kClass = "SendHandoff";

struct ThreadUsage {
    double cpuMs;
    long voluntary;
    long involuntary;
};

ThreadUsage threadUsage()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto ms = [](const timeval &time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
    return {ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_nvcsw, usage.ru_nivcsw};
}

ThreadUsage since(const ThreadUsage &start)
{
    const ThreadUsage now = threadUsage();
    return {now.cpuMs - start.cpuMs, now.voluntary - start.voluntary, now.involuntary - start.involuntary};
}

ULONG received;

MRESULT EXPENTRY countingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == kProgress) {
        ++received;
        return MRFROMLONG(LONGFROMMP(mp1));
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void printUsage(const char *name, const ThreadUsage &usage, const char *separator)
{
    std::printf("\"%s\": {\"cpu_ms\": %.1f, \"voluntary\": %ld, \"involuntary\": %ld}%s", name, usage.cpuMs,
                usage.voluntary, usage.involuntary, separator);
}

} // namespace

int main(int argc, char **argv)
{
    const long count = argc > 1 ? std::atol(argv[1]) : 20000;
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, kClass, countingProc, 0, 0);
    const HWND target = WinCreateWindow(HWND_OBJECT, kClass, "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_TOP, 0,
                                        nullptr, nullptr);
    ThreadUsage senderUsage{};
    const ThreadUsage receiverStart = threadUsage();
    std::thread sender([&] {
        const HAB senderHab = WinInitialize(0);
        const HMQ senderQueue = WinCreateMsgQueue(senderHab, 0);
        const ThreadUsage start = threadUsage();
        for (long message = 0; message < count; ++message)
            WinSendMsg(target, kProgress, MPFROMLONG(message), nullptr);
        senderUsage = since(start);
        WinDestroyMsgQueue(senderQueue);
        WinTerminate(senderHab);
        WinPostMsg(target, WM_QUIT, nullptr, nullptr);
    });
    QMSG message{};
    while (WinGetMsg(hab, &message, NULLHANDLE, 0, 0))
        WinDispatchMsg(hab, &message);
    const ThreadUsage receiverUsage = since(receiverStart);
    sender.join();
    std::printf("{\"messages\": %ld, ", static_cast<long>(received));
    printUsage("sender", senderUsage, ", ");
    printUsage("receiver", receiverUsage, "}\n");
    WinDestroyWindow(target);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return received == static_cast<ULONG>(count) ? 0 : 1;
}
