// The child runner with real child processes, a real pipe and the real
// monitor thread: what the callback reads, when the result codes are final,
// what the user is told, and that handles 1 and 2 always come back.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "support/captured_log.h"
#include "support/host_drive_path.h"
#include "support/message_box_capture.h"
#include "support/host_files.h"
#include "support/shell_scripts.h"
#include "support/substitution_window.h"
#include "tolvane/child_runner.h"

namespace tolvane::test {
namespace {

// What recordLines collects from one run and what it answers: atEnd starts at 99 so that codes
// never copied would show, and returnValue with message choose the callback's verdict.
struct RecordedOutput {
    std::vector<std::string> lines;
    RESULTCODES atEnd{99, 99};
    int returnValue = 1;
    std::string message; // left for the runner when the callback returns
};

// Reads to the end of the stream, remembering the last non-blank line, then copies the result
// codes; recorded->message is written into pszMessage only when ChildHasFailed does not report a
// failure.
int recordLines(HWND, FILE *stream, PSZ pszMessage, ULONG cbMessage, PRESULTCODES pResults,
                PVOID pData)
{
    auto *recorded = static_cast<RecordedOutput *>(pData);
    char line[MESSAGEBUFSIZE];
    std::string lastLine;
    while (ReadStreamLine(line, sizeof line, stream) != nullptr) {
        recorded->lines.push_back(line);
        // Blank lines, like the trailing "  " of the exit-3 script, never become the last line, so
        // "the last words" is what that failure box quotes.
        if (*SkipBlanks(line) != '\0')
            lastLine = line;
    }
    // Taken only after the stream has ended; the tests check that the codes are final by then.
    recorded->atEnd = *pResults;
    if (!ChildHasFailed(pResults, lastLine.c_str(), pszMessage, cbMessage))
        snprintf(pszMessage, cbMessage, "%s", recorded->message.c_str());
    return recorded->returnValue;
}

// Device and inode identify the open file behind a descriptor, so a handle 1 or 2 still redirected
// shows a different identity under the same number.
struct HandleIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const HandleIdentity &other) const
    {
        return device == other.device && inode == other.inode;
    }
};

HandleIdentity identityOf(int handle)
{
    struct stat status {};
    fstat(handle, &status);
    return {status.st_dev, status.st_ino};
}

// The n-th (from 0) descriptor number above the standard handles that is
// not in use.
int freeDescriptor(int n)
{
    // F_GETFD fails on a number that is not open; n counts down on free numbers only, so
    // freeDescriptor(2) is the third free one.
    for (int descriptor = 3;; descriptor++) {
        if (fcntl(descriptor, F_GETFD) < 0 && n-- == 0)
            return descriptor;
    }
}

// Lowers the soft limit of open descriptors for its life: a descriptor
// numbered at or above it cannot be made.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t limit)
    {
        // The hard limit is left as it is, so the destructor can restore the saved soft limit
        // without privileges.
        getrlimit(RLIMIT_NOFILE, &saved_);
        struct rlimit lowered = saved_;
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    struct rlimit saved_ {};
};

// The identities of handles 1 and 2 are taken when the fixture is built, before any child runs,
// and serve as the baseline that expectStandardHandlesAreOurOwn compares against.
class ChildRunnerTest : public ::testing::Test {
protected:
    std::string script(const std::string &body)
    {
        // A counter keeps script names unique within a test, since several tests write more than
        // one script.
        const std::string name = "child-" + std::to_string(++scripts) + ".sh";
        return drivePathOf(writeShellScript(scratch.path(name), body));
    }

    ScratchDirectory scratch;
    const std::string caption = "Runner test";
    SubstitutionWindow window{caption.c_str()};
    CapturedLog log;
    MessageBoxCapture boxes;
    HandleIdentity standardOutput = identityOf(1);
    HandleIdentity standardError = identityOf(2);
    int scripts = 0;

    void expectStandardHandlesAreOurOwn()
    {
        EXPECT_TRUE(identityOf(1) == standardOutput) << "handle 1 is the installer's own again";
        EXPECT_TRUE(identityOf(2) == standardError) << "handle 2 is the installer's own again";
    }
};

struct LinesCase {
    const char *behaviour;
    std::string body;
    std::vector<std::string> lines;
};

TEST_F(ChildRunnerTest, TheCallbackReadsEveryLineAsTheChildWroteIt)
{
    // 259 + 41 = 300; the newline that echo adds ends the second piece and is not part of it.
    const std::string longLine(300, 'x');
    const std::vector<LinesCase> cases = {
        {"a child that writes nothing gives the end of the stream at once", "true", {}},
        {"a last line without a line end is delivered unchanged",
         "printf 'one\\ntwo'",
         {"one", "two"}},
        {"carriage returns around a line are removed", "printf '\\rabc\\r\\n'", {"abc"}},
        {"an empty line is the empty string, a line of spaces keeps its spaces",
         "printf '\\n   \\n'",
         {"", "   "}},
        {"a 300-character line arrives as 259 characters and then 41",
         "echo " + longLine,
         {longLine.substr(0, 259), longLine.substr(259)}},
        {"standard error arrives interleaved with standard output, in order",
         "echo out1; echo err1 >&2; echo out2; echo err2 >&2",
         {"out1", "err1", "out2", "err2"}},
        {"a child started without arguments is given none", "echo \"$#\"", {"0"}},
    };
    for (const LinesCase &testCase : cases) {
        SCOPED_TRACE(testCase.behaviour);
        RecordedOutput recorded;
        // Passed: no display name, no arguments, no environment block, and 1 so the result is
        // checked.
        const int result = InvokeSubProgram(window.handle(), script(testCase.body).c_str(), nullptr,
                                            nullptr, nullptr, 1, recordLines, &recorded);
        // With the check on and exit 0, the callback's 1 is the result.
        EXPECT_EQ(result, 1);
        EXPECT_EQ(recorded.lines, testCase.lines);
        EXPECT_EQ(recorded.atEnd.codeTerminate, 0u) << "the result codes are final at the end";
        EXPECT_EQ(recorded.atEnd.codeResult, 0u);
        expectStandardHandlesAreOurOwn();
    }
    // No case may show any box.
    EXPECT_EQ(boxes.shown(caption), "");
}

// Reads one line, then stops for a second, as the progress callback stops
// while the cancel question is up, and notes how far the child got
// meanwhile; then reads the rest.
struct HeldReader {
    std::string progressPath;
    int linesWrittenWhileHeld = -1;
};

int readOneLineAndHold(HWND, FILE *stream, PSZ, ULONG, PRESULTCODES, PVOID pData)
{
    auto *held = static_cast<HeldReader *>(pData);
    char line[MESSAGEBUFSIZE];
    ReadStreamLine(line, sizeof line, stream);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Read after the pause: had the child kept writing while the reader slept, this count would be
    // far past the first line.
    held->linesWrittenWhileHeld = std::stoi(readHostFile(held->progressPath));
    // The rest is drained so the child can finish and the run ends normally.
    while (ReadStreamLine(line, sizeof line, stream) != nullptr) {
    }
    return 1;
}

TEST_F(ChildRunnerTest, AReaderThatStopsHoldsTheChildUpWithinAFewHundredLines)
{
    // Lines of 36 bytes: a pipe of one page and the reader's buffer of
    // another hold 227 of them; a pipe of 64 KiB would hold all of them.
    constexpr int kLines = 1000;
    // After each line the child writes its line count to this file, so progress can be seen
    // without reading the pipe.
    HeldReader held{scratch.path("progress")};
    const std::string program = script("i=0; while [ $i -lt " + std::to_string(kLines) +
                                       " ]; do printf '  inflating: a-member-name-%04d.dat\\n' $i; "
                                       "i=$((i+1)); echo $i > '" + held.progressPath + "'; done");
    EXPECT_EQ(InvokeSubProgram(window.handle(), program.c_str(), nullptr, nullptr, nullptr, 1,
                               readOneLineAndHold, &held),
              1);
    // More than 1 shows the child ran ahead into the pipe; at most 300 shows it then blocked, near
    // the 227-line bound with some slack.
    EXPECT_GT(held.linesWrittenWhileHeld, 1);
    EXPECT_LE(held.linesWrittenWhileHeld, 300)
        << "the child stood still soon after the reader stopped, not " << held.linesWrittenWhileHeld << " lines later";
}

TEST_F(ChildRunnerTest, TheLogShowsTheStartEveryLineAndTheEnd)
{
    const std::string program = script("echo hello; exit 4");
    RecordedOutput recorded;
    // The check is off, so exit 4 does not fail the step.
    InvokeSubProgram(window.handle(), program.c_str(), nullptr, "a b", nullptr, 0, recordLines,
                     &recorded);
    // The log names the program by its path, followed by the arguments, prefixes each line of
    // output with "-->", and ends with both codes.
    EXPECT_EQ(log.text(), "\n\nStarting program " + program + " a b\n-->hello\n" + program +
                              " termination code = 0: result code = 4\n\n");
}

TEST_F(ChildRunnerTest, ANonZeroExitCodeFailsTheStepOnlyWhenTheResultIsChecked)
{
    const std::string program = script("echo working; echo 'the last words'; echo '  '; exit 3");
    {
        RecordedOutput recorded;
        const int result = InvokeSubProgram(window.handle(), program.c_str(), "LISTER", "-x arg",
                                            nullptr, 1, recordLines, &recorded);
        // Checked, exit 3 fails the step: result 0, and the box quotes the command under its
        // display name plus the last non-blank line.
        EXPECT_EQ(result, 0);
        EXPECT_EQ(recorded.atEnd.codeResult, 3u)
            << "the exit code is known at the end of the stream";
        EXPECT_EQ(boxes.shown(caption),
                  "Runner test: The command did not complete successfully:\n\n"
                  "LISTER -x arg\n\nthe last words\n");
    }
    {
        RecordedOutput recorded;
        const int result = InvokeSubProgram(window.handle(), program.c_str(), "LISTER", "-x arg",
                                            nullptr, 0, recordLines, &recorded);
        EXPECT_EQ(result, 1) << "without the check the callback's value stands";
        EXPECT_EQ(boxes.shown(caption),
                  "Runner test: The command did not complete successfully:\n\n"
                  "LISTER -x arg\n\nthe last words\n")
            << "and no further box is shown";
    }
    expectStandardHandlesAreOurOwn();
}

TEST_F(ChildRunnerTest, AChildEndedBySignalIsReportedAsAnAbnormalEnd)
{
    // kill -9 $$ ends the shell with SIGKILL, so "after" is never printed, the termination code is
    // non-zero and the logged result code is the signal number 9.
    const std::string program = script("echo before; kill -9 $$; echo after");
    RecordedOutput recorded;
    const int result = InvokeSubProgram(window.handle(), program.c_str(), "UNZIP", "-oC x *.*",
                                        nullptr, 0, recordLines, &recorded);
    // Even with the check off, an abnormal end fails the step.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(recorded.lines, std::vector<std::string>{"before"});
    EXPECT_NE(recorded.atEnd.codeTerminate, 0u);
    EXPECT_EQ(boxes.shown(caption),
              "Runner test: The process terminated abnormally:\n\nUNZIP -oC x *.*\n");
    EXPECT_NE(log.text().find(program + " termination code = " +
                              std::to_string(recorded.atEnd.codeTerminate) + ": result code = 9\n"),
              std::string::npos);
    expectStandardHandlesAreOurOwn();
}

TEST_F(ChildRunnerTest, ACallbackThatRejectsTheOutputHasItsTextShown)
{
    const std::string program = script("echo fine");
    RecordedOutput withText;
    // returnValue 0 rejects output from a child that succeeded, so ChildHasFailed reports nothing
    // and the box shows the callback's own text.
    withText.returnValue = 0;
    withText.message = "The data is not in the expected format";
    EXPECT_EQ(InvokeSubProgram(window.handle(), program.c_str(), nullptr, nullptr, nullptr, 1,
                               recordLines, &withText),
              0);
    EXPECT_EQ(boxes.shown(caption), "Runner test: The data is not in the expected format\n");

    RecordedOutput withoutText;
    withoutText.returnValue = 0;
    EXPECT_EQ(InvokeSubProgram(window.handle(), program.c_str(), nullptr, nullptr, nullptr, 1,
                               recordLines, &withoutText),
              0);
    EXPECT_EQ(boxes.shown(caption), "Runner test: The data is not in the expected format\n")
        << "a callback that leaves no text fails the step without a box";
}

TEST_F(ChildRunnerTest, AProgramThatCannotBeStartedIsReportedInTheSystemsWords)
{
    // A path in the scratch folder that is never created.
    const std::string missing = drivePathOf(scratch.path("no-such-program"));
    RecordedOutput recorded;
    const int result = InvokeSubProgram(window.handle(), missing.c_str(), "UNZIP", "-lC x", nullptr,
                                        1, recordLines, &recorded);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(recorded.lines.empty()) << "no callback runs";
    // The system message names the display name UNZIP, while the module line gives the program's
    // path.
    EXPECT_EQ(boxes.shown(caption), "Runner test: SYS0002: The file UNZIP cannot be found.\n"
                                    "The module that contributed to the failure is: " +
                                        missing + "\n");
    // Unlike the box, the log names the program by its path, not by the display name.
    EXPECT_EQ(log.text(), "\n\nStarting program " + missing + " -lC x\nError 2 from DosExecPgm\n\n")
        << "no termination line follows a failed start";
    expectStandardHandlesAreOurOwn();
}

TEST_F(ChildRunnerTest, ACommandLongerThanTheArgumentBlockIsRefusedAndNeverCut)
{
    const std::string program = script("echo should not run");
    // Sized so that path and arguments together come to 517 characters, the most accepted; tooLong
    // is one character more.
    const std::string fits(ARGBLOCKSIZE - 3 - program.size(), 'a');
    const std::string tooLong = fits + "a";

    RecordedOutput justFits;
    EXPECT_EQ(InvokeSubProgram(window.handle(), program.c_str(), nullptr, fits.c_str(), nullptr, 1,
                               recordLines, &justFits),
              1)
        << "path and arguments of 517 characters together fit";

    RecordedOutput refused;
    EXPECT_EQ(InvokeSubProgram(window.handle(), program.c_str(), "UNZIP", tooLong.c_str(), nullptr,
                               1, recordLines, &refused),
              0);
    EXPECT_TRUE(refused.lines.empty()) << "nothing is started";
    EXPECT_EQ(boxes.shown(caption),
              "Runner test: The command cannot be started because it is longer "
              "than the system allows:\n\nUNZIP " +
                  tooLong + "\n");
    // 518 is the program path plus tooLong, one over the limit.
    EXPECT_NE(log.text().find("Error: the command of " + program +
                              " has 518 characters, more "
                              "than the 517 that DosExecPgm takes\n\n"),
              std::string::npos);
    expectStandardHandlesAreOurOwn();
}

TEST_F(ChildRunnerTest, WhenNoPipeCanBeMadeNothingStartsAndTheUserIsTold)
{
    const std::string program = script("echo should not run");
    RecordedOutput recorded;
    int result;
    {
        // The limit equals the lowest free number, so no new descriptor can be made at all and the
        // pipe is the first thing to fail, with error 4.
        DescriptorLimit limit(freeDescriptor(0));
        result = InvokeSubProgram(window.handle(), program.c_str(), "UNZIP", "-lC x", nullptr, 1,
                                  recordLines, &recorded);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(log.text(), "Error 4 from DosCreatePipe\n\n");
    // Nothing was started, so the module line is empty.
    EXPECT_EQ(boxes.shown(caption), "Runner test: SYS0004: No more files can be opened.\n"
                                    "The module that contributed to the failure is: \n");
    expectStandardHandlesAreOurOwn();
}

TEST_F(ChildRunnerTest, WhenStandardOutputCannotBeSavedNothingStartsAndNothingIsRedirected)
{
    const std::string program = script("echo should not run");
    RecordedOutput recorded;
    int result;
    {
        // The pipe takes the two lowest free descriptors; the copy of
        // standard output would need the third.
        DescriptorLimit limit(freeDescriptor(2));
        result = InvokeSubProgram(window.handle(), program.c_str(), "UNZIP", "-lC x", nullptr, 1,
                                  recordLines, &recorded);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(log.text(), "Error 4 from DosDupHandle\n\n");
    EXPECT_EQ(boxes.shown(caption), "Runner test: SYS0004: No more files can be opened.\n"
                                    "The module that contributed to the failure is: \n");
    // F_GETFD answering -1 means the lowest free number is free again, so the pipe's ends were
    // closed after the failure.
    EXPECT_EQ(fcntl(freeDescriptor(0), F_GETFD), -1) << "the pipe's ends are closed again";
    expectStandardHandlesAreOurOwn();
}

TEST_F(ChildRunnerTest, WithoutACallbackTheRunnerWaitsForTheChildAndDoesNotCheckItsExitCode)
{
    const std::string marker = scratch.path("ended");
    // The script sleeps before leaving its marker, so the marker exists only if the runner waited
    // for the exit; exit 1 is not checked, and with no callback the result is 1.
    const std::string program = script("sleep 0.2; : > '" + marker + "'; exit 1");
    const int result = InvokeSubProgram(window.handle(), program.c_str(), nullptr, nullptr, nullptr,
                                        0, nullptr, nullptr);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(hostObjectExists(marker)) << "the child has ended when the runner returns";
    EXPECT_EQ(boxes.shown(caption), "");
    EXPECT_NE(log.text().find(program + " termination code = 0: result code = 1\n\n"),
              std::string::npos);

    const std::string crashing = script("kill -9 $$");
    // Without a callback an abnormal end still fails the step and is shown under the display name.
    EXPECT_EQ(InvokeSubProgram(window.handle(), crashing.c_str(), "INSTALL.EXE", "/S", nullptr, 0,
                               nullptr, nullptr),
              0);
    EXPECT_EQ(boxes.shown(caption),
              "Runner test: The process terminated abnormally:\n\nINSTALL.EXE /S\n");
}

TEST_F(ChildRunnerTest, TheEnvironmentBlockIsWhatTheChildSees)
{
    const std::string program = script("echo \"[$TOLVANEZIPFILE]\"");
    // NUL-terminated NAME=VALUE strings ended by one more NUL, which the literal's own terminator
    // supplies.
    const char environment[] = "TOLVANEZIPFILE=/pkg/setup.exe\0OTHER=1\0";
    RecordedOutput recorded;
    InvokeSubProgram(window.handle(), program.c_str(), nullptr, nullptr, environment, 1,
                     recordLines, &recorded);
    // The brackets show the value arrives whole, with nothing added around it.
    EXPECT_EQ(recorded.lines, std::vector<std::string>{"[/pkg/setup.exe]"});
}

} // namespace
} // namespace tolvane::test
