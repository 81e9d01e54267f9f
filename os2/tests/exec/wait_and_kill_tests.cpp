// Waiting for children and ending them with everything they started.

#include "exec_fixture.h"
#include "probes.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace os2::exectest {
namespace {

using WaitAndKill = ExecTest;

// A killed process that nobody reaps (its new parent may not) stays a
// zombie: it is gone all the same.
bool processHasEnded(pid_t pid)
{
    // Polls /proc/<pid>/stat up to 500 times, 10 ms apart, so it gives up after about five
    // seconds. A stat file that can no longer be read means the process is gone entirely.
    for (int attempt = 0; attempt < 500; ++attempt) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            return true;
        // The state letter sits two characters after the last ')', past the space. For "123
        // (sleep) Z ...", ')' is at index 10, so the state is read at 12. The size check covers a
        // line cut short after the parenthesis.
        const size_t state = line.rfind(')') + 2;
        // 'Z' (zombie) and 'X' (dead) both count as ended, because a killed process nobody reaps
        // stays a zombie.
        if (state < line.size() && (line[state] == 'Z' || line[state] == 'X'))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Reached only when every attempt found the process in some other state.
    return false;
}

// The pid is the asynchronous child's id as DosExecPgm reports it. output is the read end of the
// pipe that carries the child's standard output, and the caller closes it.
struct RunningChild {
    PID pid = 0;
    HFILE output = 0;
};

// Starts an asynchronous child whose standard output is a pipe we read.
RunningChild startWithOutputPipe(const std::string &command)
{
    RunningChild child;
    // saved starts as HF_NEWHANDLE so DosDupHandle picks a fresh handle for the copy.
    // standardOutput names handle 1 as the target of the later duplications.
    HFILE writeEnd = 0, saved = HF_NEWHANDLE, standardOutput = 1;
    EXPECT_EQ(DosCreatePipe(&child.output, &writeEnd, 1024), NO_ERROR);
    // Flushing before handle 1 is redirected sends text already buffered by stdio to the real
    // output. Otherwise a later flush would push it into the pipe.
    std::fflush(stdout);
    EXPECT_EQ(DosDupHandle(standardOutput, &saved), NO_ERROR);
    // Handle 1 now refers to the pipe's write end, and the child inherits it as its standard
    // output.
    EXPECT_EQ(DosDupHandle(writeEnd, &standardOutput), NO_ERROR);
    const std::string block = argumentBlock("sh", "-c \"" + command + "\"");
    RESULTCODES started {};
    EXPECT_EQ(DosExecPgm(nullptr, 0, EXEC_ASYNCRESULT, block.data(), nullptr, &started,
                         drivePathOf("/bin/sh").c_str()),
              NO_ERROR);
    // Handle 1 goes back to the saved output. Closing our copy of the write end leaves only the
    // child and its descendants holding the pipe open.
    DosDupHandle(saved, &standardOutput);
    DosClose(saved);
    DosClose(writeEnd);
    child.pid = started.codeTerminate;
    return child;
}

// Reads one byte at a time, so nothing past the newline is consumed. The newline is dropped. A
// read error or end of pipe stops the loop and returns whatever was read, possibly an empty
// string.
std::string readLine(HFILE handle)
{
    std::string line;
    char c;
    ULONG count = 0;
    while (DosRead(handle, &c, 1, &count) == NO_ERROR && count == 1 && c != '\n')
        line += c;
    return line;
}

TEST_F(WaitAndKill, KillingTheProcessTreeEndsTheChildAndItsChildren)
{
    // A child in its group, one that left the group and session, and one
    // whose parent ended (re-parented to us) before the kill.
    RunningChild child = startWithOutputPipe(
        "sleep 100 & echo $!; setsid sleep 100 & echo $!; (setsid sleep 100 & echo $!); wait");
    std::vector<pid_t> descendants;
    for (int i = 0; i < 3; ++i)
        descendants.push_back(std::stoi(readLine(child.output)));
    DosClose(child.output);

    // The shell is still blocked in `wait` at this point, so the kill reaches a live tree.
    ASSERT_EQ(DosKillProcess(DKP_PROCESSTREE, child.pid), NO_ERROR);
    RESULTCODES ended {};
    PID endedPid = 0;
    ASSERT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &ended, &endedPid, child.pid), NO_ERROR);
    EXPECT_EQ(endedPid, child.pid);
    EXPECT_EQ(ended.codeTerminate, TC_KILLPROCESS) << "the system ended the child";
    // For a killed child, codeResult carries the signal number, here SIGKILL.
    EXPECT_EQ(ended.codeResult, static_cast<ULONG>(SIGKILL));
    const char *const kinds[] = {"in its group", "that left its group", "whose parent had ended"};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(processHasEnded(descendants[i])) << "the descendant " << kinds[i] << " went with the child";
    EXPECT_EQ(DosKillProcess(DKP_PROCESSTREE, child.pid), ERROR_INVALID_PROCID)
        << "a collected child is no longer known";
}

TEST_F(WaitAndKill, KillingATreeSparesWhatAnEarlierChildLeftRunning)
{
    // A daemon that a program started on purpose and that outlived it.
    RunningChild earlier = startWithOutputPipe("setsid sleep 100 >/dev/null & echo $!");
    const pid_t daemon = std::stoi(readLine(earlier.output));
    DosClose(earlier.output);
    RESULTCODES ended {};
    PID endedPid = 0;
    ASSERT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &ended, &endedPid, earlier.pid), NO_ERROR);
    // The first program is collected after a normal exit, so its daemon no longer belongs to any
    // tree of ours.
    EXPECT_EQ(ended.codeTerminate, TC_EXIT);

    RunningChild later = startWithOutputPipe("sleep 100");
    ASSERT_EQ(DosKillProcess(DKP_PROCESSTREE, later.pid), NO_ERROR);
    ASSERT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &ended, &endedPid, later.pid), NO_ERROR);
    DosClose(later.output);
    // Signal 0 only checks that the pid still exists; no signal is delivered.
    EXPECT_EQ(kill(daemon, 0), 0) << "the daemon still runs";
    // Ends the daemon so it does not outlive the test.
    kill(daemon, SIGKILL);
    waitpid(daemon, nullptr, 0);
}

TEST_F(WaitAndKill, KillingOnlyTheProcessLeavesItsChildren)
{
    RunningChild child = startWithOutputPipe("sleep 100 & echo $!; wait");
    const pid_t grandchild = std::stoi(readLine(child.output));
    DosClose(child.output);

    // DKP_PROCESS ends only the shell, so the background sleep it started keeps running.
    ASSERT_EQ(DosKillProcess(DKP_PROCESS, child.pid), NO_ERROR);
    RESULTCODES ended {};
    PID endedPid = 0;
    ASSERT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &ended, &endedPid, child.pid), NO_ERROR);
    EXPECT_EQ(ended.codeTerminate, TC_KILLPROCESS);
    EXPECT_EQ(kill(grandchild, 0), 0) << "the grandchild still runs";
    kill(grandchild, SIGKILL);
}

TEST_F(WaitAndKill, WaitingWithoutWaitingReportsAChildThatRuns)
{
    RunningChild child = startWithOutputPipe("sleep 100");
    RESULTCODES ended {};
    PID endedPid = 0;
    // DCWW_NOWAIT reports a running child as not complete instead of blocking.
    EXPECT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_NOWAIT, &ended, &endedPid, child.pid), ERROR_CHILD_NOT_COMPLETE);
    ASSERT_EQ(DosKillProcess(DKP_PROCESSTREE, child.pid), NO_ERROR);
    EXPECT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &ended, &endedPid, 0), NO_ERROR)
        << "pid 0 waits for any child";
    EXPECT_EQ(endedPid, child.pid);
    DosClose(child.output);
}

TEST_F(WaitAndKill, ProcessesThatAreNotOurChildrenAreRefused)
{
    RESULTCODES ended {};
    PID endedPid = 0;
    // At this point the fixture has no children. Its parent and the process itself are not its
    // children either, so both waiting and killing are refused.
    EXPECT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &ended, &endedPid, 0), ERROR_WAIT_NO_CHILDREN);
    EXPECT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_NOWAIT, &ended, &endedPid, getppid()), ERROR_NO_CHILD_PROCESS);
    EXPECT_EQ(DosKillProcess(DKP_PROCESSTREE, getppid()), ERROR_INVALID_PROCID);
    EXPECT_EQ(DosKillProcess(DKP_PROCESS, getpid()), ERROR_INVALID_PROCID);
}

TEST(AbandonedChildren, ChildrenNobodyWaitedForEndWithTheProgram)
{
    // Their own process group keeps the terminal's signals from them.
    const std::string output = probeOutput("abandoned-child");
    unsigned rc = 1, child = 0, grandchild = 0;
    // The probe prints its result code and two pids on one line. All three fields must parse
    // before any of them is used.
    ASSERT_EQ(std::sscanf(output.c_str(), "rc=%u child=%u grandchild=%u", &rc, &child, &grandchild), 3) << output;
    ASSERT_EQ(rc, 0u);
    // processHasEnded is used rather than kill(pid, 0) because an orphan left as a zombie still
    // answers kill.
    EXPECT_TRUE(processHasEnded(static_cast<pid_t>(child)));
    EXPECT_TRUE(processHasEnded(static_cast<pid_t>(grandchild)));
}

} // namespace
} // namespace os2::exectest
