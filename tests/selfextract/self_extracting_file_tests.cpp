// The self-extracting file as users start it: packed by tolvane-pack, run
// as ./setup.exe from several shells, as "sh setup.exe" and through
// execvp, from a folder whose name holds a blank.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>

#include "selfextract/setup_file_fixture.h"
#include "support/installer_process.h"
#include "support/unzip_fixtures.h"

namespace tolvane::test {
namespace {

TEST_F(SelfExtractingFile, InstallsEveryFileFromAFolderWithABlankAndLeavesNothing)
{
    buildProduct();
    ASSERT_EQ(pack(), 0);

    InstallerProcess installer({setupPath}, environment());
    ASSERT_EQ(installer.waitForExit(), 0) << installer.standardError();

    std::set<std::string> reported = linesOf(readHostFile(reportPath));
    EXPECT_TRUE(reported.count("zip=" + setupPath));
    EXPECT_EQ(std::count_if(reported.begin(), reported.end(),
                            [](const std::string &line) { return line.rfind("unzipper=", 0) == 0; }),
              1);
    std::set<std::string> installed;
    for (const std::string &line : reported)
        if (line.rfind("zip=", 0) != 0 && line.rfind("unzipper=", 0) != 0)
            installed.insert(line);
    EXPECT_EQ(installed, productFiles);
    expectNothingLeft();
}

TEST_F(SelfExtractingFile, AProductOfMoreFilesThanAPlainZipHoldsIsPackedAndInstalled)
{
    // Past the 65,535 members of a plain ZIP: zip writes Zip64 end records,
    // which the packer must move behind the installer as well.
    constexpr int kFolders = 66;
    constexpr int kFilesPerFolder = 1000;
    for (int folderNumber = 0; folderNumber < kFolders; folderNumber++) {
        const std::string subfolder = product + "/f" + std::to_string(folderNumber);
        makeHostDirectories(subfolder);
        for (int file = 0; file < kFilesPerFolder; file++)
            writeHostFile(subfolder + "/" + std::to_string(file) + ".txt", "");
    }
    const std::string script = product + "/install.sh";
    writeHostFile(script, "#!/bin/sh\nfind . -type f | wc -l >\"$1\"\n");
    chmod(script.c_str(), 0755);
    ASSERT_EQ(pack(), 0);
    EXPECT_EQ(runHostProgram({"/usr/bin/unzip", "-tqq", setupPath}), 0)
        << "UnZip reads the file without a warning about its offsets";

    InstallerProcess installer({setupPath}, environment());
    ASSERT_EQ(installer.waitForExit(), 0) << installer.standardError();
    EXPECT_EQ(readHostFile(reportPath), std::to_string(kFolders * kFilesPerFolder + 2) + "\n")
        << "every file, the install program and TOLVANE.CFG were unpacked";
    expectNothingLeft();
}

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
    command.push_back("cd \"" + folder + "\" && " + form.startLine);
    InstallerProcess installer(command, environment());
    ASSERT_EQ(installer.waitForExit(), 0) << installer.standardError();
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
    writeHostFile(product + "/install.sh", "#!/bin/sh\necho $$ >\"" + marker + ".pid\"\n"
                                           "touch \"" + marker + "\"\nexec sleep 30\n");
    ASSERT_EQ(pack(), 0);

    InstallerProcess installer({setupPath}, environment());
    ASSERT_TRUE(waitForHostObject(marker));
    installer.sendSignal(SIGTERM);
    EXPECT_EQ(installer.waitForExit(), 255);
    expectNothingLeft();
    kill(std::atoi(readHostFile(marker + ".pid").c_str()), SIGKILL);
}

TEST_F(SelfExtractingFile, ATemporaryDirectoryMountedNoexecDoesNotStopIt)
{
    if (runHostProgram({"/usr/bin/unshare", "-m", "/bin/true"}) != 0)
        GTEST_SKIP() << "no private mount namespace here";
    buildProduct();
    ASSERT_EQ(pack(), 0);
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
    EXPECT_EQ(runHostProgram({"/bin/sh", "-c", "unzip -l \"" + setupPath + "\" >\"" + listing + "\" 2>&1"}), 0);
    EXPECT_FALSE(contains(readHostFile(listing), "warning")) << readHostFile(listing);
    EXPECT_TRUE(contains(readHostFile(listing), "Folder 5/Sub/File 49.TXT"));
}

} // namespace
} // namespace tolvane::test
