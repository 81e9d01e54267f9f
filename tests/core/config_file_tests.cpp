// TOLVANE.CFG printed out of a real archive by the real Info-ZIP UnZip
// (dressed as an OS/2 module) and parsed by ReadConfigFile through the child
// runner, as the installation sequence does it.
#include <gtest/gtest.h>

#include <string>

#include "common/globals.h"
#include "support/captured_log.h"
#include "support/case_names.h"
#include "support/host_drive_path.h"
#include "support/message_box_capture.h"
#include "support/host_files.h"
#include "support/substitution_window.h"
#include "support/unzip_fixtures.h"
#include "tolvane/child_runner.h"
#include "tolvane/config_file.h"
#include "tolvane/unzip_commands.h"

namespace tolvane::test {
namespace {

// The title each run starts with. A rejection box carries it as its prefix unless the file set
// another title first, and the test for an archive without the file expects it unchanged.
const char *const archiveTitle = "ARCHIVE TITLE";

// One snapshot of every value ReadConfigFile can change. expectSettings compares it field by
// field, so a failure names the field that differs.
struct Settings {
    std::string installProgram;
    std::string installProgramArgs;
    std::string title;
    std::string unzipFiles;
    int longNames;
    int displayProgress;
};

// One parameterised case. file is the TOLVANE.CFG text, result is what readConfiguration must
// return (1 accepted, 0 rejected), and settings is what the buffers must hold afterwards.
struct ConfigCase {
    const char *behaviour;
    std::string file;
    int result;
    Settings settings;
};

// The defaults that the installation sequence sets before the run.
Settings defaults(const std::string &installProgram)
{
    // The order follows Settings: no arguments, the archive title, every member as "*.*", long
    // names off and the progress display on. readConfiguration sets the buffers to these same
    // values before each run.
    return {installProgram, "", archiveTitle, "*.*", 0, 1};
}

// Copies settings and replaces the one string field picked by the member pointer, so cases can
// nest calls, e.g. with(with(installExe, &Settings::title, "Sample Product"),
// &Settings::unzipFiles, "*").
Settings with(Settings settings, std::string Settings::*field, const std::string &value)
{
    settings.*field = value;
    return settings;
}

// Both flags are set together: LONGNAMES cases change longNames, while DISPLAYWORKING and
// DISPLAYPROGRESS cases change displayProgress.
Settings withFlags(Settings settings, int longNames, int displayProgress)
{
    settings.longNames = longNames;
    settings.displayProgress = displayProgress;
    return settings;
}

// Each test builds its own archive and unzip module in a scratch directory. It observes the run
// through a substitution window, a captured log and captured message boxes.
class ConfigFileTest : public ::testing::TestWithParam<ConfigCase> {
protected:
    // Runs the print command of the real unzip program on an archive that
    // holds the given TOLVANE.CFG, or none.
    int readConfiguration(const std::string *file)
    {
        // INSTALL.EXE is always present, so only TOLVANE.CFG differs between cases. With file null
        // the archive lacks the config file and unzip fails to match the name.
        std::vector<ArchiveMember> members = {{"INSTALL.EXE", "program"}};
        if (file != nullptr)
            members.push_back({"TOLVANE.CFG", *file});
        buildArchive(scratch.path("package.zip"), members);
        // The real Info-ZIP UnZip, dressed as an LX module with non-resident names, written where
        // the command below runs it.
        dress::writeModuleFile(scratch.path("unzip.exe"),
                               dressedUnzip(dress::ModuleForm::LxNonResidentNames));

        // The buffers are reset before every run to the values defaults() describes, so every case
        // compares against the same starting state.
        snprintf(title, sizeof title, "%s", archiveTitle);
        // Both program buffers start empty, so a rejected file leaves installProgram as "", which
        // the failing cases expect.
        installProgram[0] = installProgramArgs[0] = '\0';
        snprintf(unzipFiles, sizeof unzipFiles, "*.*");
        // Each string buffer is paired with its size so ReadConfigFile is told how much it may
        // hold; the two flags are passed by address.
        CONFIGINFO config = {installProgram,
                             sizeof installProgram,
                             installProgramArgs,
                             sizeof installProgramArgs,
                             &longNames,
                             &displayProgress,
                             title,
                             sizeof title,
                             unzipFiles,
                             sizeof unzipFiles};
        char command[TEXTBUFSIZE];
        // Print mode of the Info-ZIP kind on package.zip, naming only CONFIG_FILE_NAME. The
        // archive-less test rebuilds the resulting command as "-pC <drive path> TOLVANE.CFG".
        FormatUnzipCommand(command, sizeof command, UNZIP_KIND_INFOZIP, UNZIP_PRINT,
                           drivePathOf(scratch.path("package.zip")).c_str(), CONFIG_FILE_NAME);
        // The dressed unzip.exe runs under the name "UNZIP" with UnzipEnvironment(), and
        // ReadConfigFile is the callback handed &config. Its return value is what each case's
        // result is compared with.
        return InvokeSubProgram(window.handle(), drivePathOf(scratch.path("unzip.exe")).c_str(),
                                "UNZIP", command, UnzipEnvironment(), 1, ReadConfigFile, &config);
    }

    // Gathers the buffers left by a run into a Settings for expectSettings.
    Settings settings() const
    {
        return {installProgram, installProgramArgs, title, unzipFiles, longNames, displayProgress};
    }

    ScratchDirectory scratch;
    SubstitutionWindow window;
    CapturedLog log;
    MessageBoxCapture boxes;
    // These three are fixture members, so each test gets fresh copies; the flag initialisers match
    // defaults().
    char unzipFiles[TEXTBUFSIZE];
    int longNames = 0;
    int displayProgress = 1;
};

void expectSettings(const Settings &actual, const Settings &expected)
{
    EXPECT_EQ(actual.installProgram, expected.installProgram);
    EXPECT_EQ(actual.installProgramArgs, expected.installProgramArgs);
    EXPECT_EQ(actual.title, expected.title);
    EXPECT_EQ(actual.unzipFiles, expected.unzipFiles);
    EXPECT_EQ(actual.longNames, expected.longNames);
    EXPECT_EQ(actual.displayProgress, expected.displayProgress);
}

// Runs every ConfigCase: it checks the return value, then every setting, then the box and log that
// a rejection must leave.
TEST_P(ConfigFileTest, ReadsTheSettingsOfTheConfigurationFile)
{
    const ConfigCase &testCase = GetParam();
    EXPECT_EQ(readConfiguration(&testCase.file), testCase.result);
    expectSettings(settings(), testCase.settings);
    // An accepted file shows no box at all under its title.
    if (testCase.result == 1) {
        EXPECT_EQ(boxes.shown(testCase.settings.title), "");
    } else {
        // The expected title is the case's own, so for "RUNPROGRAM=   \nTITLE=Kept\n" the box
        // reads "Kept: The format of the config file TOLVANE.CFG is incorrect".
        EXPECT_EQ(boxes.shown(testCase.settings.title),
                  testCase.settings.title +
                      ": The format of the config file TOLVANE.CFG is incorrect\n")
            << "the box carries the title as it stands when the file has been read";
        // A rejection is also logged as a missing RUNPROGRAM option, even when a RUNPROGRAM line
        // holding only blanks was present.
        EXPECT_NE(log.text().find("Error: RUNPROGRAM option not found in config file\n\n"),
                  std::string::npos);
    }
}

// The settings a file holding only RUNPROGRAM=INSTALL.EXE produces; most cases derive their
// expectation from it.
const Settings installExe = defaults("INSTALL.EXE");

// Among the flag cases, LONGNAMES turns on from "yes" or "Y" and a later N does not turn it off. A
// DISPLAYWORKING or DISPLAYPROGRESS value of N clears displayProgress, and a later Y does not set
// it again.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigFileTest,
    ::testing::Values(
        ConfigCase{
            "a typical package file",
            "RUNPROGRAM=INSTALL.EXE\nTITLE=Sample Product\n"
            "DISPLAYWORKING=YES\nDISPLAYPROGRESS=YES\nUNZIPFILES=*\n",
            1,
            with(with(installExe, &Settings::title, "Sample Product"), &Settings::unzipFiles, "*")},
        ConfigCase{"a program followed by further words keeps only the file name",
                   "RUNPROGRAM=INSTALL.EXE /S now\n", 1, installExe},
        ConfigCase{"a key in lower case with blanks around the equals sign",
                   "runprogram = setup.cmd\n", 1, defaults("setup.cmd")},
        ConfigCase{"a key in mixed case", "RunProgram=Setup.Exe\n", 1, defaults("Setup.Exe")},
        ConfigCase{"lines ending in carriage return and line feed",
                   "RUNPROGRAM=INSTALL.EXE\r\nTITLE=Product\r\n", 1,
                   with(installExe, &Settings::title, "Product")},
        ConfigCase{"the arguments are taken whole",
                   "RUNPROGRAM=INSTALL.EXE\nRUNPROGRAMARGS= /S  /V \n", 1,
                   with(installExe, &Settings::installProgramArgs, " /S  /V ")},
        ConfigCase{"a title keeps its leading and trailing blanks",
                   "RUNPROGRAM=INSTALL.EXE\nTITLE= Sample Product \n", 1,
                   with(installExe, &Settings::title, " Sample Product ")},
        ConfigCase{"a title with nothing after the equals sign changes nothing",
                   "RUNPROGRAM=INSTALL.EXE\nTITLE=\n", 1, installExe},
        ConfigCase{"a further word between key and equals sign is passed over",
                   "RUNPROGRAM=INSTALL.EXE\nTITLE other words=Named\n", 1,
                   with(installExe, &Settings::title, "Named")},
        ConfigCase{"equals signs at the start of a line are passed over", "==RUNPROGRAM=A.EXE\n", 1,
                   defaults("A.EXE")},
        ConfigCase{"a later line with the same key wins",
                   "RUNPROGRAM=FIRST.EXE\nRUNPROGRAM=SECOND.EXE\n", 1, defaults("SECOND.EXE")},
        ConfigCase{"a comment line is ignored even with a key and equals sign",
                   "RUNPROGRAM=INSTALL.EXE\n  ; RUNPROGRAM=OTHER.EXE\n;TITLE=Hidden\n", 1,
                   installExe},
        ConfigCase{"lines without equals sign and unknown keys are ignored",
                   "[setup]\nRUNPROGRAM=INSTALL.EXE\nCOLOUR=blue\nTITLE\n", 1, installExe},
        ConfigCase{"long names begin with a lower-case y",
                   "RUNPROGRAM=INSTALL.EXE\nLONGNAMES=yes\n", 1, withFlags(installExe, 1, 1)},
        ConfigCase{"long names stay off with N", "RUNPROGRAM=INSTALL.EXE\nLONGNAMES=No\n", 1,
                   installExe},
        ConfigCase{"long names once on stay on",
                   "RUNPROGRAM=INSTALL.EXE\nLONGNAMES=Y\nLONGNAMES=N\n", 1,
                   withFlags(installExe, 1, 1)},
        ConfigCase{"display working N turns the display off",
                   "RUNPROGRAM=INSTALL.EXE\nDISPLAYWORKING=No\n", 1, withFlags(installExe, 0, 0)},
        ConfigCase{"display progress Y leaves the display on",
                   "RUNPROGRAM=INSTALL.EXE\nDISPLAYPROGRESS=Yes\n", 1, installExe},
        ConfigCase{"display progress n turns it off for good",
                   "RUNPROGRAM=INSTALL.EXE\nDISPLAYPROGRESS=n\nDISPLAYWORKING=Y\n", 1,
                   withFlags(installExe, 0, 0)},
        ConfigCase{"the member selection is taken whole",
                   "RUNPROGRAM=INSTALL.EXE\nUNZIPFILES=*.EXE *.DLL\n", 1,
                   with(installExe, &Settings::unzipFiles, "*.EXE *.DLL")},
        ConfigCase{"a program of blanks only is ignored and the file rejected",
                   "RUNPROGRAM=   \nTITLE=Kept\n", 0, with(defaults(""), &Settings::title, "Kept")},
        ConfigCase{"an empty file is rejected", "", 0, defaults("")},
        ConfigCase{"a file of comments is rejected", "; RUNPROGRAM=INSTALL.EXE\n", 0,
                   defaults("")}),
    NameFromBehaviour());

// Without TOLVANE.CFG in the archive the unzip run fails, and the box quotes the command and the
// last line unzip printed.
TEST_F(ConfigFileTest, AnArchiveWithoutTheFileFailsWithTheUnzipProgramsLastWords)
{
    EXPECT_EQ(readConfiguration(nullptr), 0);
    // The command as FormatUnzipCommand wrote it for print mode: -pC, the archive's drive path,
    // then the member name.
    const std::string command = "-pC " + drivePathOf(scratch.path("package.zip")) + " TOLVANE.CFG";
    EXPECT_EQ(boxes.shown(archiveTitle),
              std::string(archiveTitle) + ": The command did not complete successfully:\n\nUNZIP " +
                  command + "\n\ncaution: filename not matched:  TOLVANE.CFG\n");
    // Nothing was read, so the buffers keep the values set before the run, with installProgram
    // empty.
    expectSettings(settings(), defaults(""));
}

} // namespace
} // namespace tolvane::test
