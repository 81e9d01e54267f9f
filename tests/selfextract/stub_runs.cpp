/*
 * Runs a packed file's shell stub to its end under one of the shells and returns its status,
 * standard output and standard error. The command puts the shell's own words first, then
 * setupPath, then the caller's arguments. The environment is the fixture's, plus a PATH that holds
 * only BusyBox applet links for the applets-only shell.
 */
#include "selfextract/stub_runs.h"

#include <filesystem>

#include "support/installer_process.h"
#include "support/unzip_fixtures.h"

namespace tolvane::test {

void PrintTo(const StubShell &shell, std::ostream *out)
{
    *out << shell.name;
}

StubRun SetupFileStub::run(const StubShell &shell, const std::vector<std::string> &arguments)
{
    InstallerProcess process(commandLine(shell, arguments), environmentFor(shell));
    const int status = process.waitForExit();
    return {status, process.standardOutput(), process.standardError()};
}

std::vector<std::string> SetupFileStub::commandLine(const StubShell &shell,
                                                    const std::vector<std::string> &arguments) const
{
    std::vector<std::string> command = shell.command;
    command.push_back(setupPath);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

std::vector<std::string> SetupFileStub::environmentFor(const StubShell &shell)
{
    std::vector<std::string> entries = environment();
    if (shell.busyboxAppletsOnly) {
        const std::string applets = drives.outside("applets");
        // The directory's existence shows that the links are already in place, so they are made
        // once and later calls in the same test reuse them.
        if (!std::filesystem::exists(applets)) {
            makeHostDirectories(applets);
            EXPECT_EQ(runHostProgram({"/bin/busybox", "--install", "-s", applets}), 0);
            // With no cksum among the applets, the stub has to use crc32, which is what this shell
            // is there to exercise.
            EXPECT_FALSE(std::filesystem::exists(applets + "/cksum")) << "the case needs a BusyBox without cksum";
        }
        entries.push_back("PATH=" + applets);
    }
    return entries;
}

void SetupFileStub::expectInstallProgramNotRun() const
{
    EXPECT_FALSE(hostObjectExists(reportPath)) << "the install program ran";
}

void StubUnderShell::SetUp()
{
    if (!programExists(GetParam().command.front()))
        GTEST_SKIP() << GetParam().command.front() << " is not installed";
}

} // namespace tolvane::test
