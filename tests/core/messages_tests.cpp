// Message boxes from the string table with their placeholders filled, and
// the log.
#include <gtest/gtest.h>

#include <cstring>
#include <atomic>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "common/globals.h"
#include "common/messages.h"
#include "resource_ids.h"
#include "support/captured_log.h"
#include "support/message_box_capture.h"
#include "support/substitution_window.h"

namespace tolvane::test {
namespace {

class MessagesTest : public ::testing::Test {
protected:
    // Boxes are captured under this window title, which prefixes each shown text.
    SubstitutionWindow window{"D:\\PKG\\SETUP.EXE"};
    MessageBoxCapture boxes;
};

TEST_F(MessagesTest, AMessageShowsItsTextWithThePlaceholdersFilled)
{
    // The single string fills the placeholder between the fixed sentences of the clean-up message.
    ErrorMessage(IDMSG_CLEANUP_FAILED, 1, "C:\\_T_E_M_P_ABCD.EFG");
    EXPECT_EQ(boxes.shown("D:\\PKG\\SETUP.EXE"),
              "D:\\PKG\\SETUP.EXE: An error occurred removing the installation "
              "files from C:\\_T_E_M_P_ABCD.EFG.\n\nNot all installation files "
              "were removed.\n");
}

// Twelve strings are passed, but the command-failed message uses only the first three, and the
// surplus leaves its text unchanged.
TEST_F(MessagesTest, ACountAboveNineTakesTheFirstNineStrings)
{
    ErrorMessage(IDMSG_COMMAND_FAILED, 12, "UNZIP", "-lC X", "last line", "3", "4", "5", "6", "7",
                 "8", "9", "10", "11");
    EXPECT_EQ(boxes.shown("D:\\PKG\\SETUP.EXE"),
              "D:\\PKG\\SETUP.EXE: The command did not complete successfully:\n\n"
              "UNZIP -lC X\n\nlast line\n");
}

// 600 names no message, so the box shows the resource-not-found text and the string is not used.
TEST_F(MessagesTest, AMessageThatDoesNotExistShowsResourceNotFound)
{
    ErrorMessage(600, 1, "ignored");
    EXPECT_EQ(boxes.shown("D:\\PKG\\SETUP.EXE"), "D:\\PKG\\SETUP.EXE: Resource not found\n");
}

TEST_F(MessagesTest, TheUnusedMessagesAreEmpty)
{
    char text[TEXTBUFSIZE];
    for (USHORT id : {IDMSG_EXPLANATION_END, IDMSG_UNUSED_525, IDMSG_UNUSED_528}) {
        // Filling the buffer with 'x' shows that LoadMessage writes an empty string rather than
        // leaving it alone; it returns 0 for each id.
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(LoadMessage(window.handle(), id, text, sizeof text), 0) << id;
        EXPECT_STREQ(text, "");
    }
}

TEST(LogTest, WithoutALogNothingIsFormatted)
{
    // With no log open, Log must not format into sourcebuf, so the marker survives.
    std::strcpy(sourcebuf, "untouched");
    Log("Error %d from DosOpen for file %s\n", 2, "C:\\X");
    EXPECT_STREQ(sourcebuf, "untouched");
}

TEST(LogTest, TheLogHoldsExactlyTheFormattedTexts)
{
    CapturedLog log;
    // %0.0f rounds 4200.9 to 4201, and Log adds no line end of its own.
    Log("Minimum disk space required for unzipped files = %0.0f\n", 4200.9);
    Log("-->%s", "no line end");
    EXPECT_EQ(log.text(), "Minimum disk space required for unzipped files = 4201\n-->no line end");
}

TEST(LogTest, TwoThreadsLoggingAtOnceEachWriteWholeLines)
{
    // After a signal the main thread's clean-up logs while the run thread
    // may be logging too.
    InitLog();
    CapturedLog log;
    constexpr int kLines = 5000;
    // Long lines: formatting them takes long enough for the other thread
    // to format its own into the shared buffer meanwhile.
    static const std::string padding(800, '.');
    // Both threads count in and spin until ready reaches 2, so their logging overlaps.
    static std::atomic<int> ready{0};
    const auto logLines = [](const char *who) {
        ready++;
        while (ready < 2) {
        }
        for (int line = 0; line < kLines; line++)
            Log("%s line %d%s\n", who, line, padding.c_str());
    };
    std::thread main(logLines, "main");
    std::thread run(logLines, "run");
    main.join();
    run.join();

    std::string expectedMain, expectedRun, gotMain, gotRun;
    for (int line = 0; line < kLines; line++) {
        expectedMain += "main line " + std::to_string(line) + padding + "\n";
        expectedRun += "run line " + std::to_string(line) + padding + "\n";
    }
    std::istringstream text(log.text());
    // Lines are split by their prefix; any torn or reordered line makes a thread's text differ
    // from the expected one.
    for (std::string line; std::getline(text, line);)
        (line.rfind("main ", 0) == 0 ? gotMain : gotRun) += line + "\n";
    EXPECT_TRUE(gotMain == expectedMain) << "the main thread's lines came whole and in order";
    EXPECT_TRUE(gotRun == expectedRun) << "the run thread's lines came whole and in order";
}

TEST(LogTest, AFailedWriteIsIgnoredAndTheNextLineIsTried)
{
    CapturedLog log;
    // The real handle is saved here and put back after a read-only descriptor has made one write
    // fail.
    const HFILE file = hLog;
    const int readOnly = open("/dev/null", O_RDONLY);
    ASSERT_GE(readOnly, 0);
    hLog = readOnly; // a handle that cannot be written
    Log("lost\n");
    close(readOnly);
    hLog = file;
    Log("kept\n");
    // Only the later line reaches the log: the failed write left nothing behind and raised no
    // error.
    EXPECT_EQ(log.text(), "kept\n");
}

} // namespace
} // namespace tolvane::test
