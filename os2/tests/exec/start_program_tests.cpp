// Starting native programs: what a child receives, how its end is
// reported, and which return codes a start that cannot happen gives.

#include "exec_fixture.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace os2::exectest {
namespace {

using StartProgram = ExecTest;

TEST_F(StartProgram, StartFailuresGiveOs2CodesAndNameTheProgram)
{
    writeFile("d/notes.txt", "just text\n");
    writeFile("d/sub/keep", "x");
    // The file begins with the two-byte executable signature but holds nothing else, so it is
    // refused as a bad format and not as missing.
    writeFile("d/fake.exe", std::string("MZ") + std::string(200, '\0'));
    struct Case {
        const char *program;
        APIRET rc;
    } cases[] = {
        {"D:\\NOPE.EXE", ERROR_FILE_NOT_FOUND},
        {"D:\\NODIR\\UNZIP.EXE", ERROR_PATH_NOT_FOUND},
        {"D:\\NOTES.TXT", ERROR_BAD_EXE_FORMAT},
        {"D:\\FAKE.EXE", ERROR_BAD_EXE_FORMAT},
        {"D:\\SUB", ERROR_ACCESS_DENIED},
        {"Q:\\UNZIP.EXE", ERROR_INVALID_DRIVE},
    };
    for (const Case &c : cases) {
        // Each case is started with EXEC_ASYNCRESULT; because rc is not NO_ERROR, run skips the
        // wait. objectName must equal the program string exactly as passed.
        const ChildRun run = this->run(EXEC_ASYNCRESULT, c.program, "");
        EXPECT_EQ(run.rc, c.rc) << c.program;
        EXPECT_EQ(run.objectName, c.program) << "the object name names the program that failed to start";
        EXPECT_EQ(run.output, "");
    }
}

TEST_F(StartProgram, OnlyTheTwoModesTheInstallerUsesAreAccepted)
{
    // Only EXEC_SYNC and EXEC_ASYNCRESULT are accepted; these three other modes are refused before
    // anything starts.
    for (ULONG mode : {EXEC_ASYNC, EXEC_TRACE, EXEC_BACKGROUND})
        EXPECT_EQ(run(mode, drivePathOf("/bin/true"), "").rc, ERROR_INVALID_PARAMETER) << mode;
}

TEST_F(StartProgram, SynchronousRunReportsExitCodesAndEndsBySignals)
{
    // A normal exit gives TC_EXIT and the exit code. KILL, TERM and INT give TC_KILLPROCESS, SEGV
    // and FPE give TC_TRAP, and another signal such as USR1 gives TC_EXCEPTION. For any signal,
    // codeResult holds the signal number.
    struct Case {
        const char *command;
        ULONG terminate;
        ULONG result;
    } cases[] = {
        {"exit 0", TC_EXIT, 0},
        {"exit 3", TC_EXIT, 3},
        {"kill -KILL $$", TC_KILLPROCESS, SIGKILL},
        {"kill -TERM $$", TC_KILLPROCESS, SIGTERM},
        {"kill -INT $$", TC_KILLPROCESS, SIGINT},
        {"kill -SEGV $$", TC_TRAP, SIGSEGV},
        {"kill -FPE $$", TC_TRAP, SIGFPE},
        {"kill -USR1 $$", TC_EXCEPTION, SIGUSR1},
    };
    for (const Case &c : cases) {
        // The command is wrapped in double quotes so that it reaches sh -c as a single argument.
        const ChildRun run = this->run(EXEC_SYNC, drivePathOf("/bin/sh"), std::string("-c \"") + c.command + "\"");
        ASSERT_EQ(run.rc, NO_ERROR) << c.command;
        EXPECT_EQ(run.started.codeTerminate, c.terminate) << c.command;
        EXPECT_EQ(run.started.codeResult, c.result) << c.command;
    }
}

TEST_F(StartProgram, AsynchronousRunReturnsThePidUntilWaitedFor)
{
    // echo $$ prints the shell's own pid, which must equal the codeTerminate of the asynchronous
    // start.
    const ChildRun run = this->run(EXEC_ASYNCRESULT, drivePathOf("/bin/sh"), "-c \"echo $$; exit 7\"");
    ASSERT_EQ(run.rc, NO_ERROR);
    EXPECT_EQ(std::to_string(run.started.codeTerminate) + "\n", run.output)
        << "codeTerminate holds the child's process id until DosWaitChild";
    EXPECT_EQ(run.ended.codeTerminate, TC_EXIT);
    EXPECT_EQ(run.ended.codeResult, 7u);
}

// Fields 5 and 6 of /proc/PID/stat: the process group and the session.
std::string groupAndSession(const std::string &pid)
{
    // The result is a shell substitution evaluated inside the child. Fields 5 and 6 follow the
    // pid, name, state and parent pid, and the name sh has no spaces to shift them.
    return "$(cut -d' ' -f5,6 /proc/" + pid + "/stat)";
}

TEST_F(StartProgram, OnlyAsynchronousChildrenLeaveOurGroupAndTerminal)
{
    const std::string print = "-c \"echo $$ " + groupAndSession("$$") + "\"";
    const std::string ours = std::to_string(getpgrp()) + " " + std::to_string(getsid(0));

    const ChildRun synchronous = run(EXEC_SYNC, drivePathOf("/bin/sh"), print);
    const std::string syncPid = synchronous.output.substr(0, synchronous.output.find(' '));
    // A synchronous child shares our process group and session, so only its own pid differs from
    // ours.
    EXPECT_EQ(synchronous.output, syncPid + " " + ours + "\n") << "it may use the terminal with us";

    const ChildRun asynchronous = run(EXEC_ASYNCRESULT, drivePathOf("/bin/sh"), print);
    const std::string pid = std::to_string(asynchronous.started.codeTerminate);
    // An asynchronous child prints its pid three times: it leads a new process group in a new
    // session.
    EXPECT_EQ(asynchronous.output, pid + " " + pid + " " + pid + "\n")
        << "it leads its own process group, and a session without a terminal";
}

TEST_F(StartProgram, OnlyAsynchronousChildrenReadTheirInputFromDevNull)
{
    // Our input an open pipe that nobody writes to, as a terminal that
    // nobody types into would be.
    int input[2];
    // The write end stays open and unused, so a read from the read end blocks instead of seeing
    // end of file.
    ASSERT_EQ(pipe(input), 0);
    const int savedInput = dup(STDIN_FILENO);
    dup2(input[0], STDIN_FILENO);
    const std::string print = "-c \"readlink /proc/self/fd/0\"";
    const ChildRun asynchronous = run(EXEC_ASYNCRESULT, drivePathOf("/bin/sh"), print);
    const ChildRun synchronous = run(EXEC_SYNC, drivePathOf("/bin/sh"), print);
    dup2(savedInput, STDIN_FILENO);
    close(savedInput);
    close(input[0]);
    close(input[1]);

    // The asynchronous child's fd 0 links to /dev/null, while the synchronous child's links to our
    // pipe, shown as "pipe:[inode]".
    EXPECT_EQ(asynchronous.output, "/dev/null\n") << "a question of a captured child gets no answer but the end";
    EXPECT_EQ(synchronous.output.rfind("pipe:", 0), 0u) << "a synchronous child may read our input";
}

TEST_F(StartProgram, ArgumentsAreSplitAndDrivePathsBecomeHostPaths)
{
    writeFile("d/data/file.txt", "x");
    const std::string script = writeFile("d/args.sh",
                                         "#!/bin/sh\n"
                                         "for argument in \"$@\"; do printf '[%s]\\n' \"$argument\"; done\n",
                                         true);
    const ChildRun run = this->run(EXEC_SYNC, "D:\\ARGS.SH",
                                   "-l D:\\DATA\\FILE.TXT \"two words\" C:/new.txt D:\\DATA\\ "
                                   "Q:\\unbound x:relative /rest a\\\"b");
    ASSERT_EQ(run.rc, NO_ERROR);
    EXPECT_EQ(run.output, "[-l]\n"
                          "[" + hostPath("d/data/file.txt") + "]\n"
                          "[two words]\n"
                          "[" + hostPath("c/new.txt") + "]\n"
                          "[" + hostPath("d/data") + "]\n"
                          "[Q:\\unbound]\n"
                          "[x:relative]\n"
                          "[/rest]\n"
                          "[a\"b]\n");
}

TEST_F(StartProgram, ArgumentZeroIsTheProgramsHostPathWhateverTheBlockSays)
{
    // The block's first string would turn UnZip into ZipInfo.
    const std::string block = argumentBlock("zipinfo", "/proc/self/cmdline");
    RESULTCODES result {};
    HFILE readEnd = 0, writeEnd = 0;
    ASSERT_EQ(DosCreatePipe(&readEnd, &writeEnd, 1024), NO_ERROR);
    HFILE saved = HF_NEWHANDLE, standardOutput = 1;
    // The flush is needed here for the same reason as in run: buffered output must not go into the
    // pipe.
    std::fflush(stdout);
    ASSERT_EQ(DosDupHandle(standardOutput, &saved), NO_ERROR);
    ASSERT_EQ(DosDupHandle(writeEnd, &standardOutput), NO_ERROR);
    const APIRET rc = DosExecPgm(nullptr, 0, EXEC_SYNC, block.data(), nullptr, &result, drivePathOf("/bin/cat").c_str());
    DosDupHandle(saved, &standardOutput);
    DosClose(saved);
    DosClose(writeEnd);
    char buffer[512] = {};
    ULONG count = 0;
    DosRead(readEnd, buffer, sizeof buffer - 1, &count);
    DosClose(readEnd);
    ASSERT_EQ(rc, NO_ERROR);
    EXPECT_EQ(std::string(buffer, count), std::string("/bin/cat\0/proc/self/cmdline\0", 28));
}

TEST_F(StartProgram, EnvironmentBlockReplacesOursAndDrivePathValuesBecomeHostPaths)
{
    writeFile("d/pkg/setup.exe", "x");
    const std::string environment =
        environmentBlock({"ZIPFILE=D:\\PKG\\SETUP.EXE", "PLAIN=hello", "SLASHED=c:/", "EQUALS=a=b"});
    setenv("EXEC_TEST_INHERITED", "ours", 1);
    const std::string print = "-c \"echo $ZIPFILE $PLAIN $SLASHED $EQUALS [$EXEC_TEST_INHERITED]\"";

    const ChildRun withBlock = run(EXEC_SYNC, drivePathOf("/bin/sh"), print, &environment);
    // EXEC_TEST_INHERITED prints empty, which shows that the block replaces our environment
    // instead of adding to it.
    EXPECT_EQ(withBlock.output, hostPath("d/pkg/setup.exe") + " hello " + hostPath("c") + " a=b []\n");

    const ChildRun inheriting = run(EXEC_SYNC, drivePathOf("/bin/sh"), print);
    EXPECT_EQ(inheriting.output, "[ours]\n") << "without a block the child inherits our environment";
    unsetenv("EXEC_TEST_INHERITED");
}

TEST_F(StartProgram, ChildrenGetOnlyTheStandardHandles)
{
    // Opened without O_CLOEXEC, this descriptor would survive a plain exec, so seeing only 0, 1
    // and 2 shows that the child gets nothing else.
    const int inheritable = open("/dev/null", O_RDONLY); // no close-on-exec
    ASSERT_GE(inheritable, 3);
    // The trailing true keeps ls from being the shell's last command, so the listing shows the
    // shell's own descriptors, not those of ls with its directory open.
    const ChildRun run = this->run(EXEC_SYNC, drivePathOf("/bin/sh"),
                                   "-c \"ls /proc/$$/fd; true\"");
    close(inheritable);
    EXPECT_EQ(run.output, "0\n1\n2\n");
}

TEST_F(StartProgram, ChildRunsInTheCurrentDirectoryWhereARelativeProgramIsFound)
{
    writeFile("d/work/marker", "x");
    writeFile("d/work/install.sh", "#!/bin/sh\nls\n", true);
    // Disk 4 is D:, counting A: as 1. With D:\WORK as the current directory, the relative name
    // install.sh is found there, and the child starts in that directory.
    ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
    ASSERT_EQ(DosSetCurrentDir("D:\\WORK"), NO_ERROR);
    const ChildRun run = this->run(EXEC_SYNC, "install.sh", "");
    ASSERT_EQ(run.rc, NO_ERROR);
    // ls prints the two files of the work directory in sorted order.
    EXPECT_EQ(run.output, "install.sh\nmarker\n");
}

} // namespace
} // namespace os2::exectest
