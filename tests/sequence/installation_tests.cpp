// The whole installation, end to end, with the real installer, the real
// Info-ZIP UnZip and simulated drives.
#include <gtest/gtest.h>

#include <os2.h>

#include "installation_fixture.h"
#include "support/case_names.h"

#include <sys/stat.h>

namespace tolvane::test {
namespace {

// True when part occurs anywhere in text; an empty part always matches.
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
    // C: has the most free space in the default drive table, so the working directory, a TEMP
    // name, is made there.
    EXPECT_TRUE(contains(report, "cwd=" + drives.root('C') + "/TEMP")) << report;
    EXPECT_TRUE(contains(report, "zipfile=" + archivePath + "\n")) << report;
    EXPECT_TRUE(contains(report, "unzipper=" + unzipPath + "\n")) << report;
    EXPECT_TRUE(contains(report, "argument=two words\n")) << report;
    // The script sorts the listing, so the four product members must appear together in this
    // order; data is the folder of "data/file one.txt".
    EXPECT_TRUE(contains(report, "file=README\nfile=TOLVANE.CFG\nfile=data\nfile=install.sh\n"))
        << report;
    expectNothingLeft();
    EXPECT_EQ(installer.standardError(), "");

    const std::string log = readLog();
    // Each entry is a fragment the log must hold; "Unzip files = *\n\n" also requires the blank
    // line after it.
    for (const char *line : {"Length of UNZIP module = ", "Install program = install.sh\n",
                             "Unzip files = *\n\n", "-->Archive:", "--> extracting: README",
                             "Starting program install.sh ",
                             "install.sh termination code = 0: result code = 0\n",
                             "removing directory C:\\TEMP"})
        EXPECT_TRUE(contains(log, line)) << "the log holds " << line;
}

TEST_F(Installation, StartedWithItsStandardHandlesClosedItInstallsAsUsual)
{
    // What the install program writes to its standard output and error
    // must go nowhere of the installer's: not into a pipe that the
    // installer opened in a closed handle's place.
    buildProduct(productConfig(), "echo 'to standard output'\necho 'to standard error' >&2\n");
    // sh closes standard input, output and error and then runs the installer as $0 with the rest
    // as $@, so the installer starts with descriptors 0, 1 and 2 free.
    std::vector<std::string> closedHandles = {"/bin/sh", "-c", "exec \"$0\" \"$@\" <&- >&- 2>&-"};
    const std::vector<std::string> installer = command();
    closedHandles.insert(closedHandles.end(), installer.begin(), installer.end());
    InstallerProcess run(closedHandles, environment());
    // Standard error is closed in this run, so the log is what a failure shows.
    ASSERT_EQ(run.waitForExit(), 0) << readLog();
    EXPECT_TRUE(contains(readReport(), "cwd=" + drives.root('C') + "/TEMP")) << readReport();
    EXPECT_TRUE(contains(readLog(), "install.sh termination code = 0: result code = 0\n")) << readLog();
    expectNothingLeft();
}

TEST_F(Installation, TooFewFileHandlesAreReportedAsSuch)
{
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers check memory through a pipe of their own, which a
    // limit this low takes away: they then report objects that are sound.
    GTEST_SKIP() << "the sanitizers' runtime needs file handles of its own";
#endif
    buildProduct(productConfig());
    const std::string setupPath = drives.outside("setup.exe");
    writeSetupFile(setupPath);
    // With 8 handles the copy of the unzip program could not be made (once
    // "Insufficient disk space"), with 7 the installer's own file could not
    // be opened (once "File ... not found").
    for (const char *limit : {"8", "7"}) {
        // ulimit -n without -S or -H sets both the soft and the hard limit, so the installer
        // cannot raise it. OS2_PROGRAM_IMAGE makes the installer run as setup.exe, taking its
        // archive and unzip program from that file.
        InstallerProcess run({"/bin/sh", "-c", std::string("ulimit -n ") + limit + " && exec \"$0\" \"$@\"",
                              installerProgram(), "/L" + logPath},
                             environment({"OS2_PROGRAM_IMAGE=" + setupPath}));
        EXPECT_EQ(run.waitForExit(), 1);
        EXPECT_TRUE(contains(run.standardError(), ": SYS0004: No more files can be opened.\n"))
            << "ulimit -n " << limit << ": " << run.standardError();
        EXPECT_FALSE(hostObjectExists(reportPath));
        expectNothingLeft();
    }
    // A limit that may be raised is raised.
    InstallerProcess raised({"/bin/sh", "-c", "ulimit -Sn 8 && exec \"$0\" \"$@\"", installerProgram(),
                             "/L" + logPath},
                            environment({"OS2_PROGRAM_IMAGE=" + setupPath}));
    // Only the soft limit is lowered here, so the installer can lift it up to the hard limit and
    // the installation succeeds.
    EXPECT_EQ(raised.waitForExit(), 0);
    EXPECT_EQ(raised.standardError(), "");
    EXPECT_TRUE(hostObjectExists(reportPath));
    expectNothingLeft();
}

TEST_F(Installation, FromASelfExtractingFileTheUnzipCopyLivesOnlyWhileItIsNeeded)
{
    buildProduct(productConfig());
    const std::string setupPath = drives.outside("setup.exe");
    writeSetupFile(setupPath);

    // Without /U and /Z the installer takes both from its own file; the report shows the unzip
    // copy it made under C:.
    InstallerProcess run({installerProgram(), "/L" + logPath},
                         environment({"OS2_PROGRAM_IMAGE=" + setupPath}));
    ASSERT_EQ(run.waitForExit(), 0) << run.standardError();

    const std::string report = readReport();
    EXPECT_TRUE(contains(report, "zipfile=" + setupPath + "\n")) << report;
    EXPECT_TRUE(contains(report, "unzipper exists")) << report;
    // The copy's path runs from just after "unzipper=" (9 characters) to the end of that line;
    // "unzipper=/d/C/TEMP1\n" gives "/d/C/TEMP1".
    const std::string unzipCopy = report.substr(report.find("unzipper=") + 9,
                                                report.find('\n', report.find("unzipper=")) -
                                                    report.find("unzipper=") - 9);
    // rfind from position 0 matches only at the start, so this checks the copy lay under a TEMP
    // name on C:; it must be gone once the run is over.
    EXPECT_EQ(unzipCopy.rfind(drives.root('C') + "/TEMP", 0), 0u) << unzipCopy;
    EXPECT_FALSE(hostObjectExists(unzipCopy));
    EXPECT_EQ(temporaryNamesIn(drives.root('C')), std::vector<std::string>{});
}

// One installation that must fail or end early; status is the installer's exit status, and
// installProgramRuns is compared with whether the report was written.
struct FailureCase {
    const char *name;
    const char *config;         // nullptr: an archive without TOLVANE.CFG; "+..." adds lines
    const char *scriptLines;
    const char *expectedMessage; // nullptr: no message at all
    bool installProgramRuns;
    int status;
};

class InstallationFailure : public Installation,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(InstallationFailure, EndsWithItsOneMessageAndACleanDisk)
{
    const FailureCase &failure = GetParam();
    // Without a config the archive holds only install.sh. A config starting with '+' keeps the
    // default lines and appends the rest; any other config replaces the default whole, so
    // RUNPROGRAMARGS is missing then.
    if (failure.config == nullptr)
        buildArchive(archivePath, {{"install.sh", "#!/bin/sh\n", true}});
    else
        buildProduct(failure.config[0] == '+' ? productConfig(failure.config + 1) : failure.config,
                     failure.scriptLines);

    InstallerProcess installer(command(), environment());
    EXPECT_EQ(installer.waitForExit(), failure.status);
    const std::string errors = installer.standardError();
    if (failure.expectedMessage == nullptr)
        EXPECT_EQ(errors, "");
    else
        EXPECT_TRUE(contains(errors, failure.expectedMessage)) << errors;
    // The report exists only if install.sh ran, since the script writes it before anything else.
    EXPECT_EQ(hostObjectExists(reportPath), failure.installProgramRuns);
    expectNothingLeft();
}

// Each row's name field becomes its test name. A nonzero status of the install program, 1 or 5, is
// passed on as the installer's own, while a killed install program gives 1 and a message.
INSTANTIATE_TEST_SUITE_P(
    Sequence, InstallationFailure,
    ::testing::Values(
        FailureCase{"NoConfigurationFile", nullptr, "",
                    "The command did not complete successfully:\n\nUNZIP -pC ", false, 1},
        FailureCase{"NoRunProgram", "TITLE=Product\n", "",
                    "The format of the config file TOLVANE.CFG is incorrect", false, 1},
        FailureCase{"ListingFindsNoMember", "RUNPROGRAM=install.sh\nUNZIPFILES=nothing*\n", "",
                    "The command did not complete successfully:\n\nUNZIP -lC ", false, 1},
        FailureCase{"InstallProgramMissing", "RUNPROGRAM=missing.sh\nUNZIPFILES=*\n", "",
                    "The module that contributed to the failure is: ", false, 1},
        FailureCase{"InstallProgramNotExecutable", "RUNPROGRAM=README\nUNZIPFILES=*\n", "",
                    "The module that contributed to the failure is: ", false, 1},
        FailureCase{"InstallProgramEndsWithStatusOne", "+", "exit 1\n", nullptr, true, 1},
        FailureCase{"InstallProgramEndsWithStatusFive", "+", "exit 5\n", nullptr, true, 5},
        FailureCase{"InstallProgramKilled", "+", "kill -KILL $$\n",
                    "The process terminated abnormally:\n\ninstall.sh ", true, 1},
        FailureCase{"NoProgressDisplay", "+DISPLAYWORKING=NO\n", "", nullptr, true, 0}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

TEST_F(Installation, CancelledDriveDialogEndsWithoutAMessage)
{
    buildProduct(productConfig());
    // /P brings up the drive dialog; the automation waits for its Update List text and presses
    // Cancel.
    InstallerProcess installer(
        command({"/P"}),
        environment({"OS2_AUTOMATION=" + automationScript({"wait Update List", "click Cancel"})}));
    EXPECT_EQ(installer.waitForExit(), 3) << "a cancel ends with status 3";
    EXPECT_EQ(installer.standardError(), "");
    EXPECT_FALSE(hostObjectExists(reportPath));
    expectNothingLeft();
}

TEST_F(Installation, ADamagedArchiveEndsWithStatusOne)
{
    buildProduct(productConfig());
    // The member's bytes are stored as plain text and found by it; changing one byte leaves
    // README's recorded zip checksum unmatched, so unzip fails.
    std::string archive = readHostFile(archivePath);
    const size_t member = archive.find("read me\n");
    ASSERT_NE(member, std::string::npos) << "the member is stored";
    archive[member] = 'R';
    writeHostFile(archivePath, archive);

    InstallerProcess installer(command(), environment());
    EXPECT_EQ(installer.waitForExit(), 1);
    EXPECT_TRUE(contains(installer.standardError(), "The command did not complete successfully"))
        << installer.standardError();
    EXPECT_FALSE(hostObjectExists(reportPath));
    expectNothingLeft();
}

TEST_F(Installation, CancelConfirmedDuringExtractionEndsUnzipAndRunsNoInstallProgram)
{
    // The slow unzip keeps the extraction of the 300 extra members going for seconds, long enough
    // for the automation to reach Cancel and answer the question.
    useSlowUnzip();
    buildProduct(productConfig(), "", severalMembers());
    const std::string script = automationScript(
        {"wait Extracting installation files...", "click Cancel",
         "wait Are you sure you want to cancel the installation program?", "click Yes",
         "wait The process terminated abnormally*", "click OK"});
    InstallerProcess installer(command(), environment({"OS2_AUTOMATION=" + script}));
    // The unzip ended by the cancel counts as terminated abnormally, yet the exit status is the
    // cancel's 3.
    EXPECT_EQ(installer.waitForExit(), 3) << "the user's cancel counts above the unzip's end";
    EXPECT_FALSE(hostObjectExists(reportPath)) << "no install program after a cancel";
    EXPECT_TRUE(contains(readLog(), "termination code = 3")) << installer.standardError();
    expectNothingLeft();
}

TEST_F(Installation, LogWithoutFileGoesToTheOriginalStandardOutput)
{
    buildProduct(productConfig());
    // /L with no path sends the log to standard output, which InstallerProcess captures.
    std::vector<std::string> arguments = command({"/L"});
    InstallerProcess installer(arguments, environment());
    ASSERT_EQ(installer.waitForExit(), 0) << installer.standardError();
    const std::string output = installer.standardOutput();
    EXPECT_TRUE(contains(output, "--> extracting: README")) << output;
    EXPECT_TRUE(contains(output, "Starting program install.sh ")) << output;
}

TEST_F(Installation, LogFileReplacesAnOlderLongerLog)
{
    buildProduct(productConfig());
    std::string oldLog;
    // 2000 lines make the old file far longer than the new log, so any tail left by writing over
    // it without truncating would show.
    for (int line = 0; line < 2000; line++)
        oldLog += "a line of an older run\n";
    writeHostFile(logPath, oldLog);
    InstallerProcess installer(command(), environment());
    ASSERT_EQ(installer.waitForExit(), 0);
    const std::string log = readLog();
    // The new log must start at the file's first byte.
    EXPECT_EQ(log.rfind("Length of UNZIP module = ", 0), 0u);
    EXPECT_FALSE(contains(log, "a line of an older run")) << "no tail of the old log is left";
    EXPECT_TRUE(contains(log, "removing directory C:\\TEMP"));
}

TEST_F(Installation, ASecondLogThatCannotBeOpenedMeansNoLog)
{
    // Drive Q: does not exist, so the second log's path cannot even be
    // formed; the first log is not written either: the later option wins.
    buildProduct(productConfig());
    // Appended after command()'s own /L, this later option replaces it.
    InstallerProcess installer(command({"/LQ:\\NO\\SUCH.LOG"}), environment());
    ASSERT_EQ(installer.waitForExit(), 0) << installer.standardError();
    EXPECT_TRUE(contains(readReport(), "argument=two words\n"));
    EXPECT_FALSE(hostObjectExists(logPath));
    EXPECT_EQ(installer.standardOutput(), "");
    EXPECT_EQ(installer.standardError(), "");
    expectNothingLeft();
}

// One rejected command line and the exact text expected on standard error, without its final
// newline.
struct RefusedCommandLine {
    const char *name;
    std::vector<std::string> arguments; // after /U, /Z and /L; {long} is a 300-character path
    std::string message;                // {long} as above
};

class RefusedArguments : public Installation,
                         public ::testing::WithParamInterface<RefusedCommandLine> {};

TEST_P(RefusedArguments, EndWithStatusTwoBeforeAnythingIsWritten)
{
    const RefusedCommandLine &refused = GetParam();
    buildProduct(productConfig());
    // 300 characters of 'p' plus ".zip" under the outside folder exceed the 259 characters the
    // message names.
    const std::string longPath = drives.outside(std::string(300, 'p') + ".zip");
    auto expand = [&](std::string text) {
        const size_t at = text.find("{long}");
        // Only the first {long} is replaced; 6 is the length of "{long}".
        return at == std::string::npos ? text : text.replace(at, 6, longPath);
    };
    std::vector<std::string> arguments;
    for (const std::string &argument : refused.arguments)
        arguments.push_back(expand(argument));

    // The refused arguments come after /U, /Z and /L, yet no log file may exist, so the whole
    // command line is checked before the log is opened.
    InstallerProcess installer(command(arguments), environment());
    EXPECT_EQ(installer.waitForExit(), 2);
    EXPECT_EQ(installer.standardError(), expand(refused.message) + "\n");
    EXPECT_FALSE(hostObjectExists(reportPath)) << "nothing was installed";
    EXPECT_FALSE(hostObjectExists(logPath)) << "not even the log was created";
    expectNothingLeft();
}

// Slash and dash forms, in either case, are both option syntax; the refusal names the first bad
// argument even after a good one such as /P. In the last row, the 600-character argument after --
// is too long for a program's command line.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, RefusedArguments,
    ::testing::Values(
        RefusedCommandLine{"PlainWord", {"setup"}, "setup: not an option of this installer; try --help"},
        RefusedCommandLine{"SlashAlone", {"/"}, "/: not an option of this installer; try --help"},
        RefusedCommandLine{"UnknownLetter", {"/X"}, "/X: not an option of this installer; try --help"},
        RefusedCommandLine{"UnknownDashLetter", {"-Q1"}, "-Q1: not an option of this installer; try --help"},
        RefusedCommandLine{"DashWord", {"-log"}, "-log: not an option of this installer; try --help"},
        RefusedCommandLine{"LongOption", {"--target=/x"},
                           "--target=/x: not an option of this installer; try --help"},
        RefusedCommandLine{"AfterAGoodOption", {"/P", "--list"},
                           "--list: not an option of this installer; try --help"},
        RefusedCommandLine{"ArchiveWithoutValue", {"/Z"},
                           "/Z: the option needs its value right after the letter, as in /ZFILE; try --help"},
        RefusedCommandLine{"ArchivePathTooLong", {"/Z{long}"},
                           "The path {long} is longer than the 259 characters that the installer can use"},
        RefusedCommandLine{"UnzipPathTooLong", {"-u{long}"},
                           "The path {long} is longer than the 259 characters that the installer can use"},
        RefusedCommandLine{"ArgumentsAfterTheEndTooLong", {"--", std::string(600, 'a')},
                           "The arguments after -- are longer than a program's command line can be: " +
                               std::string(600, 'a') + " does not fit"}),
    [](const ::testing::TestParamInfo<RefusedCommandLine> &info) { return std::string(info.param.name); });

TEST_F(Installation, OptionZNeverTakesItsValueFromTheNextArgument)
{
    buildProduct(productConfig());
    // The path is a separate argument here, so /Z has no value and the run is refused instead of
    // using archivePath.
    InstallerProcess installer({installerProgram(), "/U" + unzipPath, "/Z", archivePath},
                               environment());
    EXPECT_EQ(installer.waitForExit(), 2);
    EXPECT_TRUE(contains(installer.standardError(), "/Z: the option needs its value"))
        << installer.standardError();
    EXPECT_FALSE(hostObjectExists(reportPath));
}

TEST_F(Installation, ArgumentsAfterTheEndOfOptionsReachTheInstallProgramWhole)
{
    buildProduct(productConfig());
    // Blanks, tabs, quotes, backslashes before quotes and at the end, an empty string, and the
    // option-like /P and -- must each arrive unchanged as one argument.
    const std::vector<std::string> extra = {"plain",        "with blank",   "tab\there",
                                            "quote\"inside", "\"",           "back\\slash",
                                            "trailing\\",   "\\\"mixed\\\"", "two\\\\ \\\\",
                                            "",             "/P",           "--"};
    std::vector<std::string> arguments = {"--"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    InstallerProcess installer(command(arguments), environment());
    ASSERT_EQ(installer.waitForExit(), 0) << installer.standardError();

    std::string expected = "argument=two words\n";
    for (const std::string &argument : extra)
        expected += "argument=" + argument + "\n";
    const std::string report = readReport();
    const size_t first = report.find("argument=");
    ASSERT_NE(first, std::string::npos) << report;
    // The slice runs from the first "argument=" through the newline before the first "file=" line;
    // the +1 keeps that newline. reportPath was $1 and was shifted away, so it is not listed.
    EXPECT_EQ(report.substr(first, report.find("\nfile=", first) + 1 - first), expected)
        << "RUNPROGRAMARGS first, then each argument after -- as it was given";
}

TEST_F(Installation, OptionLettersAndValuesIgnoreCaseAndRelativeArchivesAreMadeAbsolute)
{
    buildProduct(productConfig());
    // The bare file name of the archive, after its last '/'.
    const std::string relative = archivePath.substr(archivePath.rfind('/') + 1);
    // A lowercase dash option, the usual slash form and the bare name must each report the full
    // archivePath.
    for (const std::string &option : {"-z" + archivePath, "/Z" + archivePath, "/Z" + relative}) {
        InstallerProcess installer({installerProgram(), "-u" + unzipPath, option}, environment());
        ASSERT_EQ(installer.waitForExit(), 0) << option << ": " << installer.standardError();
        EXPECT_TRUE(contains(readReport(), "zipfile=" + archivePath + "\n")) << option;
    }
}

// Another product's file beside ours, named as ours but in capitals, as
// another user may plant it in a shared folder.
enum class GivenPath { ownFile, optionZ, optionU };

// Which path the installer is given: its own file through OS2_PROGRAM_IMAGE, or the paths of
// options Z and U.
struct UpperCaseTwinCase {
    const char *behaviour;
    GivenPath given;
};

// gtest prints each case by its behaviour text through this overload.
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
    // The twin unzip program is an executable script that writes to standard error and exits 9, so
    // running it would show in the status and error output.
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
    // Both option cases start the same command; they differ only in the checks below, where the
    // unzipper line is compared for them.
    case GivenPath::optionZ:
    case GivenPath::optionU:
        arguments = command();
        break;
    }
    InstallerProcess installer(arguments, environment(extraEnvironment));
    ASSERT_EQ(installer.waitForExit(), 0);

    EXPECT_EQ(installer.standardError(), "") << "our own product installs";
    const std::string report = readReport();
    // Run as its own file, the installer reports setupPath as the zip file; otherwise it reports
    // archivePath.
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
    // A value after the letter, as in /pyes, does not stop the drive dialog; each run must end
    // with the cancel's status 3.
    for (const char *option : {"/P", "/pyes"}) {
        InstallerProcess installer(
            command({option}),
            environment({"OS2_AUTOMATION=" + automationScript({"wait Update List", "click Cancel"})}));
        EXPECT_EQ(installer.waitForExit(), 3) << option;
        EXPECT_FALSE(hostObjectExists(reportPath)) << option;
    }
}

} // namespace
} // namespace tolvane::test
