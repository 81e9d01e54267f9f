// Progress tracking against real extraction output: the real Info-ZIP UnZip
// (dressed) and the stand-in for the second unzip kind extract real archives
// onto a simulated drive, while a window on its own thread stands where the
// main object window and the progress dialog stand. Slow child programs give
// time for the cancel protocol.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/globals.h"
#include "resource_ids.h"
#include "support/captured_log.h"
#include "support/host_drive_path.h"
#include "support/message_box_capture.h"
#include "support/progress_window.h"
#include "support/host_files.h"
#include "support/shell_scripts.h"
#include "support/simulated_drives.h"
#include "support/substitution_window.h"
#include "support/unzip_fixtures.h"
#include "tolvane/child_runner.h"
#include "tolvane/progress_tracking.h"
#include "tolvane/unzip_commands.h"

namespace tolvane::test {
namespace {

using namespace std::chrono_literals;
using Updates = std::vector<ProgressUpdate>;

// Sizes chosen so that the percentages come out whole: 10% and 40% before
// the second and the third member.
const std::vector<ArchiveMember> productMembers = {
    {"a.dat", std::string(100, 'a')},
    {"b.txt", std::string(300, 'b')},
    {"sub/c.bin", std::string(600, 'c')},
};

class ProgressTrackingTest : public ::testing::Test {
protected:
    // Drive number 23 ('W' - 'A' + 1) makes W: the default disk, so the extract command's relative
    // member paths land under the simulated drive's root.
    ProgressTrackingTest()
    {
        // The extraction writes into the current directory: the root of W:.
        DosSetDefaultDisk('W' - 'A' + 1);
        DosSetCurrentDir("W:\\");
    }

    // The module is written outside the simulated drive so that it cannot appear among the
    // extracted files. Its drive path is what InvokeSubProgram starts.
    std::string dressed(const dress::DressedModule &module, const std::string &name)
    {
        dress::writeModuleFile(drives.outside(name), module);
        return drivePathOf(drives.outside(name));
    }

    // Lists the archive and extracts it as the installation sequence does.
    int listAndExtract(const std::vector<ArchiveMember> &members, int kind,
                       const std::string &listSelection, const std::string &extractSelection,
                       ProgressWindow &window, int displayProgress = 1)
    {
        // Every call builds its own archive from the given members, so a test can choose members
        // whose sizes give round percentages.
        buildArchive(drives.outside("package.zip"), members);
        const std::string archive = drivePathOf(drives.outside("package.zip"));
        const std::string unzip =
            kind == UNZIP_KIND_INFOZIP
                ? dressed(dressedUnzip(dress::ModuleForm::LxNonResidentNames), "unzip.exe")
                : dressed(dressedPkunzip(), "pkunzip.exe");
        // The module name is kept in a member because the failure box starts with it, as in "UNZIP
        // <extractCommand>".
        moduleName = kind == UNZIP_KIND_INFOZIP ? "UNZIP" : "PKUNZIP";

        PACKAGEINFO package = {0.0, nullptr};
        // targetbuf is reused for both commands. The listing must finish before it is overwritten
        // with the extract command.
        FormatUnzipCommand(targetbuf, sizeof targetbuf, kind, UNZIP_LIST, archive.c_str(),
                           listSelection.c_str());
        // A failed listing returns -1, which no test expects, so that a listing failure cannot
        // pass as the 0 or 1 of an extraction.
        if (!InvokeSubProgram(substitution.handle(), unzip.c_str(), moduleName.c_str(), targetbuf,
                              UnzipEnvironment(), 1, ReadPackageSize, &package))
            return -1;
        FormatUnzipCommand(targetbuf, sizeof targetbuf, kind, UNZIP_EXTRACT, archive.c_str(),
                           extractSelection.c_str());
        // The extract command is copied out because the failure test compares the box text against
        // it after targetbuf may have changed.
        extractCommand = targetbuf;
        // The extraction follows the entries and total that the listing just produced.
        // displayProgress 0 asks for no dialog.
        PROGRESSINFO progress = {package.pFiles, package.totalBytes, window.handle(),
                                 displayProgress};
        const int result =
            InvokeSubProgram(substitution.handle(), unzip.c_str(), moduleName.c_str(), targetbuf,
                             UnzipEnvironment(), 1, ReadUnzipProgress, &progress);
        // The window runs on its own thread, so it is flushed before the tests read what it
        // recorded.
        window.flush();
        return result;
    }

    // A single simulated drive W, backed by a host directory.
    SimulatedDrives drives{std::vector<SimulatedDrive>{{'W', ""}}};
    SubstitutionWindow substitution{"Progress test"};
    CapturedLog log;
    MessageBoxCapture boxes;
    std::string moduleName;
    std::string extractCommand;
};

TEST_F(ProgressTrackingTest, EachMemberIsReportedWithTheShareOfTheBytesBeforeIt)
{
    ProgressWindow window;
    EXPECT_EQ(listAndExtract(productMembers, UNZIP_KIND_INFOZIP, "*.*", "*.*", window), 1);
    // Exactly one dialog, the progress dialog, is requested for the run.
    EXPECT_EQ(window.createRequests(), std::vector<ULONG>{IDD_PROGRESS});
    // Each member is reported with the share of listed bytes before it: 0/1000 = 0, 100/1000 = 10
    // and 400/1000 = 40. After the output ends, a final 100 with no name is reported.
    EXPECT_EQ(window.updates(),
              (Updates{{0, "a.dat"}, {10, "b.txt"}, {40, "sub/c.bin"}, {100, std::nullopt}}));
    EXPECT_EQ(window.destroyRequests(), std::vector<HWND>{window.handle()})
        << "the dialog that was created is to be destroyed";
    EXPECT_EQ(readHostFile(drives.hostPath('W', "sub/c.bin")), std::string(600, 'c'))
        << "the members are extracted below the current directory, with their paths";
    EXPECT_EQ(boxes.shown("Progress test"), "");
}

TEST_F(ProgressTrackingTest, TheSecondUnzipKindIsFollowedByTheSameRules)
{
    ProgressWindow window;
    EXPECT_EQ(listAndExtract(productMembers, UNZIP_KIND_PKUNZIP, "*.*", "*.*", window), 1);
    EXPECT_EQ(window.updates(),
              (Updates{{0, "a.dat"}, {10, "b.txt"}, {40, "sub/c.bin"}, {100, std::nullopt}}));
    EXPECT_TRUE(hostObjectExists(drives.hostPath('W', "sub/c.bin")));
}

TEST_F(ProgressTrackingTest, WithATotalOfNoBytesEveryUpdateIsZeroUntilTheFinalHundred)
{
    ProgressWindow window;
    EXPECT_EQ(
        listAndExtract({{"a.dat", ""}, {"b.dat", ""}}, UNZIP_KIND_INFOZIP, "*.*", "*.*", window),
        1);
    // With a listed total of 0, every share stays 0, but the bar is still closed with 100.
    EXPECT_EQ(window.updates(), (Updates{{0, "a.dat"}, {0, "b.dat"}, {100, std::nullopt}}));
}

TEST_F(ProgressTrackingTest, AMemberTheOutputNeverNamesHoldsTheProgressUntilTheEnd)
{
    ProgressWindow window;
    // b.txt is listed but not extracted. Because members are expected in listed order, the update
    // for a.dat is the last one before 100, and the line for sub/c.bin yields no update even
    // though the file is written.
    EXPECT_EQ(listAndExtract(productMembers, UNZIP_KIND_INFOZIP, "*.*", "a.dat sub/c.bin", window),
              1);
    EXPECT_EQ(window.updates(), (Updates{{0, "a.dat"}, {100, std::nullopt}}));
    EXPECT_TRUE(hostObjectExists(drives.hostPath('W', "sub/c.bin")));
}

TEST_F(ProgressTrackingTest, WithoutProgressDisplayNoDialogIsRequested)
{
    ProgressWindow window;
    // displayProgress 0 suppresses every window request, yet the members are still extracted.
    EXPECT_EQ(listAndExtract(productMembers, UNZIP_KIND_INFOZIP, "*.*", "*.*", window, 0), 1);
    EXPECT_TRUE(window.createRequests().empty());
    EXPECT_TRUE(window.updates().empty());
    EXPECT_TRUE(window.destroyRequests().empty());
    EXPECT_TRUE(hostObjectExists(drives.hostPath('W', "b.txt")));
}

TEST_F(ProgressTrackingTest, ADialogThatCannotBeCreatedLeavesTheExtractionToRunUnseen)
{
    // The window refuses to create the dialog. The run must still extract, send no updates, and
    // request the destruction of handle 0.
    ProgressWindow window(ProgressWindow::Dialog::NotCreated);
    EXPECT_EQ(listAndExtract(productMembers, UNZIP_KIND_INFOZIP, "*.*", "*.*", window), 1);
    EXPECT_EQ(window.createRequests(), std::vector<ULONG>{IDD_PROGRESS});
    EXPECT_TRUE(window.updates().empty());
    EXPECT_EQ(window.destroyRequests(), std::vector<HWND>{0});
    EXPECT_TRUE(hostObjectExists(drives.hostPath('W', "b.txt")));
}

TEST_F(ProgressTrackingTest, AFailedExtractionStillEndsTheBarBeforeTheFailureIsShown)
{
    ProgressWindow window;
    // NOPE.* matches nothing, so UnZip fails after extracting a.dat. The bar still reaches 100
    // before the failure box quotes the command and UnZip's last line.
    EXPECT_EQ(listAndExtract(productMembers, UNZIP_KIND_INFOZIP, "*.*", "a.dat NOPE.*", window), 0);
    EXPECT_EQ(window.updates(), (Updates{{0, "a.dat"}, {100, std::nullopt}}));
    EXPECT_EQ(boxes.shown("Progress test"),
              "Progress test: The command did not complete successfully:\n\nUNZIP " +
                  extractCommand + "\n\ncaution: filename not matched:  NOPE.*\n");
}

TEST_F(ProgressTrackingTest, MembersOf4GiBAndMoreCountInFull)
{
    // Sizes are doubles because three of them exceed 32 bits; their sum, 10000001000, is passed as
    // the total directly instead of being listed.
    const std::vector<std::pair<std::string, double>> sizes = {
        {"a.img", 3e9}, {"b.img", 2e9}, {"c.img", 5e9}, {"d.txt", 1000}};
    std::string body = "echo 'Archive:  W:\\PACKAGE.EXE'\n";
    PFILEENTRY files = nullptr;
    // tail always points at the last next link, so each new entry is appended and the list keeps
    // the order of sizes.
    PFILEENTRY *tail = &files;
    for (const auto &[name, size] : sizes) {
        body += "echo '  inflating: " + name + "               '\n";
        *tail = new FILEENTRY{nullptr, size, strdup(name.c_str())};
        tail = &(*tail)->next;
    }
    // The script only echoes "inflating:" lines of the kind the first kind prints. It writes no
    // files and ignores its arguments.
    const std::string program = drivePathOf(writeShellScript(drives.outside("big-unzip.sh"), body));
    ProgressWindow window;
    PROGRESSINFO progress = {files, 10000001000.0, window.handle(), 1};
    EXPECT_EQ(InvokeSubProgram(substitution.handle(), program.c_str(), "UNZIP", "-oC W:\\PACKAGE.EXE *.*",
                               nullptr, 1, ReadUnzipProgress, &progress),
              1);
    window.flush();
    // Truncated shares of 10000001000: 3e9 gives 29.99…, so 29; 5e9 gives 49; 1e10 gives 99.
    EXPECT_EQ(window.updates(),
              (Updates{{0, "a.img"}, {29, "b.img"}, {49, "c.img"}, {99, "d.txt"}, {100, std::nullopt}}))
        << "the shares of the bytes before each member, truncated";
}

// A slow extraction of ten members of 100 bytes each, in the first kind's
// shape, that may start a helper process of its own, and that marks its own
// end half a second after its last line.
class SlowExtractionTest : public ProgressTrackingTest {
protected:
    // Started runs a background sleep in the script's own process group. LeftTheGroup runs it
    // under setsid so that it sits in a new session. None starts no helper.
    enum class Helper { Started, LeftTheGroup, None };

    // Each member line is followed by a 0.1 s pause, which gives the cancel question time to open
    // while output is still coming. The helper's pid goes to helper.pid for helperHasEnded, and
    // the entries are appended through tail in the order the script prints them.
    void writeProgram(Helper helper)
    {
        std::string body;
        if (helper != Helper::None)
            body += std::string(helper == Helper::LeftTheGroup ? "setsid " : "") + "sleep 30 >/dev/null 2>&1 & echo $! > '" +
                    drives.outside("helper.pid") + "'\n";
        body += "echo 'Archive:  W:\\PACKAGE.EXE'\n";
        for (int member = 1; member <= 10; member++) {
            const std::string name = "f" + std::to_string(member) + ".dat";
            body += "echo '  inflating: " + name + "               '; sleep 0.1\n";
            FILEENTRY *entry = new FILEENTRY{nullptr, 100, strdup(name.c_str())};
            *tail = entry;
            tail = &entry->next;
        }
        // The finished marker is written only if the script runs to its end, so its absence shows
        // that the program was ended.
        body += "sleep 0.5; : > '" + drives.outside("finished") + "'";
        program = drivePathOf(writeShellScript(drives.outside("slow-unzip.sh"), body));
    }

    int extract(ProgressWindow &window)
    {
        // The total of 1000 equals ten members of 100 bytes, so member n is reported at (n - 1) *
        // 10 percent.
        PROGRESSINFO progress = {files, 1000.0, window.handle(), 1};
        const int result =
            InvokeSubProgram(substitution.handle(), program.c_str(), "UNZIP",
                             "-oC W:\\PACKAGE.EXE *.*", nullptr, 1, ReadUnzipProgress, &progress);
        window.flush();
        return result;
    }

    // A killed process ends a moment after the kill; an orphan ends as a
    // zombie until the system reaps it.
    bool helperHasEnded()
    {
        // If helper.pid is missing or empty, pid stays 0, the loop is skipped, and the helper
        // counts as not ended.
        std::ifstream pidFile(drives.outside("helper.pid"));
        int pid = 0;
        pidFile >> pid;
        // Polls for at most 200 × 10 ms, about two seconds.
        for (int poll = 0; pid > 0 && poll < 200; poll++) {
            std::ifstream status("/proc/" + std::to_string(pid) + "/stat");
            std::string ignored, state;
            // The third field of /proc/<pid>/stat is the process state. A stat file that cannot be
            // read means the process is gone.
            status >> ignored >> ignored >> state;
            if (!status || state == "Z")
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // Filled by writeProgram and passed to extract as the listed entries.
    PFILEENTRY files = nullptr;
    PFILEENTRY *tail = &files;
    std::string program;
};

TEST_F(SlowExtractionTest, AConfirmedCancelEndsTheProgramTreeOnceAndReadsTheOutputToItsEnd)
{
    writeProgram(Helper::Started);
    // The question opens at f3.dat and is answered yes after 300 ms, while the script is still
    // printing.
    ProgressWindow window(ProgressWindow::Dialog::Created, CancelQuestion{"f3.dat", true, 300ms});
    // A confirmed cancel makes the run return 0, and the updates stop at f3.dat.
    EXPECT_EQ(extract(window), 0);
    EXPECT_EQ(window.updates(), (Updates{{0, "f1.dat"}, {10, "f2.dat"}, {20, "f3.dat"}}))
        << "nothing is reported after the cancel, not even the final hundred";
    EXPECT_FALSE(hostObjectExists(drives.outside("finished"))) << "the program was ended";
    EXPECT_TRUE(helperHasEnded()) << "and so was the process it started";
    EXPECT_EQ(window.destroyRequests(), std::vector<HWND>{window.handle()});
    const std::string logged = log.text();
    // Termination code 3, rather than the 0 of a normal end, is what the log shows for the ended
    // program.
    EXPECT_NE(logged.find(program + " termination code = 3: result code = 0\n\n"),
              std::string::npos)
        << "the runner sees the result code 0 and the system's end of the program";
    EXPECT_EQ(logged.find("DosKillProcess"), std::string::npos) << "the one kill succeeded";
    // The box reports an abnormal end, not an unsuccessful command.
    EXPECT_EQ(boxes.shown("Progress test"),
              "Progress test: The process terminated abnormally:\n\nUNZIP -oC "
              "W:\\PACKAGE.EXE *.*\n");
}

TEST_F(SlowExtractionTest, AConfirmedCancelAlsoEndsAProcessThatLeftTheProgramsGroup)
{
    writeProgram(Helper::LeftTheGroup);
    ProgressWindow window(ProgressWindow::Dialog::Created, CancelQuestion{"f3.dat", true, 300ms});
    // A helper under setsid has left the script's process group, so ending the group alone would
    // leave it running.
    EXPECT_EQ(extract(window), 0);
    EXPECT_TRUE(helperHasEnded()) << "the whole tree of descendants was ended";
}

TEST_F(SlowExtractionTest, ACancelAnsweredNoChangesNothing)
{
    writeProgram(Helper::None);
    // Answered no, the question leaves the run as if it had not been asked: all ten members, then
    // 100.
    ProgressWindow window(ProgressWindow::Dialog::Created, CancelQuestion{"f3.dat", false, 300ms});
    EXPECT_EQ(extract(window), 1);
    ASSERT_EQ(window.updates().size(), 11u);
    // f10.dat is reported at 90 because nine members of 100 bytes each come before it in the total
    // of 1000.
    EXPECT_EQ(window.updates()[9], (ProgressUpdate{90, "f10.dat"}));
    EXPECT_EQ(window.updates()[10], (ProgressUpdate{100, std::nullopt}));
    EXPECT_TRUE(hostObjectExists(drives.outside("finished")));
    EXPECT_EQ(boxes.shown("Progress test"), "");
}

TEST_F(SlowExtractionTest, AYesGivenAfterTheOutputEndedStillStopsTheInstallation)
{
    // The question opens after the last member's line has been passed and
    // is answered only after the program has ended.
    writeProgram(Helper::None);
    ProgressWindow window(ProgressWindow::Dialog::Created,
                          CancelQuestion{"f10.dat", true, 600ms, 250ms});
    // The yes still makes the run return 0, although the program has already ended on its own with
    // termination code 0.
    EXPECT_EQ(extract(window), 0);
    EXPECT_TRUE(hostObjectExists(drives.outside("finished")));
    EXPECT_EQ(window.updates().size(), 10u) << "no final hundred after a cancel";
    EXPECT_NE(log.text().find(program + " termination code = 0: result code = 0\n\n"),
              std::string::npos);
    EXPECT_EQ(boxes.shown("Progress test"), "") << "a cancelled step is no failed command";
}

} // namespace
} // namespace tolvane::test
