// The self-extracting file as users start it: packed by tolvane-pack, run
// as ./setup.exe from several shells, as "sh setup.exe" and through
// execvp, from a folder whose name holds a blank.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <sys/stat.h>

#include "selfextract/setup_file_fixture.h"
#include "support/installer_process.h"
#include "support/unzip_fixtures.h"

namespace tolvane::test {
namespace {

// Each parameter is a string of packer options, which the test splits at blanks into separate
// arguments for pack.
class SelfExtractingFileCompression : public SelfExtractingFile,
                                      public ::testing::WithParamInterface<const char *> {};

TEST_F(SelfExtractingFile, InstallsEveryFileFromAFolderWithABlankAndLeavesNothing)
{
    buildProduct();
    ASSERT_EQ(pack(), 0);

    InstallerProcess installer({setupPath}, environment());
    ASSERT_EQ(installer.waitForExit(), 0) << installer.standardError();

    expectEveryFileInstalled();
    expectNothingLeft();
}

TEST_P(SelfExtractingFileCompression, InstallsEveryFileAndLink)
{
    buildProduct();
    std::vector<std::string> options;
    // With "--compress deflate --level 1" this gives --compress, deflate, --level and 1, appended
    // after the fixture's own packer arguments.
    for (std::istringstream words(GetParam()); !words.eof();) {
        std::string word;
        words >> word;
        options.push_back(word);
    }
    ASSERT_EQ(pack(options), 0);

    InstallerProcess installer({setupPath}, environment());
    ASSERT_EQ(installer.waitForExit(), 0) << installer.standardError();
    expectEveryFileInstalled();
    expectNothingLeft();
}

// Each setting, from storing up to bzip2 at level 9, must install the same files and link.
INSTANTIATE_TEST_SUITE_P(Packer, SelfExtractingFileCompression,
                         ::testing::Values("--compress store", "--compress deflate --level 1",
                                           "--compress bzip2 --level 9"));

// One run of the setup file: how the install program ends, what is done to the packed file and to
// the command, and what must come out.
struct StatusCase {
    const char *name;
    const char *installLines;           // the install program's last lines
    std::vector<std::string> arguments; // for the setup file
    void (*damage)(std::string &file);  // changes the packed file, or nullptr
    bool askForDrive;                   // and cancel the drive dialog
    int status;
    const char *message; // on standard error; "" for none
};

// The archive comes last in the file: its member names and data are found
// from the end, never in the installer or the unzip program before it.
void damageAMembersData(std::string &file)
{
    // The status test packs with --compress store, so File 49's text lies verbatim in the archive.
    // Changing its first letter to 'C' keeps every size and offset the same, but the data no
    // longer matches the member's stored CRC.
    const size_t at = file.rfind("content 49\n");
    ASSERT_NE(at, std::string::npos) << "the member is stored";
    file[at] = 'C';
}

void renameTheConfiguration(std::string &file)
{
    // Each pass renames the last occurrence still spelled CFG, so two passes reach both places a
    // ZIP stores a member's name: the central directory entry and the local header. The
    // replacement has the same 11 characters, so no offset moves.
    for (int header = 0; header < 2; header++) {
        const size_t at = file.rfind("TOLVANE.CFG");
        ASSERT_NE(at, std::string::npos);
        file.replace(at, 11, "TOLVANE.CFX");
    }
}

class SelfExtractingFileStatus : public SelfExtractingFile, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(SelfExtractingFileStatus, EndsWithTheStatusThatSaysWhatHappened)
{
    const StatusCase &status = GetParam();
    buildProduct();
    // The install program first writes "ran" to its first argument, the report path, and then the
    // case's own lines decide its exit status.
    writeHostFile(product + "/install.sh", std::string("#!/bin/sh\necho ran >\"$1\"\n") + status.installLines);
    ASSERT_EQ(pack({"--compress", "store"}), 0);
    // The whole packed file is read, changed in memory and written back.
    if (status.damage != nullptr) {
        std::string file = readHostFile(setupPath);
        status.damage(file);
        writeHostFile(setupPath, file);
    }
    std::vector<std::string> command = {setupPath};
    command.insert(command.end(), status.arguments.begin(), status.arguments.end());
    std::vector<std::string> variables = environment();
    // The automation script waits for Update List and then clicks Cancel. It reaches the installer
    // through OS2_AUTOMATION, and /P goes after the case's own arguments.
    if (status.askForDrive) {
        const std::string script = drives.outside("automation.txt");
        writeHostFile(script, "wait Update List\nclick Cancel\n");
        variables.push_back("OS2_AUTOMATION=" + script);
        command.push_back("/P");
    }

    InstallerProcess installer(command, variables);
    EXPECT_EQ(installer.waitForExit(), status.status) << installer.standardError();
    // An empty message means standard error must be exactly empty; otherwise the message need only
    // appear somewhere in it.
    if (*status.message == '\0')
        EXPECT_EQ(installer.standardError(), "");
    else
        EXPECT_TRUE(contains(installer.standardError(), status.message)) << installer.standardError();
    expectNothingLeft();
}

// Statuses 0 and 5 pass through from the install program. A damaged member or a missing
// TOLVANE.CFG gives 1, the cancelled drive dialog gives 3, and an unknown option or a stray plain
// word gives 2. The name field becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    ExitStatus, SelfExtractingFileStatus,
    ::testing::Values(
        StatusCase{"InstalledWithZero", "exit 0\n", {}, nullptr, false, 0, ""},
        StatusCase{"InstallProgramEndsWithFive", "exit 5\n", {}, nullptr, false, 5, ""},
        StatusCase{"DamagedArchive", "", {}, damageAMembersData, false, 1,
                   "The command did not complete successfully"},
        StatusCase{"NoConfigurationFile", "", {}, renameTheConfiguration, false, 1,
                   "The command did not complete successfully"},
        StatusCase{"DriveDialogCancelled", "", {}, nullptr, true, 3, ""},
        StatusCase{"UnknownOption", "", {"--frobnicate"}, nullptr, false, 2,
                   "--frobnicate: not an option of this installer; try --help\n"},
        StatusCase{"PlainWord", "", {"/P", "extra-arg"}, nullptr, false, 2,
                   "extra-arg: not an option of this installer; try --help\n"}),
    [](const ::testing::TestParamInfo<StatusCase> &info) { return std::string(info.param.name); });

TEST_F(SelfExtractingFile, ArgumentsAfterTheEndOfOptionsReachTheInstallProgramWhole)
{
    buildProduct();
    // The install program drops its first argument, the report path given by pack, and writes each
    // remaining argument followed by '|', so the report shows exactly where each argument starts
    // and ends.
    writeHostFile(product + "/install.sh",
                  "#!/bin/sh\nreport=$1\nshift\nfor argument in \"$@\"; do printf '%s|' \"$argument\"; done >\"$report\"\n");
    ASSERT_EQ(pack(), 0);
    // Once they follow --, all of these must arrive unchanged: blanks, quotes, backslashes, a
    // trailing backslash, an empty argument and words that look like options. For example, {"two
    // words", ""} would give "two words||".
    const std::vector<std::string> extra = {"two words", "a \"quoted\" word", "back\\slash", "end\\",
                                            "\\\"", "",            "--help",        "/Z"};
    std::vector<std::string> command = {setupPath, "--"};
    command.insert(command.end(), extra.begin(), extra.end());

    InstallerProcess installer(command, environment());
    ASSERT_EQ(installer.waitForExit(), 0) << installer.standardError();
    std::string expected;
    for (const std::string &argument : extra)
        expected += argument + "|";
    EXPECT_EQ(readHostFile(reportPath), expected);
    expectNothingLeft();
}

TEST_F(SelfExtractingFile, AFileWhosePathIsTooLongForTheInstallerIsRefusedByName)
{
    buildProduct();
    // Two folders of 120 characters each push the setup file's path past the 259 characters the
    // message names.
    const std::string deepFolder = folder + "/" + std::string(120, 'd') + "/" + std::string(120, 'e');
    makeHostDirectories(deepFolder);
    setupPath = deepFolder + "/setup.exe";
    ASSERT_EQ(pack(), 0);

    InstallerProcess installer({setupPath}, environment());
    EXPECT_EQ(installer.waitForExit(), 1);
    const std::string errors = installer.standardError();
    EXPECT_TRUE(contains(errors, "The path of this file is longer than the 259 characters that the installer "
                                 "can use:\n\n"))
        << errors;
    // The message may give the path in upper case with backslashes or as it was created, so either
    // spelling of the last folder and name is accepted.
    EXPECT_TRUE(contains(errors, std::string(120, 'E') + "\\SETUP.EXE") ||
                contains(errors, std::string(120, 'e') + "\\setup.exe"))
        << "the message names the file: " << errors;
    EXPECT_FALSE(hostObjectExists(reportPath));
    expectNothingLeft();
}

TEST_F(SelfExtractingFile, AProductOfMoreFilesThanAPlainZipHoldsIsPackedAndInstalled)
{
    // Past the 65,535 members of a plain ZIP: zip writes Zip64 end records,
    // which the packer must move behind the installer as well.
    constexpr int kFolders = 66;
    constexpr int kFilesPerFolder = 1000;
    // 66 × 1000 gives 66,000 empty files, 465 more than a plain ZIP can count.
    for (int folderNumber = 0; folderNumber < kFolders; folderNumber++) {
        const std::string subfolder = product + "/f" + std::to_string(folderNumber);
        makeHostDirectories(subfolder);
        for (int file = 0; file < kFilesPerFolder; file++)
            writeHostFile(subfolder + "/" + std::to_string(file) + ".txt", "");
    }
    const std::string script = product + "/install.sh";
    // buildProduct is not called here, so this is the only install program and it must be made
    // executable. It counts every regular file in the unpacked folder.
    writeHostFile(script, "#!/bin/sh\nfind . -type f | wc -l >\"$1\"\n");
    chmod(script.c_str(), 0755);
    ASSERT_EQ(pack(), 0);
    // The -t option tests every member and -qq silences the output, so only the exit status shows
    // whether UnZip accepted the offsets.
    EXPECT_EQ(runHostProgram({"/usr/bin/unzip", "-tqq", setupPath}), 0)
        << "UnZip reads the file without a warning about its offsets";

    InstallerProcess installer({setupPath}, environment());
    ASSERT_EQ(installer.waitForExit(), 0) << installer.standardError();
    // 66,000 + 2 gives 66,002 files: the product files plus install.sh and TOLVANE.CFG.
    EXPECT_EQ(readHostFile(reportPath), std::to_string(kFolders * kFilesPerFolder + 2) + "\n")
        << "every file, the install program and TOLVANE.CFG were unpacked";
    expectNothingLeft();
}

// One way of starting the setup file: the shell's argument list, to which the test appends one
// command that changes into the setup folder and runs startLine.
struct StartForm {
    const char *name;
    std::vector<std::string> shell; // runs the start line
    const char *startLine;          // how the file is started in its folder
};

class SelfExtractingFileStart : public SelfExtractingFile,
                                public ::testing::WithParamInterface<StartForm> {};

TEST_P(SelfExtractingFileStart, RunsTheInstallerAndPassesItsStatusOn)
{
    const StartForm &form = GetParam();
    if (!programExists(form.shell.front()))
        GTEST_SKIP() << form.shell.front() << " is not installed";
    buildProduct();
    ASSERT_EQ(pack(), 0);

    std::vector<std::string> command = form.shell;
    // The folder name holds a blank, so it is quoted inside the command string.
    command.push_back("cd \"" + folder + "\" && " + form.startLine);
    InstallerProcess installer(command, environment());
    ASSERT_EQ(installer.waitForExit(), 0) << installer.standardError();
    // However the file is started, the install program must see TOLVANEZIPFILE set to the setup
    // file's full path.
    EXPECT_TRUE(contains(readHostFile(reportPath), "zip=" + setupPath + "\n"));
    expectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(
    Shells, SelfExtractingFileStart,
    ::testing::Values(StartForm{"FromBash", {"/bin/bash", "-c"}, "./setup.exe"},
                      StartForm{"FromDash", {"/bin/dash", "-c"}, "./setup.exe"},
                      StartForm{"FromZsh", {"/usr/bin/zsh", "-c"}, "./setup.exe"},
                      StartForm{"FromBusybox", {"/bin/busybox", "sh", "-c"}, "./setup.exe"},
                      StartForm{"AsShArgument", {"/bin/bash", "-c"}, "sh setup.exe"}),
    [](const ::testing::TestParamInfo<StartForm> &info) { return std::string(info.param.name); });

TEST_F(SelfExtractingFile, StartsThroughExecvpAndEndsWithTheInstallersSignalStatus)
{
    buildProduct();
    // The install program waits, so that the signal finds the installer busy.
    const std::string marker = drives.outside("waiting");
    // The install program writes its process number before touching the marker, so once the marker
    // exists the .pid file is complete. exec keeps that same number for sleep.
    writeHostFile(product + "/install.sh", "#!/bin/sh\necho $$ >\"" + marker + ".pid\"\n"
                                           "touch \"" + marker + "\"\nexec sleep 30\n");
    ASSERT_EQ(pack(), 0);

    InstallerProcess installer({setupPath}, environment());
    ASSERT_TRUE(waitForHostObject(marker));
    installer.sendSignal(SIGTERM);
    EXPECT_EQ(installer.waitForExit(), 255);
    expectNothingLeft();
    // The sleep may still run after the installer ends, so it is killed by the number it wrote,
    // which keeps it from outlasting the test.
    kill(std::atoi(readHostFile(marker + ".pid").c_str()), SIGKILL);
}

TEST_F(SelfExtractingFile, ATemporaryDirectoryMountedNoexecDoesNotStopIt)
{
    if (runHostProgram({"/usr/bin/unshare", "-m", "/bin/true"}) != 0)
        GTEST_SKIP() << "no private mount namespace here";
    buildProduct();
    ASSERT_EQ(pack(), 0);
    // Inside a private mount namespace, a noexec tmpfs covers the stub's TMPDIR. The shell then
    // replaces itself with the setup file, which must still install.
    InstallerProcess installer(
        {"/usr/bin/unshare", "-m", "/bin/sh", "-c",
         "mount -t tmpfs -o noexec tmpfs \"$TMPDIR\" && exec \"" + setupPath + "\""},
        environment());
    ASSERT_EQ(installer.waitForExit(), 0) << installer.standardError();
    EXPECT_TRUE(contains(readHostFile(reportPath), "zip=" + setupPath + "\n"));
}

TEST_F(SelfExtractingFile, OrdinaryUnzipReadsTheFileWithoutWarnings)
{
    buildProduct();
    ASSERT_EQ(pack(), 0);
    const std::string listing = drives.outside("listing.txt");
    // unzip's standard output and standard error both go into one listing, so a warning on either
    // stream is found.
    EXPECT_EQ(runHostProgram({"/bin/sh", "-c", "unzip -l \"" + setupPath + "\" >\"" + listing + "\" 2>&1"}), 0);
    EXPECT_FALSE(contains(readHostFile(listing), "warning")) << readHostFile(listing);
    EXPECT_TRUE(contains(readHostFile(listing), "Folder 5/Sub/File 49.TXT"));
}

} // namespace
} // namespace tolvane::test
