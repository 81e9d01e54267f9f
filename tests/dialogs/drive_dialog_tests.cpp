/*
 * Drives the drive-selection dialog through runDriveDialog against a simulated drive table, with a
 * scripted user, and checks the recorded run: the list entries and icon indices at each recorded
 * moment, the explanation, whether OK is enabled, the result and stored drive index, the task-list
 * entry and, from screenshots, where rows draw their figures and icons. Each test builds its
 * SimulatedDrives before the run; insertDisketteIntoA shows that the table lives in OS2_DRIVES. A
 * callback passed to the run fires between the dialog's two looks at the drives, so a test can
 * change what Update List finds. The mount test runs in a forked child with a private mount
 * namespace and reports through its exit code.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "select_drive_probe.h"
#include "support/captured_log.h"
#include "support/case_names.h"
#include "support/environment_override.h"
#include "support/host_files.h"
#include "support/screenshot_image.h"
#include "support/simulated_drives.h"
#include "support/substitution_window.h"

// The task list has no query among the calls the installer makes; the
// layer's own view of it shows the entry the dialog added.
#include "../../os2/pm/switch_list.h"

using namespace tolvane::test;

namespace {

constexpr double KB = 1024;

// True only when statfs succeeds and reports the tmpfs type. A failing statfs counts as not tmpfs,
// so the mount test goes ahead.
bool hostIsTmpfs(const std::string &path)
{
    // The filesystem type number that statfs reports for tmpfs.
    constexpr long kTmpfsMagic = 0x01021994;
    struct statfs filesystem {};
    return statfs(path.c_str(), &filesystem) == 0 && filesystem.f_type == kTmpfsMagic;
}

// Expected entries for EveryKindOfDrive. Each text is the letter, a tab, then either Not Ready or
// the free kilobytes in comma groups, two blanks and the filesystem. The number is the icon index:
// 0 for the fixed disks C: and H:, 1 for diskette A:, 2 for the disc in F:, 3 for network G:, 4
// for removable E:, and -1 for a not-ready D:, which gets no icon.
const std::vector<ListEntry> everyKindListed = {
    {"A:\tNot Ready", 1},
    {"C:\t999 KB free  (HPFS)", 0},
    {"D:\tNot Ready", -1},
    {"E:\t1,234,567 KB free  (HPFS)", 4},
    {"F:\t654,296 KB free  (CDFS)", 2},
    {"G:\t2,097,152 KB free  (LAN)", 3},
    {"H:\t12,345 KB free  (FAT)", 0},
};

// Base fixture for the dialog tests. It fixes the thousands separator to a comma, so expected
// figures such as 1,234,567 hold on any host. It also opens the window titled Tolvane Drive Test,
// whose title the dialog's own title is checked against.
class DriveDialog : public ::testing::Test {
protected:
    EnvironmentOverride separator_{"OS2_THOUSANDS_SEPARATOR", std::string(",")};
    SubstitutionWindow runThread_{"Tolvane Drive Test"};
};

// Every kind of drive the list tells apart, in drive-letter order: B: and
// the implicit Z: are not in the drive map and are never listed.
class EveryKindOfDrive : public DriveDialog {
protected:
    // Free counts are in bytes and are divided by 1024 for display. Every notready drive lists as
    // Not Ready, whatever its fs, as A: and D: show.
    SimulatedDrives drives_{{
        {'A', "removable,notready"},
        {'C', "fs=HPFS,free=1023999"},              // 999 KB and 1023 bytes: rounded down
        {'D', "fs=CDFS,removable,notready"},        // an optical drive without a disc
        {'E', "fs=HPFS,removable,free=1264196608"}, // 1,234,567 KB
        {'F', "fs=CDFS,removable,free=670000000"},  // 654,296.875 KB
        {'G', "remote,fs=LAN,free=2147483648"},     // 2,097,152 KB
        {'H', "fs=FAT,free=12641280"},              // 12,345 KB
    }};
};

TEST_F(EveryKindOfDrive, listsEveryPresentDriveInLetterOrderWithItsFigureAndIcon)
{
    // The fields are the bytes needed, the user's script, texts whose drawn widths the run should
    // report, and the callback between looks. The script only waits for the Update List button, so
    // moment 0 is the list as first filled.
    const DriveDialogRun run =
        runDriveDialog({1536, {"wait Update List", "click Cancel"}, {}, nullptr});

    ASSERT_TRUE(run.scriptCompleted);
    ASSERT_FALSE(run.moments.empty());
    EXPECT_EQ(run.moments[0].entries, everyKindListed);
    EXPECT_EQ(run.title, "Tolvane Drive Test");
    EXPECT_EQ(run.result, static_cast<ULONG>(DID_CANCEL));
    // 99 is what the run reports when the dialog stored nothing. Every Cancel and Escape case in
    // the confirmation table expects it too.
    EXPECT_EQ(run.driveIndex, 99u) << "a cancelled dialog stores no drive";
}

TEST_F(DriveDialog, explainsTheNeedInKilobytesRoundedToTheNearest)
{
    // The same 1536 bytes is rounded two ways. The need of 1.5 KB rounds to the nearest and reads
    // 2 KB, while the free figure rounds down and reads 1 KB.
    SimulatedDrives drives({{'C', "fs=HPFS,free=1536"}});

    const DriveDialogRun run =
        runDriveDialog({1536, {"wait Update List", "click Cancel"}, {}, nullptr});

    ASSERT_TRUE(run.scriptCompleted);
    EXPECT_EQ(run.explanation,
              "A minimum of 2 KB disk space is needed to unpack temporary files before the "
              "installation process can begin.  This requirement is in addition to the disk "
              "space requirements of the installed product.\n\nPlease select from the list "
              "below the drive which should be used to hold the temporary files.  These files "
              "will be unpacked to a temporary folder on the selected drive and then "
              "automatically deleted when the installation has completed.");
    ASSERT_FALSE(run.moments.empty());
    EXPECT_EQ(run.moments[0].entries, (std::vector<ListEntry>{{"C:\t1 KB free  (HPFS)", 0}}))
        << "1536 bytes free show as 1 KB";
}

// "Update List" after a diskette went into A: between the two looks.
void insertDisketteIntoA()
{
    // Edits the table SimulatedDrives put in OS2_DRIVES. The first ",removable,notready" in it is
    // A:'s, since A: is the only removable drive in the test that uses this. It becomes a FAT
    // diskette with 1474560 bytes free, which shows as 1474560 / 1024 = 1,440 KB.
    std::string table = std::getenv("OS2_DRIVES");
    const std::string notReady = ",removable,notready";
    table.replace(table.find(notReady), notReady.size(), ",removable,fs=FAT,free=1474560");
    // Overwrite 1 replaces the table, so the next scan reads the diskette.
    setenv("OS2_DRIVES", table.c_str(), 1);
}

TEST_F(DriveDialog, enablesOkBySelectionOnlyAndUpdateListRescansAndDisablesItAgain)
{
    SimulatedDrives drives({{'A', "removable,notready"}, {'C', "fs=HPFS,free=10240"}});

    // A trailing * matches an entry by its start. Selecting A: by its new 1,440 KB figure can only
    // succeed after the rescan has seen the diskette, which ties the script to the callback.
    const DriveDialogRun run =
        runDriveDialog({1024,
                        {"select C:*", "click Update List", "select A: 1,440 KB free*", "click OK"},
                        {},
                        insertDisketteIntoA});

    ASSERT_TRUE(run.scriptCompleted);
    const std::vector<ListEntry> before = {{"A:\tNot Ready", 1}, {"C:\t10 KB free  (HPFS)", 0}};
    const std::vector<ListEntry> after = {{"A:\t1,440 KB free  (FAT)", 1},
                                          {"C:\t10 KB free  (HPFS)", 0}};
    // One moment after initialisation, one for each selection and one for the update.
    ASSERT_EQ(run.moments.size(), 4u);
    EXPECT_EQ(run.moments[0].after, "initialised");
    EXPECT_FALSE(run.moments[0].okEnabled) << "nothing is selected after initialisation";
    EXPECT_EQ(run.moments[0].entries, before);
    EXPECT_EQ(run.moments[1].after, "selected");
    EXPECT_TRUE(run.moments[1].okEnabled);
    EXPECT_EQ(run.moments[2].after, "updated");
    EXPECT_FALSE(run.moments[2].okEnabled) << "the refilled list has no selection";
    EXPECT_EQ(run.moments[2].entries, after);
    EXPECT_EQ(run.moments[3].after, "selected");
    EXPECT_TRUE(run.moments[3].okEnabled);
    EXPECT_EQ(run.result, static_cast<ULONG>(DID_OK));
    // The stored index counts letters from A: as 0, so A: gives 0 and C: gives 2.
    EXPECT_EQ(run.driveIndex, 0u);
}

// What the child of the mount test found, as its exit code.
enum MountedDriveFinding {
    kMountedDriveListed = 0,
    kTmpfsListedBefore = 1,
    kNotListedAfterUpdate = 2,
    kDialogNotAsScripted = 3,
    kNoPrivateMounts = 77,
};

MountedDriveFinding listAfterMountingOn(const std::string &home)
{
    // Runs only in the child. Unsharing the mount namespace and making every mount under / private
    // keeps the tmpfs from reaching the host's mount table.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return kNoPrivateMounts;
    // The default table: the home directory is one of the places it offers.
    unsetenv("OS2_DRIVES");
    // With OS2_DRIVES unset, HOME decides the directory one drive of the default table shows. A
    // tmpfs mounted on home then becomes that drive's filesystem.
    setenv("HOME", home.c_str(), 1);
    alarm(60); // a dialog that hangs ends the child, not the test
    bool mounted = false;
    // The callback mounts a 4 MB tmpfs on home between the first look and Update List. Selecting
    // "*(TMPFS)" only works if the rescan lists it.
    const DriveDialogRun run = runDriveDialog(
        {1024,
         {"select C:*", "click Update List", "select *(TMPFS)", "click Cancel"},
         {},
         [&] { mounted = mount("tmpfs", home.c_str(), "tmpfs", 0, "size=4m") == 0; }});
    // A failed mount, such as one without the right to mount, gets the same skip code as a missing
    // namespace.
    if (!mounted)
        return kNoPrivateMounts;
    // Moments 0, 1 and 2 are the initial list, the selection of C: and the update. Fewer means the
    // script never reached Update List.
    if (run.moments.size() < 3)
        return kDialogNotAsScripted;
    const auto listsTmpfs = [](const DialogMoment &moment) {
        for (const ListEntry &entry : moment.entries)
            if (entry.text.find("(TMPFS)") != std::string::npos)
                return true;
        return false;
    };
    // Before the mount no entry may show TMPFS; otherwise the later match proves nothing about the
    // rescan.
    if (listsTmpfs(run.moments[0]))
        return kTmpfsListedBefore;
    if (run.moments[2].after != "updated" || !listsTmpfs(run.moments[2]) || !run.scriptCompleted)
        return kNotListedAfterUpdate;
    return kMountedDriveListed;
}

// As root: a filesystem mounted while the dialog is open appears with
// "Update List". Mounted in a private mount namespace of a child process.
TEST_F(DriveDialog, updateListShowsAFilesystemMountedWhileTheDialogIsOpen)
{
    // Home and TMPDIR both point into a scratch directory. The child's tmpfs therefore lands on a
    // directory no other test uses.
    ScratchDirectory scratch;
    const std::string home = scratch.path("home");
    makeHostDirectories(home);
    const std::string tmpdir = scratch.path("tmp");
    makeHostDirectories(tmpdir);
    EnvironmentOverride temporary("TMPDIR", tmpdir);
    // A temporary directory already on tmpfs could make a (TMPFS) entry appear before the mount,
    // which the child would report as code 1.
    if (hostIsTmpfs(tmpdir))
        GTEST_SKIP() << "the temporary directory is on tmpfs already";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit returns the finding without running the parent's exit handlers or the test framework's
    // teardown in the child.
    if (child == 0)
        _exit(listAfterMountingOn(home));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by the 60-second alarm dies of SIGALRM and fails here rather than hanging the
    // test.
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == kNoPrivateMounts)
        GTEST_SKIP() << "this host does not allow a private mount namespace";
    EXPECT_EQ(WEXITSTATUS(status), kMountedDriveListed)
        << "1: a tmpfs was listed before the mount; 2: not listed after Update List; 3: the "
           "dialog did not run as scripted";
}

// Uses no fixture and opens its own window with a long title. The title bar shows it whole, but
// the task-list entry keeps 59 characters plus three dots, 62 in all.
TEST(DriveDialogTaskList, entryCarriesTheTitleCutToItsFieldWithAnEllipsis)
{
    const std::string longTitle =
        "Tolvane Sample Product 2.0 with Documentation, Examples and Sources";
    // The cut must be exercised, so the title has to be longer than 63 characters.
    ASSERT_GT(longTitle.size(), 63u);
    SubstitutionWindow runThread(longTitle.c_str());
    SimulatedDrives drives({{'C', "fs=HPFS,free=10240"}});

    const DriveDialogRun run =
        runDriveDialog({1024, {"wait Update List", "click Cancel"}, {}, nullptr});

    ASSERT_TRUE(run.scriptCompleted);
    EXPECT_EQ(run.title, longTitle) << "the title bar has room for the whole title";
    // switchEntries is the layer's record of the task list. The entry the dialog added is the last
    // one.
    const std::vector<SWCNTRL> entries = os2::pm::switchEntries();
    ASSERT_FALSE(entries.empty());
    const SWCNTRL &entry = entries.back();
    PPIB process = nullptr;
    PTIB thread = nullptr;
    // Fills the process block, so the entry's process id can be compared with this process's id.
    DosGetInfoBlocks(&thread, &process);
    EXPECT_EQ(entry.hwnd, run.dialog);
    EXPECT_EQ(entry.idProcess, process->pib_ulpid);
    EXPECT_EQ(entry.uchVisibility, static_cast<ULONG>(SWL_VISIBLE));
    EXPECT_EQ(entry.fbJump, static_cast<ULONG>(SWL_JUMPABLE));
    EXPECT_STREQ(entry.szSwtitle, "Tolvane Sample Product 2.0 with Documentation, Examples and...");
}

// One confirmation case: the steps to script, and the result and drive index the run must report.
struct ConfirmationCase {
    const char *behaviour;
    std::vector<std::string> steps;
    ULONG result;
    ULONG driveIndex;
};

// Makes the test framework print a case by its behaviour text instead of its raw bytes.
void PrintTo(const ConfirmationCase &row, std::ostream *out)
{
    *out << row.behaviour;
}

class DriveConfirmation : public DriveDialog,
                          public ::testing::WithParamInterface<ConfirmationCase> {};

TEST_P(DriveConfirmation, returnsTheChosenDriveOrCancels)
{
    SimulatedDrives drives({{'A', "removable,notready"},
                            {'C', "fs=HPFS,free=10240"},
                            {'D', "fs=CDFS,removable,notready"}});
    const ConfirmationCase &row = GetParam();

    const DriveDialogRun run = runDriveDialog({1024, row.steps, {}, nullptr});

    ASSERT_TRUE(run.scriptCompleted);
    EXPECT_EQ(run.result, row.result);
    EXPECT_EQ(run.driveIndex, row.driveIndex);
}

// Indices count from A: as 0, so C: is 2 and D: is 3. A drive is returned whether or not it is
// ready or has an icon, and both ways of cancelling report 99.
const ConfirmationCase confirmations[] = {
    {"OK confirms the selected drive", {"select C:*", "click OK"}, DID_OK, 2},
    {"a double click confirms at once", {"doubleclick C:*"}, DID_OK, 2},
    {"a not ready diskette drive is returned like any other",
     {"select A:*", "click OK"},
     DID_OK,
     0},
    {"a not ready drive without an icon is returned too", {"doubleclick D:*"}, DID_OK, 3},
    {"Enter on a selection confirms it", {"select C:*", "key Enter"}, DID_OK, 2},
    {"Cancel stores nothing", {"select C:*", "click Cancel"}, DID_CANCEL, 99},
    {"Escape stores nothing", {"wait Update List", "key Escape"}, DID_CANCEL, 99},
};

INSTANTIATE_TEST_SUITE_P(Table, DriveConfirmation, ::testing::ValuesIn(confirmations),
                         NameFromBehaviour());

// --- What the list looks like --------------------------------------------

bool isDark(uint32_t rgb)
{
    // Dark means the channel sum is below 384. For example 0x808080 sums to exactly 384 and is not
    // dark.
    const int red = (rgb >> 16) & 0xFF, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
    return red + green + blue < 3 * 128;
}

// Whether any pixel of the column inside the row is dark.
bool darkColumn(const ScreenshotImage &image, const RECTL &row, LONG x)
{
    // Scans rows from yBottom up to, but not including, yTop.
    for (LONG y = row.yBottom; y < row.yTop; ++y)
        if (isDark(image.rgb(x, y)))
            return true;
    return false;
}

LONG rightmostDark(const ScreenshotImage &image, const RECTL &row)
{
    // Returns -1 when no column of the row holds a dark pixel.
    for (LONG x = row.xRight - 1; x >= row.xLeft; --x)
        if (darkColumn(image, row, x))
            return x;
    return -1;
}

LONG firstDarkFrom(const ScreenshotImage &image, const RECTL &row, LONG from)
{
    // Returns -1 when no column from the start onward is dark.
    for (LONG x = from; x < row.xRight; ++x)
        if (darkColumn(image, row, x))
            return x;
    return -1;
}

// The last column at which two rows of the same height differ.
LONG lastDifference(const ScreenshotImage &image, const RECTL &first, const RECTL &second)
{
    // Compares the rows pixel by pixel at the same height offset, starting at the right edge.
    // Returns -1 when the rows are identical, which makes the edge computed from it come out as 0.
    for (LONG x = first.xRight - 1; x >= first.xLeft; --x)
        for (LONG dy = 0; dy < first.yTop - first.yBottom; ++dy)
            if (image.rgb(x, first.yBottom + dy) != image.rgb(x, second.yBottom + dy))
                return x;
    return -1;
}

// Whether the icon column of the row shows the colour.
bool iconShows(const ScreenshotImage &image, const RECTL &row, LONG iconSize, uint32_t rgb)
{
    // Looks only inside the first iconSize columns of the row and wants the exact colour. Blended
    // edge pixels do not count.
    for (LONG y = row.yBottom; y < row.yTop; ++y)
        for (LONG x = row.xLeft; x < row.xLeft + iconSize; ++x)
            if (image.rgb(x, y) == rgb)
                return true;
    return false;
}

TEST_F(EveryKindOfDrive, alignsTheFiguresOnTheirRightEdgeAndNotReadyTwoAverageWidthsBeforeIt)
{
    ScratchDirectory pictures;
    const std::string screenshot = pictures.path("drive-list.png");
    const std::string tail = " KB free  (HPFS)";

    // The third field asks the run for the drawn width of tail. That width is the expected
    // distance from the figures' right edge to the end of C:'s text.
    const DriveDialogRun run = runDriveDialog(
        {1536, {"wait Update List", "screenshot " + screenshot, "click Cancel"}, {tail}, nullptr});

    ASSERT_TRUE(run.scriptCompleted);
    // Seven rows, in drive-letter order, as in everyKindListed.
    ASSERT_EQ(run.rowsOnScreen.size(), everyKindListed.size());
    const ScreenshotImage image(screenshot);
    const RECTL notReadyA = run.rowsOnScreen.at(0), fixed999 = run.rowsOnScreen.at(1),
                notReadyD = run.rowsOnScreen.at(2), removable1234567 = run.rowsOnScreen.at(3),
                cd = run.rowsOnScreen.at(4), network = run.rowsOnScreen.at(5);
    const LONG iconSize = run.font.iconColumn;
    const LONG averageWidth = run.font.averageCharWidth;
    ASSERT_EQ(iconSize, 16) << "half of the 32-pixel system icon";
    ASSERT_GT(averageWidth, 0);

    // C: and E: differ only in their figures (999 and 1,234,567): behind the
    // last differing column both rows show the same " KB free  (HPFS)".
    EXPECT_EQ(rightmostDark(image, fixed999), rightmostDark(image, removable1234567));
    // Adding 1 turns the last differing column into the first column past both figures, where the
    // figures end.
    const LONG figureEdge = lastDifference(image, fixed999, removable1234567) + 1;
    const LONG tailWidth = run.textWidths.at(tail);
    // Only the tail lies right of the edge. Its dark span therefore matches the tail's width
    // within 2 pixels, allowing for glyph bearings.
    EXPECT_NEAR(rightmostDark(image, fixed999) + 1 - figureEdge, tailWidth, 2)
        << "everything behind the figures lines up, so the figures end at one x";

    // "Not Ready" of A: (with its icon) and D: (without) start at one x, two
    // average character widths before the figures' edge; glyph bearings
    // allow a pixel or two.
    const LONG textStart = fixed999.xLeft + iconSize + run.font.blankWidth;
    // Searching from three average widths past the text start skips the letter, colon and tab, so
    // the first dark column found is the start of Not Ready.
    const LONG notReadyStart = firstDarkFrom(image, notReadyD, textStart + 3 * averageWidth);
    EXPECT_EQ(firstDarkFrom(image, notReadyA, textStart + 3 * averageWidth), notReadyStart);
    EXPECT_NEAR(figureEdge - notReadyStart, 2 * averageWidth, 2);

    // Each icon by a colour of its own; a not-ready D: has none.
    const uint32_t disketteBlue = 0x203A8C, discCyan = 0x80D8FF, green = 0x20B020,
                   stickOrange = 0xFF8C1A;
    EXPECT_TRUE(iconShows(image, notReadyA, iconSize, disketteBlue));
    EXPECT_TRUE(iconShows(image, fixed999, iconSize, green)) << "the fixed disk's light";
    EXPECT_TRUE(iconShows(image, cd, iconSize, discCyan));
    EXPECT_TRUE(iconShows(image, network, iconSize, green)) << "the network cable";
    EXPECT_TRUE(iconShows(image, removable1234567, iconSize, stickOrange));
    // If D: had an icon, searching from the row's left edge would find the icon's pixels before
    // textStart.
    EXPECT_EQ(firstDarkFrom(image, notReadyD, notReadyD.xLeft),
              firstDarkFrom(image, notReadyD, textStart))
        << "no icon stands before the text of a not-ready D:";
}

TEST_F(DriveDialog, worksWithoutIconsWhenTheirRecordCannotBeAllocated)
{
    SimulatedDrives drives({{'A', "removable,notready"}, {'C', "fs=HPFS,free=10240"}});
    CapturedLog log;
    ScratchDirectory pictures;
    const std::string screenshot = pictures.path("no-icons.png");
    const bool iconRecordAllocationFails = true;

    // The fifth field makes the allocation of the list's icon record fail. The dialog must then
    // fill and run the list without icons.
    const DriveDialogRun run =
        runDriveDialog({1024,
                        {"wait Update List", "screenshot " + screenshot, "select C:*", "click OK"},
                        {},
                        nullptr,
                        iconRecordAllocationFails});

    ASSERT_TRUE(run.scriptCompleted);
    ASSERT_FALSE(run.moments.empty());
    EXPECT_EQ(run.moments[0].entries,
              (std::vector<ListEntry>{{"A:\tNot Ready", 1}, {"C:\t10 KB free  (HPFS)", 0}}));
    EXPECT_EQ(run.font.iconColumn, 0) << "no record is attached to the list";
    const RECTL notReadyA = run.rowsOnScreen.at(0);
    // With no icon record, the row is only as high as the font's text.
    EXPECT_EQ(notReadyA.yTop - notReadyA.yBottom, run.font.textHeight)
        << "the font alone sets the row height";
    EXPECT_FALSE(iconShows(ScreenshotImage(screenshot), notReadyA, 16, 0x203A8C))
        << "no diskette is drawn";
    EXPECT_EQ(run.result, static_cast<ULONG>(DID_OK));
    EXPECT_EQ(run.driveIndex, 2u) << "the choice works all the same";
    // The failure is written to the log, which CapturedLog collects.
    EXPECT_NE(log.text().find("Unable to allocate the icons of the drive list\n"),
              std::string::npos);
}

} // namespace
