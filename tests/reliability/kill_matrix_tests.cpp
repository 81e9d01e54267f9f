// The kill matrix: SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGKILL delivered
// to a running self-extracting installation at every point where it can be
// held.
//
// After any signal but SIGKILL the installer ends every program it started
// (the unzip program and the install program, each with everything it
// started, also a descendant that left the process group), removes its
// temporary files and ends with status 255: nothing of ours is left on any
// drive, among the layer's private program copies, or running. A second
// signal while the files are being removed waits for the removal.
//
// SIGKILL cannot be caught, so a killed installer cleans nothing up: what
// it had put on disk by then (the unzip program's copy, the working
// directory) stays, and that is accepted; nothing new appears, and no
// unzip program outlives it for long, because nobody reads its output any
// more and its next write ends it. The install program belongs to the
// package: it runs on in the working directory, which stays, to its own
// end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <memory>
#include <optional>
#include <sys/stat.h>

#include "installer_pauses.h"
#include "process_census.h"
#include "sequence/installation_fixture.h"

namespace tolvane::test {
namespace {

enum class Point {
    ReadingItsOwnFile,        // before the unzip program is copied
    PrintingTheConfiguration, // the first unzip run
    ListingTheArchive,        // the second
    ChoosingTheDrive,         // the drive selection dialog, option /P
    Extracting,               // the third unzip run, with the progress dialog
    AskingWhetherToCancel,    // the progress dialog's question, which holds the extraction
    RunningTheInstallProgram,
    RemovingTemporaryFiles,   // in the middle of removing the working directory
};

const char *nameOf(Point point)
{
    switch (point) {
    case Point::ReadingItsOwnFile: return "ReadingItsOwnFile";
    case Point::PrintingTheConfiguration: return "PrintingTheConfiguration";
    case Point::ListingTheArchive: return "ListingTheArchive";
    case Point::ChoosingTheDrive: return "ChoosingTheDrive";
    case Point::Extracting: return "Extracting";
    case Point::AskingWhetherToCancel: return "AskingWhetherToCancel";
    case Point::RunningTheInstallProgram: return "RunningTheInstallProgram";
    case Point::RemovingTemporaryFiles: return "RemovingTemporaryFiles";
    }
    return "";
}

const char *nameOfSignal(int signalNumber)
{
    switch (signalNumber) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    case SIGKILL: return "SIGKILL";
    }
    return "";
}

// The install program starts a process that leaves its process group and
// session, as a daemon does, and writes its id whole into descendantPath.
std::string startingADescendantThatLeavesTheGroup(const std::string &descendantPath)
{
    return "setsid sleep 300 >/dev/null 2>&1 &\n"
           "echo $! > '" + descendantPath + ".new' && mv '" + descendantPath + ".new' '" + descendantPath + "'\n";
}

struct KillCase {
    Point point;
    int signalNumber;
};

void PrintTo(const KillCase &kill, std::ostream *out)
{
    *out << nameOf(kill.point) << " with " << nameOfSignal(kill.signalNumber);
}

// How many temporary names of ours the drives' roots hold at each point:
// the unzip program's copy from the printing on, the working directory
// from the extraction on; the removal deletes the copy first.
size_t temporaryNamesAt(Point point)
{
    switch (point) {
    case Point::ReadingItsOwnFile:
        return 0;
    case Point::PrintingTheConfiguration:
    case Point::ListingTheArchive:
    case Point::ChoosingTheDrive:
    case Point::RemovingTemporaryFiles:
        return 1;
    case Point::Extracting:
    case Point::AskingWhetherToCancel:
    case Point::RunningTheInstallProgram:
        return 2;
    }
    return 0;
}

// Long member names make the removal's log long enough to fill the held
// log's pipe several times over.
std::vector<ArchiveMember> manyLongNamedMembers()
{
    std::vector<ArchiveMember> members;
    for (int i = 0; i < 400; i++)
        members.push_back({"many/a-member-with-a-long-name-that-fills-the-log-" + std::to_string(i) + ".txt", "x\n"});
    return members;
}

const dress::DressedModule &dressedInstaller()
{
    static const dress::DressedModule installer =
        dress::dressProgramFile(installerProgram(), {"TOLVANE", dress::ModuleForm::LxNonResidentNames, ""});
    return installer;
}

class KillMatrix : public Installation, public ::testing::WithParamInterface<KillCase> {
protected:
    KillMatrix()
        : setupPath(drives.outside("setup.exe")), privateCopies(drives.outside("host-tmp")),
          unzipMarker(drives.outside("unzip-running")), pointReached(drives.outside("point-reached.png")),
          descendantMarker(drives.outside("descendant-pid")),
          tag("TOLVANE_KILL_MATRIX=" + drives.outside(""))
    {
        makeHostDirectories(privateCopies);
    }

    // Whatever a failed case left running goes with it.
    ~KillMatrix() override
    {
        installer.reset();
        for (pid_t pid : processesTagged(tag))
            ::kill(pid, SIGKILL);
    }

    // Starts an installation that will stand still at the point.
    void startToStandAt(Point point)
    {
        const std::string holdingScript = drives.outside("holding-unzip.sh");
        dress::DressedModule unzip = dressedUnzip(dress::ModuleForm::LxNonResidentNames);
        std::string imagePath = setupPath;
        std::vector<std::string> arguments = {installerProgram(), "/L" + logPath};
        std::vector<std::string> automation;
        std::string extraScriptLines;
        std::vector<ArchiveMember> members;

        switch (point) {
        case Point::ReadingItsOwnFile:
            imagePath = drives.outside("silent-setup.exe");
            silentImage.emplace(imagePath);
            break;
        case Point::PrintingTheConfiguration:
            unzip = holdingUnzip(holdingScript, "-pC", unzipMarker);
            break;
        case Point::ListingTheArchive:
            unzip = holdingUnzip(holdingScript, "-lC", unzipMarker);
            break;
        case Point::ChoosingTheDrive:
            arguments.push_back("/P");
            automation = {"wait Update List", "screenshot " + pointReached};
            break;
        case Point::Extracting:
            unzip = holdingUnzip(holdingScript, "-oC", unzipMarker);
            members = severalMembers();
            break;
        case Point::AskingWhetherToCancel:
            unzip = holdingUnzip(holdingScript, "-oC", unzipMarker);
            members = severalMembers();
            // The screenshots let each window settle before it is clicked.
            automation = {"wait Extracting installation files...",
                          "screenshot " + drives.outside("progress.png"), "click Cancel",
                          "wait Are you sure*", "screenshot " + pointReached};
            break;
        case Point::RunningTheInstallProgram:
            extraScriptLines = startingADescendantThatLeavesTheGroup(descendantMarker) + kMarkAndWait;
            break;
        case Point::RemovingTemporaryFiles:
            heldLog.emplace(logPath, "deleting file ");
            members = manyLongNamedMembers();
            break;
        }

        buildProduct(productConfig(), extraScriptLines, members);
        writeSelfExtractingFile(setupPath, dressedInstaller(), unzip.bytes, archivePath);
        std::vector<std::string> entries = {"OS2_PROGRAM_IMAGE=" + imagePath, "TMPDIR=" + privateCopies, tag};
        if (!automation.empty())
            entries.push_back("OS2_AUTOMATION=" + automationScript(automation));
        installer = std::make_unique<InstallerProcess>(arguments, environment(entries));
    }

    // Waits until the installation stands at the point.
    bool standsAt(Point point)
    {
        switch (point) {
        case Point::ReadingItsOwnFile:
            return silentImage->waitUntilOpened();
        case Point::PrintingTheConfiguration:
        case Point::ListingTheArchive:
        case Point::Extracting:
            return waitForHostObject(unzipMarker);
        case Point::ChoosingTheDrive:
        case Point::AskingWhetherToCancel:
            return waitForHostObject(pointReached);
        case Point::RunningTheInstallProgram:
            return waitForHostObject(markerPath);
        case Point::RemovingTemporaryFiles:
            return heldLog->waitUntilHeld();
        }
        return false;
    }

    std::vector<std::string> privateCopiesLeft() const
    {
        std::vector<std::string> left;
        for (const auto &entry : std::filesystem::directory_iterator(privateCopies))
            left.push_back(entry.path().filename());
        return left;
    }

    static pid_t pidIn(const std::string &path)
    {
        return hostObjectExists(path) ? static_cast<pid_t>(std::atol(readHostFile(path).c_str())) : 0;
    }

    const std::string setupPath;
    const std::string privateCopies; // the layer's TMPDIR
    const std::string unzipMarker;
    const std::string pointReached;
    const std::string descendantMarker;
    const std::string tag;
    // Declared before the installer, so that they go after it has ended.
    std::optional<SilentImage> silentImage;
    std::optional<HeldLog> heldLog;
    std::unique_ptr<InstallerProcess> installer;
};

TEST_P(KillMatrix, EndsWithNothingOfOursLeftExceptWhatASigkillCannotRemove)
{
    const KillCase &kill = GetParam();
    startToStandAt(kill.point);
    ASSERT_TRUE(standsAt(kill.point)) << installer->standardError();
    const std::vector<std::string> madeSoFar = temporaryNamesOnTheDrives();
    ASSERT_EQ(madeSoFar.size(), temporaryNamesAt(kill.point)) << "the installation stands where it should";

    installer->sendSignal(kill.signalNumber);
    if (heldLog) {
        if (kill.signalNumber != SIGKILL) {
            // The first signal has been taken by now; a second one used to
            // meet the default action and end the process half way.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            installer->sendSignal(kill.signalNumber);
        }
        heldLog->release();
    }
    const int status = installer->waitForExit();

    if (kill.signalNumber == SIGKILL) {
        EXPECT_EQ(status, 128 + SIGKILL);
        EXPECT_EQ(temporaryNamesOnTheDrives(), madeSoFar)
            << "a killed installer leaves what it had made, and makes nothing more";
        const pid_t installProgram = pidIn(markerPath);
        const pid_t descendant = pidIn(descendantMarker);
        std::vector<pid_t> installProgramAndDescendant;
        for (pid_t pid : {installProgram, descendant})
            if (pid != 0)
                installProgramAndDescendant.push_back(pid);
        EXPECT_EQ(processesStillTagged(tag, installProgramAndDescendant), std::vector<pid_t>{})
            << "no unzip program outlives the killed installer";
        if (installProgram != 0) {
            std::vector<pid_t> running = processesTagged(tag);
            std::sort(running.begin(), running.end());
            std::sort(installProgramAndDescendant.begin(), installProgramAndDescendant.end());
            EXPECT_EQ(running, installProgramAndDescendant)
                << "the install program and what it started run on to their own end";
            for (pid_t pid : installProgramAndDescendant)
                ::kill(pid, SIGKILL);
        }
    } else {
        EXPECT_EQ(status, 255) << installer->standardError();
        EXPECT_EQ(temporaryNamesOnTheDrives(), std::vector<std::string>{}) << installer->standardError();
        EXPECT_EQ(privateCopiesLeft(), std::vector<std::string>{});
        EXPECT_EQ(processesStillTagged(tag), std::vector<pid_t>{})
            << "every program we started has ended, and everything those started";
    }
    if (kill.point < Point::RunningTheInstallProgram) {
        EXPECT_FALSE(hostObjectExists(reportPath)) << "no install program starts after the signal";
    }
}

std::vector<KillCase> everyPointWithEverySignal()
{
    std::vector<KillCase> cases;
    for (Point point : {Point::ReadingItsOwnFile, Point::PrintingTheConfiguration, Point::ListingTheArchive,
                        Point::ChoosingTheDrive, Point::Extracting, Point::AskingWhetherToCancel,
                        Point::RunningTheInstallProgram, Point::RemovingTemporaryFiles})
        for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGKILL})
            cases.push_back({point, signalNumber});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryStep, KillMatrix, ::testing::ValuesIn(everyPointWithEverySignal()),
                         [](const ::testing::TestParamInfo<KillCase> &info) {
                             return std::string(nameOf(info.param.point)) + "_" +
                                    nameOfSignal(info.param.signalNumber);
                         });

} // namespace
} // namespace tolvane::test
