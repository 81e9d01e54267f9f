/*
 * Builds one end-to-end installation run: an archive whose install script records what it was
 * given, an unzip module for the installer, and the command line and environment that start the
 * installer. The constructor derives every path from the simulated drives and writes the dressed
 * unzip program, so each test has one at unzipPath from the start. A test then builds the product,
 * optionally writes a setup file, swaps in the slow unzip or writes an automation script, and
 * starts an InstallerProcess from command() and environment(). readReport, readLog and
 * expectNothingLeft then check the outcome.
 */
#include "installation_fixture.h"

#include <cstdlib>

namespace tolvane::test {

// The marker is written under a .part name and then renamed, so a test waiting for MARKER never
// reads it half written. exec keeps the shell's process id for the sleep, so the id in the file is
// the process a test later ends with SIGKILL.
const char *const kMarkAndWait = "echo $$ >\"$MARKER.part\" && mv \"$MARKER.part\" \"$MARKER\"\nexec sleep 30\n";

// Both drives lie on the disk the tests run on; their free space is set, so
// that C: has the most room whatever else writes to that disk meanwhile.
Installation::Installation() : Installation({{'C', "free=2147483648"}, {'D', "free=1073741824"}}) {}

// The paths are taken from drives in this initializer list, which works only because drives is
// declared before them in the class; members are built in declaration order.
Installation::Installation(const std::vector<SimulatedDrive> &driveTable)
    : drives(driveTable),
      archivePath(drives.outside("product.zip")),
      unzipPath(drives.outside("unzip.exe")),
      reportPath(drives.outside("report.txt")),
      logPath(drives.outside("install.log")),
      markerPath(drives.outside("install-program-running"))
{
    // useSlowUnzip later overwrites this same file.
    dress::writeModuleFile(unzipPath, dressedUnzip(dress::ModuleForm::LxNonResidentNames));
}

void Installation::writeSetupFile(const std::string &setupPath) const
{
    dress::DressedModule installer = dress::dressProgramFile(
        installerProgram(), {"TOLVANE", dress::ModuleForm::LxNonResidentNames, ""});
    // The product's archive goes into the setup file from archivePath, so the product must be
    // built before this call.
    writeSelfExtractingFile(setupPath, installer, dressedUnzip(dress::ModuleForm::LxNonResidentNames).bytes,
                            archivePath);
}

std::string Installation::productConfig(const std::string &extraLines) const
{
    // The script takes reportPath as $1 and shifts it away, so only "two words" is reported as an
    // argument, and its quotes keep it one argument. The extra lines follow UNZIPFILES, as in
    // "DISPLAYWORKING=NO\n".
    return "RUNPROGRAM=install.sh\n"
           "RUNPROGRAMARGS=" + reportPath + " \"two words\"\n"
           "UNZIPFILES=*\n" + extraLines;
}

void Installation::buildProduct(const std::string &config, const std::string &extraScriptLines,
                                const std::vector<ArchiveMember> &extraMembers)
{
    // The report is closed before the extra lines run, so it exists even when those lines exit
    // with 1 or kill the shell.
    const std::string script =
        "#!/bin/sh\n"
        "report=$1\n"
        "shift\n"
        "{\n"
        "  echo \"cwd=$(pwd)\"\n"
        "  echo \"zipfile=$TOLVANEZIPFILE\"\n"
        "  echo \"unzipper=$TOLVANEUNZIPPER\"\n"
        "  [ -f \"$TOLVANEUNZIPPER\" ] && echo \"unzipper exists\"\n"
        "  for argument in \"$@\"; do printf 'argument=%s\\n' \"$argument\"; done\n"
        "  ls -A | sort | sed 's/^/file=/'\n"
        "} >\"$report\"\n" +
        extraScriptLines;
    std::vector<ArchiveMember> members = {
        {"TOLVANE.CFG", config},
        {"install.sh", script, true},
        {"README", "read me\n"},
        {"data/file one.txt", "one\n"},
    };
    members.insert(members.end(), extraMembers.begin(), extraMembers.end());
    buildArchive(archivePath, members);
}

std::vector<ArchiveMember> severalMembers()
{
    std::vector<ArchiveMember> members;
    for (int i = 0; i < 300; i++)
        members.push_back({"many/member-" + std::to_string(i) + ".txt", "x\n"});
    return members;
}

void Installation::useSlowUnzip()
{
    // Only calls whose first argument starts with -o, the extraction, are slowed; listing and
    // piping go straight to /usr/bin/unzip. pipefail keeps unzip's own exit status through the
    // read loop, which would otherwise hide a failure.
    const std::string script = drives.outside("slow-unzip.sh");
    writeHostFile(script, "#!/bin/bash\n"
                          "case $1 in -o*) ;; *) exec /usr/bin/unzip \"$@\" ;; esac\n"
                          "set -o pipefail\n"
                          "/usr/bin/unzip \"$@\" 2>&1 | while IFS= read -r line; do\n"
                          "  printf '%s\\n' \"$line\"\n"
                          "  sleep 0.01\n"
                          "done\n");
    dress::writeModuleFile(unzipPath, dress::dress(readHostBytes(script),
                                                   {"UNZIP", dress::ModuleForm::LxNonResidentNames, ""}));
}

std::vector<std::string> Installation::command(const std::vector<std::string> &extraArguments) const
{
    std::vector<std::string> arguments = {installerProgram(), "/U" + unzipPath, "/Z" + archivePath,
                                          "/L" + logPath};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    return arguments;
}

std::vector<std::string> Installation::environment(const std::vector<std::string> &extra) const
{
    // OS2_DRIVES is passed through from the test process, so it must be set there.
    std::vector<std::string> entries = {std::string("OS2_DRIVES=") + std::getenv("OS2_DRIVES"),
                                        "OS2_DISPLAY=headless", "OS2_AUTOMATION_TIMEOUT=20",
                                        "MARKER=" + markerPath};
    entries.insert(entries.end(), extra.begin(), extra.end());
    return entries;
}

std::string Installation::automationScript(const std::vector<std::string> &steps) const
{
    std::string text;
    for (const std::string &step : steps)
        text += step + "\n";
    // Each call rewrites the same automation.txt, so only the latest steps are kept.
    const std::string path = drives.outside("automation.txt");
    writeHostFile(path, text);
    return path;
}

std::vector<std::string> Installation::temporaryNamesOnTheDrives() const
{
    std::vector<std::string> names;
    for (char letter : {'C', 'D'})
        for (const std::string &name : temporaryNamesIn(drives.root(letter)))
            names.push_back(std::string(1, letter) + ":\\" + name);
    return names;
}

void Installation::expectNothingLeft() const
{
    for (char letter : {'C', 'D'})
        EXPECT_EQ(temporaryNamesIn(drives.root(letter)), std::vector<std::string>{})
            << "on drive " << letter << ":";
    // The installer may remove only its own copies, never the unzip program it was given.
    EXPECT_TRUE(hostObjectExists(unzipPath)) << "the given unzip program stays in place";
}

std::string Installation::readReport() const
{
    return readHostFile(reportPath);
}

std::string Installation::readLog() const
{
    return readHostFile(logPath);
}

} // namespace tolvane::test
