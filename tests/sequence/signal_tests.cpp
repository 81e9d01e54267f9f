// SIGINT and SIGTERM at the points where an installation waits: the drive
// dialog, an extraction held up by the cancel question, the install
// program. The process ends with status 255 and leaves nothing on disk.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "installation_fixture.h"

namespace tolvane::test {
namespace {

constexpr int kStatusAfterSignal = 255;

TEST_F(Installation, SigintWhileTheDriveDialogIsUpRemovesTheUnzipCopy)
{
    buildProduct(productConfig());
    const std::string setupPath = drives.outside("setup.exe");
    writeSetupFile(setupPath);
    const std::string ready = drives.outside("dialog-up.png");
    InstallerProcess installer(
        {installerProgram(), "/P"},
        environment({"OS2_PROGRAM_IMAGE=" + setupPath,
                     "OS2_AUTOMATION=" + automationScript({"wait Update List", "screenshot " + ready})}));
    ASSERT_TRUE(waitForHostObject(ready));
    ASSERT_FALSE(temporaryNamesIn(drives.root('C')).empty()) << "the unzip copy exists meanwhile";

    installer.sendSignal(SIGINT);
    EXPECT_EQ(installer.waitForExit(), kStatusAfterSignal);
    EXPECT_EQ(temporaryNamesIn(drives.root('C')), std::vector<std::string>{});
}

TEST_F(Installation, SigtermDuringExtractionEndsUnzipAndRemovesTheWorkingDirectory)
{
    useSlowUnzip();
    buildProduct(productConfig(), "", severalMembers());
    const std::string questionOpen = drives.outside("question.png");
    InstallerProcess installer(
        command(), environment({"OS2_AUTOMATION=" +
                                automationScript({"wait Extracting installation files...", "click Cancel",
                                                  "wait Are you sure*", "screenshot " + questionOpen})}));
    ASSERT_TRUE(waitForHostObject(questionOpen));
    ASSERT_FALSE(temporaryNamesIn(drives.root('C')).empty()) << "the working directory exists";

    installer.sendSignal(SIGTERM);
    EXPECT_EQ(installer.waitForExit(), kStatusAfterSignal);
    EXPECT_FALSE(hostObjectExists(reportPath));
    expectNothingLeft();
}

TEST_F(Installation, SigintDuringTheInstallProgramRemovesTheWorkingDirectory)
{
    buildProduct(productConfig(), kMarkAndWait);
    InstallerProcess installer(command(), environment());
    ASSERT_TRUE(waitForHostObject(markerPath));

    installer.sendSignal(SIGINT);
    EXPECT_EQ(installer.waitForExit(), kStatusAfterSignal);
    expectNothingLeft();
    kill(std::atoi(readHostFile(markerPath).c_str()), SIGKILL);
}

TEST_F(Installation, ALogThatReachesTheFileSizeLimitStopsAndTheInstallationGoesOn)
{
    // dash counts the limit in blocks of 512 bytes: 256 KiB, room for the
    // unzip program that the layer writes into a memory file to run it, and
    // for every file of the product, but not for the log of a thousand
    // members with long names (listed, extracted and removed).
    constexpr int kLimitBytes = 512 * 512;
    std::vector<ArchiveMember> members;
    for (int i = 0; i < 1000; i++)
        members.push_back({"many/a-member-whose-long-name-makes-the-log-outgrow-the-file-size-limit-" +
                               std::to_string(i) + ".txt",
                           "x\n"});
    buildProduct(productConfig(), "", members);
    std::vector<std::string> limited = {"/bin/dash", "-c", "ulimit -f 512 && exec \"$0\" \"$@\""};
    const std::vector<std::string> installer = command();
    limited.insert(limited.end(), installer.begin(), installer.end());
    InstallerProcess run(limited, environment());
    EXPECT_EQ(run.waitForExit(), 0) << "SIGXFSZ does not end the installer";
    EXPECT_EQ(run.standardError(), "");
    EXPECT_TRUE(hostObjectExists(reportPath)) << "the install program ran";
    expectNothingLeft();
    const std::string log = readLog();
    EXPECT_EQ(log.size(), static_cast<size_t>(kLimitBytes)) << "the log grew to the limit and stopped";
}

TEST_F(Installation, CleanUpFailureAfterASignalIsStillReported)
{
    // A file the install program made immutable cannot be deleted: the
    // clean-up after the signal reports it while the run thread is blocked
    // in the install program. (A read-only file no longer stops the
    // clean-up, which makes it writable first.)
    const std::string probe = drives.outside("immutable-probe");
    writeHostFile(probe, "probe");
    if (std::system(("chattr +i '" + probe + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "files cannot be made immutable here (chattr, as root, on ext4 or the like)";
    std::system(("chattr -i '" + probe + "'").c_str());
    buildProduct(productConfig(), std::string("chattr +i 'data/file one.txt'\n") + kMarkAndWait);
    InstallerProcess installer(command(), environment());
    ASSERT_TRUE(waitForHostObject(markerPath));

    installer.sendSignal(SIGINT);
    EXPECT_EQ(installer.waitForExit(), kStatusAfterSignal);
    EXPECT_NE(installer.standardError().find(
                  "An error occurred removing the installation files from C:\\TEMP"),
              std::string::npos)
        << installer.standardError();
    kill(std::atoi(readHostFile(markerPath).c_str()), SIGKILL);
    for (const std::string &name : temporaryNamesIn(drives.root('C')))
        std::system(("chattr -i '" + drives.root('C') + "/" + name + "/data/file one.txt' 2>/dev/null").c_str());
}

} // namespace
} // namespace tolvane::test
