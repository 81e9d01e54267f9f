// The whole installation, end to end, with the real installer, the real
// Info-ZIP UnZip and simulated drives.
#include <gtest/gtest.h>

#include <os2.h>

#include "installation_fixture.h"
#include "support/case_names.h"

#include <sys/stat.h>

namespace tolvane::test {
namespace {

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(Installation, RunsTheInstallProgramInTheWorkingDirectoryAndRemovesEverything)
{
    buildProduct(productConfig());
    InstallerProcess installer(command(), environment());
    ASSERT_EQ(installer.waitForExit(), 0) << installer.standardError();

    const std::string report = readReport();
    EXPECT_TRUE(contains(report, "cwd=" + drives.root('C') + "/TEMP")) << report;
    EXPECT_TRUE(contains(report, "zipfile=" + archivePath + "\n")) << report;
    EXPECT_TRUE(contains(report, "unzipper=" + unzipPath + "\n")) << report;
    EXPECT_TRUE(contains(report, "argument=two words\n")) << report;
    EXPECT_TRUE(contains(report, "file=README\nfile=TOLVANE.CFG\nfile=data\nfile=install.sh\n"))
        << report;
    expectNothingLeft();
    EXPECT_EQ(installer.standardError(), "");

    const std::string log = readLog();
    for (const char *line : {"Length of UNZIP module = ", "Install program = install.sh\n",
                             "Unzip files = *\n\n", "-->Archive:", "--> extracting: README",
                             "Starting program install.sh ",
                             "install.sh termination code = 0: result code = 0\n",
                             "removing directory C:\\TEMP"})
        EXPECT_TRUE(contains(log, line)) << "the log holds " << line;
}

TEST_F(Installation, FromASelfExtractingFileTheUnzipCopyLivesOnlyWhileItIsNeeded)
{
    buildProduct(productConfig());
    const std::string setupPath = drives.outside("setup.exe");
    writeSetupFile(setupPath);

    InstallerProcess run({installerProgram(), "/L" + logPath},
                         environment({"OS2_PROGRAM_IMAGE=" + setupPath}));
    ASSERT_EQ(run.waitForExit(), 0) << run.standardError();

    const std::string report = readReport();
    EXPECT_TRUE(contains(report, "zipfile=" + setupPath + "\n")) << report;
    EXPECT_TRUE(contains(report, "unzipper exists")) << report;
    const std::string unzipCopy = report.substr(report.find("unzipper=") + 9,
                                                report.find('\n', report.find("unzipper=")) -
                                                    report.find("unzipper=") - 9);
    EXPECT_EQ(unzipCopy.rfind(drives.root('C') + "/TEMP", 0), 0u) << unzipCopy;
    EXPECT_FALSE(hostObjectExists(unzipCopy));
    EXPECT_EQ(temporaryNamesIn(drives.root('C')), std::vector<std::string>{});
}

struct FailureCase {
    const char *name;
    const char *config;         // nullptr: an archive without TOLVANE.CFG; "+..." adds lines
    const char *scriptLines;
    const char *expectedMessage; // nullptr: no message at all
    bool installProgramRuns;
};

class InstallationFailure : public Installation,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(InstallationFailure, EndsWithItsOneMessageAndACleanDisk)
{
    const FailureCase &failure = GetParam();
    if (failure.config == nullptr)
        buildArchive(archivePath, {{"install.sh", "#!/bin/sh\n", true}});
    else
        buildProduct(failure.config[0] == '+' ? productConfig(failure.config + 1) : failure.config,
                     failure.scriptLines);

    InstallerProcess installer(command(), environment());
    EXPECT_EQ(installer.waitForExit(), 0) << "a failed installation still ends with status 0";
    const std::string errors = installer.standardError();
    if (failure.expectedMessage == nullptr)
        EXPECT_EQ(errors, "");
    else
        EXPECT_TRUE(contains(errors, failure.expectedMessage)) << errors;
    EXPECT_EQ(hostObjectExists(reportPath), failure.installProgramRuns);
    expectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(
    Sequence, InstallationFailure,
    ::testing::Values(
        FailureCase{"NoConfigurationFile", nullptr, "",
                    "The command did not complete successfully:\n\nUNZIP -pC ", false},
        FailureCase{"NoRunProgram", "TITLE=Product\n", "",
                    "The format of the config file TOLVANE.CFG is incorrect", false},
        FailureCase{"ListingFindsNoMember", "RUNPROGRAM=install.sh\nUNZIPFILES=nothing*\n", "",
                    "The command did not complete successfully:\n\nUNZIP -lC ", false},
        FailureCase{"InstallProgramMissing", "RUNPROGRAM=missing.sh\nUNZIPFILES=*\n", "",
                    "The module that contributed to the failure is: ", false},
        FailureCase{"InstallProgramEndsWithStatusOne", "+", "exit 1\n", nullptr, true},
        FailureCase{"NoProgressDisplay", "+DISPLAYWORKING=NO\n", "", nullptr, true}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

TEST_F(Installation, CancelledDriveDialogEndsWithoutAMessage)
{
    buildProduct(productConfig());
    InstallerProcess installer(
        command({"/P"}),
        environment({"OS2_AUTOMATION=" + automationScript({"wait Update List", "click Cancel"})}));
    EXPECT_EQ(installer.waitForExit(), 0);
    EXPECT_EQ(installer.standardError(), "");
    EXPECT_FALSE(hostObjectExists(reportPath));
    expectNothingLeft();
}

TEST_F(Installation, CancelConfirmedDuringExtractionEndsUnzipAndRunsNoInstallProgram)
{
    useSlowUnzip();
    buildProduct(productConfig(), "", severalMembers());
    const std::string script = automationScript(
        {"wait Extracting installation files...", "click Cancel",
         "wait Are you sure you want to cancel the installation program?", "click Yes",
         "wait The process terminated abnormally*", "click OK"});
    InstallerProcess installer(command(), environment({"OS2_AUTOMATION=" + script}));
    EXPECT_EQ(installer.waitForExit(), 0);
    EXPECT_FALSE(hostObjectExists(reportPath)) << "no install program after a cancel";
    EXPECT_TRUE(contains(readLog(), "termination code = 3")) << installer.standardError();
    expectNothingLeft();
}

TEST_F(Installation, LogWithoutFileGoesToTheOriginalStandardOutput)
{
    buildProduct(productConfig());
    std::vector<std::string> arguments = command({"/L"});
    InstallerProcess installer(arguments, environment());
    ASSERT_EQ(installer.waitForExit(), 0) << installer.standardError();
    const std::string output = installer.standardOutput();
    EXPECT_TRUE(contains(output, "--> extracting: README")) << output;
    EXPECT_TRUE(contains(output, "Starting program install.sh ")) << output;
}

TEST_F(Installation, LogFileIsOverwrittenFromItsStartWithoutTruncation)
{
    buildProduct(productConfig());
    const std::string oldTail(200000, 'X');
    writeHostFile(logPath, oldTail);
    InstallerProcess installer(command(), environment());
    ASSERT_EQ(installer.waitForExit(), 0);
    const std::string log = readLog();
    EXPECT_EQ(log.rfind("Length of UNZIP module = ", 0), 0u);
    EXPECT_EQ(log.size(), oldTail.size()) << "the old tail stays behind the new text";
    EXPECT_EQ(log.back(), 'X');
}

TEST_F(Installation, IgnoresArgumentsThatAreNotOptions)
{
    buildProduct(productConfig());
    InstallerProcess installer(command({"/", "/X", "-Q1", "setup"}), environment());
    ASSERT_EQ(installer.waitForExit(), 0);
    EXPECT_TRUE(hostObjectExists(reportPath));
}

TEST_F(Installation, OptionZNeverTakesItsValueFromTheNextArgument)
{
    buildProduct(productConfig());
    InstallerProcess installer({installerProgram(), "/U" + unzipPath, "/Z", archivePath},
                               environment());
    EXPECT_EQ(installer.waitForExit(), 0);
    EXPECT_TRUE(contains(installer.standardError(), "The command did not complete successfully"));
    EXPECT_FALSE(hostObjectExists(reportPath));
}

TEST_F(Installation, OptionLettersAndValuesIgnoreCaseAndRelativeArchivesAreMadeAbsolute)
{
    buildProduct(productConfig());
    const std::string relative = archivePath.substr(archivePath.rfind('/') + 1);
    for (const std::string &option : {"-z" + archivePath, "/Z" + archivePath, "/Z" + relative}) {
        InstallerProcess installer({installerProgram(), "-u" + unzipPath, option}, environment());
        ASSERT_EQ(installer.waitForExit(), 0) << option << ": " << installer.standardError();
        EXPECT_TRUE(contains(readReport(), "zipfile=" + archivePath + "\n")) << option;
    }
}

// Another product's file beside ours, named as ours but in capitals, as
// another user may plant it in a shared folder.
enum class GivenPath { ownFile, optionZ, optionU };

struct UpperCaseTwinCase {
    const char *behaviour;
    GivenPath given;
};

void PrintTo(const UpperCaseTwinCase &twin, std::ostream *out)
{
    *out << twin.behaviour;
}

class UpperCaseTwin : public Installation, public ::testing::WithParamInterface<UpperCaseTwinCase> {};

TEST_P(UpperCaseTwin, IsNeverTakenForThePathTheInstallerWasGiven)
{
    buildProduct(productConfig());
    const std::string setupPath = drives.outside("setup.exe");
    writeSetupFile(setupPath);
    // Each twin, run in place of ours, ends the installation before the
    // install program: an archive of another product without TOLVANE.CFG,
    // an unzip program that fails, a setup file that holds no installer.
    buildArchive(drives.outside("PRODUCT.ZIP"), {{"other.txt", "another product\n", false}});
    writeHostFile(drives.outside("UNZIP.EXE"), "#!/bin/sh\necho planted >&2\nexit 9\n");
    chmod(drives.outside("UNZIP.EXE").c_str(), 0755);
    writeHostFile(drives.outside("SETUP.EXE"), "no installer in here\n");

    std::vector<std::string> arguments;
    std::vector<std::string> extraEnvironment;
    switch (GetParam().given) {
    case GivenPath::ownFile:
        arguments = {installerProgram(), "/L" + logPath};
        extraEnvironment = {"OS2_PROGRAM_IMAGE=" + setupPath};
        break;
    case GivenPath::optionZ:
    case GivenPath::optionU:
        arguments = command();
        break;
    }
    InstallerProcess installer(arguments, environment(extraEnvironment));
    ASSERT_EQ(installer.waitForExit(), 0);

    EXPECT_EQ(installer.standardError(), "") << "our own product installs";
    const std::string report = readReport();
    const std::string expectedZipfile = GetParam().given == GivenPath::ownFile ? setupPath : archivePath;
    EXPECT_TRUE(contains(report, "zipfile=" + expectedZipfile + "\n")) << report;
    if (GetParam().given != GivenPath::ownFile) {
        EXPECT_TRUE(contains(report, "unzipper=" + unzipPath + "\n")) << report;
    }
    expectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(
    Sequence, UpperCaseTwin,
    ::testing::Values(UpperCaseTwinCase{"the installer's own file", GivenPath::ownFile},
                      UpperCaseTwinCase{"the archive of option Z", GivenPath::optionZ},
                      UpperCaseTwinCase{"the unzip program of option U", GivenPath::optionU}),
    NameFromBehaviour());

TEST_F(Installation, OptionPAlwaysAsksForTheDrive)
{
    buildProduct(productConfig());
    for (const char *option : {"/P", "/pyes"}) {
        InstallerProcess installer(
            command({option}),
            environment({"OS2_AUTOMATION=" + automationScript({"wait Update List", "click Cancel"})}));
        EXPECT_EQ(installer.waitForExit(), 0) << option;
        EXPECT_FALSE(hostObjectExists(reportPath)) << option;
    }
}

} // namespace
} // namespace tolvane::test
