/*
 * Tests runtime extras over the simulated drives: in-place string helpers, the onexit exit list,
 * _fdopen with a text-mode letter, and _fullpath. The exit-list test forks a child that reports
 * through a pipe in the order its handlers run. FullPathTest binds C:, D: and a not-ready N:. It
 * makes C: the default drive with current directory \work and gives D: the current directory
 * \other, so relative and drive-relative paths resolve from a known base.
 */
#include "simulated_drives.h"

#include <os2.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace os2::cp::testing {
namespace {

TEST(RuntimeStrings, UpperCasingReversalAndCaselessComparisonWorkInPlaceOnAscii)
{
    char upper[] = "c:\\temp\\file-1.txt";
    EXPECT_EQ(strupr(upper), upper);
    EXPECT_STREQ(upper, "C:\\TEMP\\FILE-1.TXT");
    char accented[] = "caf\xc3\xa9";
    EXPECT_STREQ(strupr(accented), "CAF\xc3\xa9") << "bytes beyond ASCII are left alone";

    struct Reversal {
        std::string text, reversed;
    };
    for (const Reversal &c : {Reversal{"", ""}, Reversal{"a", "a"}, Reversal{"ab", "ba"},
                              Reversal{"1234567", "7654321"}}) {
        std::string buffer = c.text;
        EXPECT_EQ(strrev(buffer.data()), buffer.data());
        EXPECT_EQ(buffer, c.reversed);
    }

    struct Comparison {
        const char *a, *b;
        int sign;
    };
    // Folding to lower case is what puts "[" before "a": '[' is 0x5B and 'a' 0x61, while comparing
    // with upper case 'A' at 0x41 would give the opposite sign.
    for (const Comparison &c : {Comparison{"UNZIP", "unzip", 0}, Comparison{"Abc", "abd", -1},
                                Comparison{"abc", "AB", 1}, Comparison{"", "", 0}, Comparison{"[", "a", -1}}) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const int result = stricmp(c.a, c.b);
        // stricmp promises only a sign, so the result is cut down to -1, 0 or 1 before the
        // comparison.
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
    }
}

int exitPipe = -1;
// Writes straight to the descriptor without stdio buffering, so each word is in the pipe as soon
// as its handler runs; (void)! discards write's result.
void say(const char *word) { (void)!write(exitPipe, word, std::strlen(word)); }
int first() { say("first "); return 0; }
int second() { say("second "); return 0; }
void registeredWithAtexit() { say("atexit "); }

TEST(RuntimeExitList, FunctionsRunAtExitLastRegisteredFirstTogetherWithAtexit)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ends[0]);
        exitPipe = ends[1];
        // A failed registration ends the child through _exit, which runs no handlers, so the
        // parent sees status 2.
        if (onexit(first) != first || std::atexit(registeredWithAtexit) != 0 || onexit(second) != second)
            _exit(2);
        say("main ");
        std::exit(0);
    }
    // The parent has to close its own write end, or read would never see end of file after the
    // child exits.
    close(ends[1]);
    std::string output;
    char buffer[64];
    ssize_t count;
    while ((count = read(ends[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, count);
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Handlers run in reverse order of registration, whether onexit or atexit added them: second,
    // then the atexit one, then first.
    EXPECT_EQ(output, "main second atexit first ");
}

TEST(RuntimeStreams, AStreamOpensOnAHandleAndTakesTheTextModeLetter)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    FILE *writer = _fdopen(ends[1], "wt");
    ASSERT_NE(writer, nullptr);
    std::fputs("line one\n", writer);
    // Closing the writer closes ends[1], so the reader later stops at end of file.
    std::fclose(writer);
    FILE *reader = _fdopen(ends[0], "rt");
    ASSERT_NE(reader, nullptr);
    char line[32];
    ASSERT_NE(std::fgets(line, sizeof line, reader), nullptr);
    EXPECT_STREQ(line, "line one\n");
    std::fclose(reader);
}

class FullPathTest : public SimulatedDrives {
protected:
    void SetUp() override
    {
        SimulatedDrives::SetUp();
        useDrives("C=%/c;D=%/d;N=%/n,notready");
        makeDirectory("c/work/sub");
        makeDirectory("d/other");
        // Drive 3 is C:, so the undriven "\work" sets C:'s directory, and the next call sets only
        // D:'s.
        ASSERT_EQ(DosSetDefaultDisk(3), NO_ERROR);
        ASSERT_EQ(DosSetCurrentDir("\\work"), NO_ERROR);
        ASSERT_EQ(DosSetCurrentDir("D:\\other"), NO_ERROR);
    }
};

TEST_F(FullPathTest, PathsBecomeFullDrivePaths)
{
    struct Case {
        std::string path;
        std::string full;
    };
    // Relative paths start at C:\work and ".." never climbs above a root. A trailing separator is
    // dropped. Host paths below a drive's root become that drive's paths, and other absolute host
    // paths land on Z:.
    const Case cases[] = {
        {"setup.zip", "C:\\work\\setup.zip"},
        {"sub\\..\\.\\setup.zip", "C:\\work\\setup.zip"},
        {"..\\..\\..\\x", "C:\\x"},
        {"\\top.txt", "C:\\top.txt"},
        {"d:file.txt", "D:\\other\\file.txt"},
        {"D:..\\file.txt", "D:\\file.txt"},
        {"c:\\A\\B\\", "C:\\A\\B"},
        {"C:/mixed/separators", "C:\\mixed\\separators"},
        {"/usr/bin/unzip", "Z:\\usr\\bin\\unzip"},
        {temporary + "/d/other/pkg.zip", "D:\\other\\pkg.zip"},
        {"/usr/./lib/../bin//unzip", "Z:\\usr\\bin\\unzip"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        char buffer[CCHMAXPATH];
        ASSERT_EQ(_fullpath(buffer, c.path.c_str(), sizeof buffer), buffer);
        EXPECT_EQ(std::string(buffer), c.full);
    }
}

TEST_F(FullPathTest, AResultThatDoesNotFitOrHasNoDriveIsRefused)
{
    char buffer[CCHMAXPATH];
    EXPECT_EQ(_fullpath(buffer, "setup.zip", 18), buffer) << "C:\\work\\setup.zip and its NUL take 18";
    EXPECT_EQ(_fullpath(buffer, "setup.zip", 17), nullptr);
    EXPECT_EQ(_fullpath(buffer, "Q:relative", sizeof buffer), nullptr) << "an unbound drive has no directory";
    EXPECT_EQ(_fullpath(buffer, "N:relative", sizeof buffer), nullptr) << "nor has a drive that is not ready";
    // An absolute path needs no current directory, so even an unbound Q: is accepted.
    EXPECT_EQ(_fullpath(buffer, "Q:\\absolute", sizeof buffer), buffer);
    EXPECT_STREQ(buffer, "Q:\\absolute");
    // A null buffer makes _fullpath allocate the result, which the caller releases with free.
    char *allocated = _fullpath(nullptr, "x.txt", 0);
    ASSERT_NE(allocated, nullptr);
    EXPECT_STREQ(allocated, "C:\\work\\x.txt");
    std::free(allocated);
}

} // namespace
} // namespace os2::cp::testing
