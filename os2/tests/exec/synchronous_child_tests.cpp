// Finding, from another thread, the child that a synchronous DosExecPgm is
// waiting for, so that it can be ended.

#include "exec_fixture.h"

#include <chrono>
#include <csignal>
#include <future>
#include <thread>

namespace os2::exectest {
namespace {

using SynchronousChild = ExecTest;

PID synchronousChildWithin(std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    PID pid = 0;
    while ((pid = Os2QuerySynchronousChild()) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return pid;
}

TEST_F(SynchronousChild, IsFoundWhileItsStartWaitsAndCanBeEndedFromAnotherThread)
{
    EXPECT_EQ(Os2QuerySynchronousChild(), 0u) << "no child runs yet";
    // The child must be the sleeping program itself: a shell would leave a
    // sleeping grandchild behind, holding the test's output open.
    const std::string block = argumentBlock("sleep", "100");
    const std::string program = drivePathOf("/bin/sleep");
    std::future<RESULTCODES> ended = std::async(std::launch::async, [&] {
        RESULTCODES result {};
        EXPECT_EQ(DosExecPgm(nullptr, 0, EXEC_SYNC, block.data(), nullptr, &result, program.c_str()), NO_ERROR);
        return result;
    });

    const PID child = synchronousChildWithin(std::chrono::seconds(10));
    ASSERT_NE(child, 0u) << "the waiting start's child is found";
    ASSERT_EQ(DosKillProcess(DKP_PROCESS, child), NO_ERROR);
    const RESULTCODES result = ended.get();
    EXPECT_EQ(result.codeTerminate, TC_KILLPROCESS) << "the start returns as the child is ended";
    EXPECT_EQ(result.codeResult, static_cast<ULONG>(SIGKILL));
    EXPECT_EQ(Os2QuerySynchronousChild(), 0u) << "a collected child is no longer found";
}

TEST_F(SynchronousChild, AnAsynchronousChildIsNotOne)
{
    const std::string block = argumentBlock("sh", "-c \"sleep 100\"");
    RESULTCODES started {};
    ASSERT_EQ(DosExecPgm(nullptr, 0, EXEC_ASYNCRESULT, block.data(), nullptr, &started,
                         drivePathOf("/bin/sh").c_str()),
              NO_ERROR);
    EXPECT_EQ(Os2QuerySynchronousChild(), 0u);
    ASSERT_EQ(DosKillProcess(DKP_PROCESSTREE, started.codeTerminate), NO_ERROR);
    RESULTCODES ended {};
    PID endedPid = 0;
    EXPECT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &ended, &endedPid, started.codeTerminate), NO_ERROR);
}

} // namespace
} // namespace os2::exectest
