// The unzip command lines: their texts, an archive path with blanks that
// reaches the unzip program as one argument, commands that do not fit, and
// the environment of the unzip runs, which leaves out the user's defaults
// for Info-ZIP UnZip (this program runs with hostile ones, see
// hostile_unzip_options.cpp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/globals.h"
#include "support/captured_log.h"
#include "support/case_names.h"
#include "support/host_drive_path.h"
#include "support/message_box_capture.h"
#include "support/host_files.h"
#include "support/shell_scripts.h"
#include "support/substitution_window.h"
#include "support/unzip_fixtures.h"
#include "tolvane/child_runner.h"
#include "tolvane/unzip_commands.h"

namespace tolvane::test {
namespace {

// words is the argument list the program actually receives, one string per argument. It is
// compared with how the shell script splits the formatted command.
struct CommandCase {
    const char *behaviour;
    int kind;
    int operation;
    const char *archive;
    const char *members;
    const char *command;
    std::vector<std::string> words; // as the program receives them
};

// An output reader with the same signature as ReadPackageSize. It appends each line of the child's
// output to the vector passed as pData and always reports success, so the test sees the words even
// if the format were wrong.
int recordWords(HWND, FILE *stream, PSZ, ULONG, PRESULTCODES, PVOID pData)
{
    auto *words = static_cast<std::vector<std::string> *>(pData);
    char line[MESSAGEBUFSIZE];
    while (ReadStreamLine(line, sizeof line, stream) != nullptr)
        words->push_back(line);
    return 1;
}

class UnzipCommandTest : public ::testing::TestWithParam<CommandCase> {
protected:
    ScratchDirectory scratch;
    SubstitutionWindow window{"Command test"};
    CapturedLog log;
    MessageBoxCapture boxes;
};

TEST_P(UnzipCommandTest, FormatsTheCommandSoThatTheProgramGetsTheArchiveAsOneWord)
{
    const CommandCase &testCase = GetParam();
    char command[TEXTBUFSIZE];
    // FormatUnzipCommand returns 1 when the whole command fits into the buffer.
    ASSERT_EQ(FormatUnzipCommand(command, sizeof command, testCase.kind, testCase.operation,
                                 testCase.archive, testCase.members),
              1);
    EXPECT_STREQ(command, testCase.command);

    // Q: is bound to no drive, so the words reach the program as written.
    const std::string program = drivePathOf(writeShellScript(
        scratch.path("words.sh"), "for word in \"$@\"; do printf '%s\\n' \"$word\"; done"));
    std::vector<std::string> words;
    // No module name and no environment are given, and the result is not checked; only the
    // recorded words matter.
    InvokeSubProgram(window.handle(), program.c_str(), nullptr, command, nullptr, 1, recordWords,
                     &words);
    EXPECT_EQ(words, testCase.words);
}

// The first kind uses -pC, -lC and -oC, the second kind -c, -vb and -o. Only the archive path is
// quoted, and only when it contains a blank. Inside the quotes, a double quote becomes \" and a
// trailing backslash is doubled, so that the closing quote is not escaped. A double blank survives
// inside the quotes.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnzipCommandTest,
    ::testing::Values(CommandCase{"the first kind prints the configuration member",
                                  UNZIP_KIND_INFOZIP,
                                  UNZIP_PRINT,
                                  "Q:\\PKG\\SETUP.EXE",
                                  "TOLVANE.CFG",
                                  "-pC Q:\\PKG\\SETUP.EXE TOLVANE.CFG",
                                  {"-pC", "Q:\\PKG\\SETUP.EXE", "TOLVANE.CFG"}},
                      CommandCase{"the first kind lists",
                                  UNZIP_KIND_INFOZIP,
                                  UNZIP_LIST,
                                  "Q:\\SETUP.EXE",
                                  "*.*",
                                  "-lC Q:\\SETUP.EXE *.*",
                                  {"-lC", "Q:\\SETUP.EXE", "*.*"}},
                      CommandCase{"the first kind extracts every member of a selection",
                                  UNZIP_KIND_INFOZIP,
                                  UNZIP_EXTRACT,
                                  "Q:\\SETUP.EXE",
                                  "*.EXE *.DLL",
                                  "-oC Q:\\SETUP.EXE *.EXE *.DLL",
                                  {"-oC", "Q:\\SETUP.EXE", "*.EXE", "*.DLL"}},
                      CommandCase{"the second kind prints",
                                  UNZIP_KIND_PKUNZIP,
                                  UNZIP_PRINT,
                                  "Q:\\SETUP.EXE",
                                  "TOLVANE.CFG",
                                  "-c Q:\\SETUP.EXE TOLVANE.CFG",
                                  {"-c", "Q:\\SETUP.EXE", "TOLVANE.CFG"}},
                      CommandCase{"the second kind lists",
                                  UNZIP_KIND_PKUNZIP,
                                  UNZIP_LIST,
                                  "Q:\\SETUP.EXE",
                                  "*.*",
                                  "-vb Q:\\SETUP.EXE *.*",
                                  {"-vb", "Q:\\SETUP.EXE", "*.*"}},
                      CommandCase{"the second kind extracts",
                                  UNZIP_KIND_PKUNZIP,
                                  UNZIP_EXTRACT,
                                  "Q:\\SETUP.EXE",
                                  "*.*",
                                  "-o Q:\\SETUP.EXE *.*",
                                  {"-o", "Q:\\SETUP.EXE", "*.*"}},
                      CommandCase{"an archive path with blanks is quoted",
                                  UNZIP_KIND_INFOZIP,
                                  UNZIP_LIST,
                                  "Q:\\MY  PRODUCTS\\SET UP.EXE",
                                  "*.*",
                                  "-lC \"Q:\\MY  PRODUCTS\\SET UP.EXE\" *.*",
                                  {"-lC", "Q:\\MY  PRODUCTS\\SET UP.EXE", "*.*"}},
                      CommandCase{"backslashes before the closing quote are doubled",
                                  UNZIP_KIND_INFOZIP,
                                  UNZIP_LIST,
                                  "Q:\\MY DIR\\",
                                  "*.*",
                                  "-lC \"Q:\\MY DIR\\\\\" *.*",
                                  {"-lC", "Q:\\MY DIR\\", "*.*"}},
                      CommandCase{"a double quote in the path is escaped",
                                  UNZIP_KIND_INFOZIP,
                                  UNZIP_LIST,
                                  "Q:\\A\"B.ZIP",
                                  "*.*",
                                  "-lC \"Q:\\A\\\"B.ZIP\" *.*",
                                  {"-lC", "Q:\\A\"B.ZIP", "*.*"}}),
    NameFromBehaviour());

class UnzipRunTest : public ::testing::Test {
protected:
    // Lists the archive with the real first-kind program and the given environment and returns the
    // total read. The total stays 0 if the listing was refused, since the run's result is not
    // checked.
    double list(const std::string &archive, PCSZ environment)
    {
        dress::writeModuleFile(scratch.path("unzip.exe"),
                               dressedUnzip(dress::ModuleForm::LxNonResidentNames));
        char command[TEXTBUFSIZE];
        FormatUnzipCommand(command, sizeof command, UNZIP_KIND_INFOZIP, UNZIP_LIST,
                           drivePathOf(archive).c_str(), "*.*");
        PACKAGEINFO package = {0.0, nullptr};
        InvokeSubProgram(window.handle(), drivePathOf(scratch.path("unzip.exe")).c_str(), "UNZIP",
                         command, environment, 1, ReadPackageSize, &package);
        return package.totalBytes;
    }

    ScratchDirectory scratch;
    SubstitutionWindow window{"Command test"};
    CapturedLog log;
    MessageBoxCapture boxes;
};

TEST_F(UnzipRunTest, AnArchiveInAFolderWithBlanksIsListed)
{
    makeHostDirectories(scratch.path("My  Products"));
    const std::string archive = scratch.path("My  Products/set up.zip");
    buildArchive(archive, {{"TOLVANE.CFG", "RUNPROGRAM=X\n"}, {"a b.txt", "12345"}});
    // 13 bytes of "RUNPROGRAM=X\n" plus 5 bytes give 18. The archive path has two blanks in the
    // folder and one in the name.
    EXPECT_EQ(list(archive, UnzipEnvironment()), 18.0);
    EXPECT_EQ(boxes.shown("Command test"), "");
}

TEST_F(UnzipRunTest, TheUsersUnzipDefaultsDoNotReachTheUnzipRuns)
{
    const char *process = nullptr;
    PTIB ptib = nullptr;
    PPIB ppib = nullptr;
    // The process environment block is a run of NUL-terminated NAME=value strings that ends at an
    // empty string. The loops below step through it by length + 1 and keep each name up to the
    // '='.
    DosGetInfoBlocks(&ptib, &ppib);
    process = ppib->pib_pchenv;
    std::vector<std::string> processNames, unzipNames;
    for (PCSZ entry = process; *entry != '\0'; entry += strlen(entry) + 1)
        processNames.emplace_back(entry, strcspn(entry, "="));
    for (PCSZ entry = UnzipEnvironment(); *entry != '\0'; entry += strlen(entry) + 1)
        unzipNames.emplace_back(entry, strcspn(entry, "="));

    // The expected names are the process's names in the same order, minus UNZIP, UNZIPOPT, ZIPINFO
    // and ZIPINFOOPT.
    std::vector<std::string> expected;
    for (const std::string &name : processNames)
        if (name != "UNZIP" && name != "UNZIPOPT" && name != "ZIPINFO" && name != "ZIPINFOOPT")
            expected.push_back(name);
    EXPECT_EQ(unzipNames, expected) << "exactly the four variables are left out";
    EXPECT_EQ(processNames.size(), expected.size() + 4) << "this program runs with all four set";

    const std::string archive = scratch.path("product.zip");
    buildArchive(archive,
                 {{"TOLVANE.CFG", "RUNPROGRAM=X\n"}, {"DATA.BIN", std::string(5000, 'd')}});
    // 13 + 5000 = 5013, the real total from the totals line.
    EXPECT_EQ(list(archive, UnzipEnvironment()), 5013.0);
    // Passing nullptr lets the child inherit the process environment.
    EXPECT_EQ(list(archive, nullptr), 5000.0)
        << "with the process environment, UNZIP=-qq takes the totals line away and the last "
           "member's size passes for the total";
}

TEST_F(UnzipRunTest, ACommandThatDoesNotFitIsRefusedAndNeverCut)
{
    // 1024 selection characters alone already fill the 1024-byte buffer, as the logged numbers
    // show.
    const std::string members(TEXTBUFSIZE, 'm');
    char command[TEXTBUFSIZE];
    // The buffer is prefilled with 'x' so that the next check proves the function wrote an empty
    // string instead of leaving old or partial text.
    std::memset(command, 'x', sizeof command);
    EXPECT_EQ(FormatUnzipCommand(command, sizeof command, UNZIP_KIND_INFOZIP, UNZIP_LIST,
                                 "D:\\SETUP.EXE", members.c_str()),
              0);
    EXPECT_STREQ(command, "");
    EXPECT_EQ(log.text(), "Error: the unzip command for D:\\SETUP.EXE with a member selection of "
                          "1024 characters does not fit in 1024 bytes\n\n");
    // rfind with position 0 is a starts-with test. The box shows the start of the overlong
    // command, which is the archive path followed by the first 'm's of the selection.
    EXPECT_EQ(boxes.shown("Command test")
                  .rfind("Command test: The command cannot be started because it is "
                         "longer than the system allows:\n\nD:\\SETUP.EXE mmm",
                         0),
              0u);
}

} // namespace
} // namespace tolvane::test
