// An installation as a user runs it: a product archive, the real Info-ZIP
// UnZip dressed as an OS/2 module, simulated drives C: and D:, and the real
// installer started as a process with options U, Z and L.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/installer_process.h"
#include "support/simulated_drives.h"
#include "support/unzip_fixtures.h"

namespace tolvane::test {

// Three hundred small members.
std::vector<ArchiveMember> severalMembers();

// Install-program lines that put its process id into markerPath whole (a
// test reads the file as soon as it is there) and then wait.
extern const char *const kMarkAndWait;

class Installation : public ::testing::Test {
protected:
    Installation();
    // With a drive table of its own in place of plain drives C: and D:.
    explicit Installation(const std::vector<SimulatedDrive> &driveTable);

    // A product whose install program writes what it was given (working
    // directory, arguments, the two variables) into reportPath(), then runs
    // the extra shell lines.
    void buildProduct(const std::string &config, const std::string &extraScriptLines = "",
                      const std::vector<ArchiveMember> &extraMembers = {});
    std::string productConfig(const std::string &extraLines = "") const;
    // The installer, the unzip program and the product's archive end to end
    // in one self-extracting file.
    void writeSetupFile(const std::string &setupPath) const;

    // The installer with /U, /Z and /L, the drives, headless, and the extra
    // arguments and environment entries.
    std::vector<std::string> command(const std::vector<std::string> &extraArguments = {}) const;
    std::vector<std::string> environment(const std::vector<std::string> &extra = {}) const;

    // Replaces the unzip program with a slow one: the real UnZip whose
    // extraction output lines come out 10 ms apart, so that extracting a few
    // hundred members lasts seconds unless it is ended.
    void useSlowUnzip();

    // An automation script for the installer, written next to the drives.
    std::string automationScript(const std::vector<std::string> &steps) const;

    // Asserts that no temporary file or directory of the installer is left
    // on any drive.
    void expectNothingLeft() const;
    // The installer's temporary names on C: and D:, as "C:\\TEMPxxxx.xxx".
    std::vector<std::string> temporaryNamesOnTheDrives() const;

    std::string readReport() const;
    std::string readLog() const;

    SimulatedDrives drives;
    std::string archivePath;
    std::string unzipPath;
    std::string reportPath;
    std::string logPath;
    std::string markerPath; // touched by the install program when asked
};

} // namespace tolvane::test
