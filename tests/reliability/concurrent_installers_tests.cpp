// Installers started together on one drive, from the same self-extracting
// file and at the same millisecond: each draws its own temporary names, so
// every one of them installs, and none leaves anything behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>

#include "sequence/installation_fixture.h"

namespace tolvane::test {
namespace {

constexpr int kInstallers = 8;

TEST_F(Installation, EightInstallersStartedTogetherOnOneDriveAllSucceedAndLeaveNothing)
{
    const std::string workingDirectories = drives.outside("working-directories.txt");
    // Each install program notes its working directory and stays a moment,
    // so that the working directories exist side by side.
    buildProduct(productConfig(), "pwd >>\"" + workingDirectories + "\"\nsleep 1\n");
    const std::string setupPath = drives.outside("setup.exe");
    writeSetupFile(setupPath);

    std::vector<std::unique_ptr<InstallerProcess>> installers;
    for (int i = 0; i < kInstallers; ++i)
        installers.push_back(std::make_unique<InstallerProcess>(
            std::vector<std::string>{installerProgram(), "/L" + drives.outside("log" + std::to_string(i))},
            environment({"OS2_PROGRAM_IMAGE=" + setupPath, "OS2_FROZEN_MS_COUNT=777"})));
    for (int i = 0; i < kInstallers; ++i) {
        SCOPED_TRACE("installer " + std::to_string(i));
        EXPECT_EQ(installers[i]->waitForExit(), 0);
        EXPECT_EQ(installers[i]->standardError(), "") << "no message";
        const std::string log = readHostFile(drives.outside("log" + std::to_string(i)));
        EXPECT_NE(log.find("Temporary file C:\\TEMP"), std::string::npos) << "the unzip copy went on C:\n" << log;
    }

    std::istringstream lines(readHostFile(workingDirectories));
    std::set<std::string> distinct;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.rfind(drives.root('C') + "/TEMP", 0), 0u) << line;
        distinct.insert(line);
    }
    EXPECT_EQ(distinct.size(), size_t{kInstallers}) << "every installer ran its install program in a directory of its own";
    expectNothingLeft();
    EXPECT_EQ(temporaryNamesIn(std::filesystem::current_path().string()), std::vector<std::string>{})
        << "nothing in the current folder";
}

} // namespace
} // namespace tolvane::test
