/*
 * Tests MakeTempFile, which looks for a place that holds a temporary file of a given size, creates
 * the file there and returns a handle and a path. makeTempFileIn builds each setting over
 * simulated drives: the TMP and TEMP variables, prepared directories, already taken names and the
 * current directory. It captures the log, calls MakeTempFile and records the handle, the path, the
 * log and the host file's size. The table cases show, through their expected logs, which places
 * are tried and in what order. The fixture cases show that when no place takes the file, the user
 * gets a message box and no file is returned.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/globals.h"
#include "drvutils/temp_names.h"
#include "support/captured_log.h"
#include "support/case_names.h"
#include "support/environment_override.h"
#include "support/message_box_capture.h"
#include "support/placeholders.h"
#include "support/seeded_names.h"
#include "support/simulated_drives.h"

using tolvane::test::CapturedLog;
using tolvane::test::EnvironmentOverride;
using tolvane::test::kAnyTempSuffix;
using tolvane::test::matchesWithPlaceholder;
using tolvane::test::makeHostDirectories;
using tolvane::test::MessageBoxCapture;
using tolvane::test::SimulatedDrive;
using tolvane::test::SimulatedDrives;
using tolvane::test::suffixesDrawnNext;
using tolvane::test::writeHostFile;

namespace {

// Passed as the file's size. Each success checks that the host file is exactly this long. A drive
// with free=1000 fails with error 112 from DosOpen because 3000 does not fit.
constexpr ULONG unzipProgramSize = 3000;

// What the environment and the machine look like when the file is made.
struct Setting {
    std::vector<SimulatedDrive> drives;
    // Handed to EnvironmentOverride for TMP; the test "TMP without a drive letter" shows that a
    // value without a drive is skipped.
    std::optional<std::string> tmp;
    std::optional<std::string> temp;
    std::vector<std::string> directories; // made beforehand, as drive paths
    const char *currentDirectory;         // drive path, or none to leave it
};

// handle 0 and hostSize -1 are the defaults that remain when no file came back or nothing was
// found at the returned path.
struct Placed {
    HFILE handle = 0;
    std::string path;
    std::string log;
    off_t hostSize = -1;
};

// Makes the file in the setting and reports what came of it. With names
// taken, the names of that many next draws are taken in the first of the
// setting's directories beforehand.
Placed makeTempFileIn(const Setting &setting, size_t takenNames = 0)
{
    // The drives and overrides live until the function returns, so the host size is still read on
    // the simulated drives.
    SimulatedDrives drives(setting.drives);
    EnvironmentOverride tmp("TMP", setting.tmp);
    EnvironmentOverride temp("TEMP", setting.temp);
    for (const std::string &directory : setting.directories)
        makeHostDirectories(drives.hostPathOf(directory));
    // The names of the next takenNames draws are written into the first listed directory so that
    // MakeTempFile meets them as taken; a nonzero count needs at least one directory in the
    // setting.
    for (const std::string &suffix : suffixesDrawnNext(815, takenNames))
        writeHostFile(drives.hostPathOf(setting.directories.front()) + "/" TEMP_PREFIX + suffix, "taken");
    if (setting.currentDirectory != nullptr) {
        // Drive numbers count A as 1, so a current directory on D gives 'D' - 'A' + 1 = 4.
        EXPECT_EQ(DosSetDefaultDisk(setting.currentDirectory[0] - 'A' + 1), NO_ERROR);
        EXPECT_EQ(DosSetCurrentDir(setting.currentDirectory), NO_ERROR);
    }
    // The log is captured only from here, so the setup above leaves nothing in it.
    CapturedLog log;

    char path[CCHMAXPATH];
    Placed placed;
    placed.handle = MakeTempFile(path, unzipProgramSize);
    placed.path = path;
    placed.log = log.text();
    struct stat status {};
    // The size is read only when a path came back; lstat reports the object at that name itself.
    if (!placed.path.empty() && lstat(drives.hostPathOf(placed.path).c_str(), &status) == 0)
        placed.hostSize = status.st_size;
    // The handle is closed before the simulated drives are torn down at return.
    if (placed.handle != 0)
        DosClose(placed.handle);
    return placed;
}

struct PlaceCase {
    const char *behaviour;
    Setting setting;
    const char *path; // {suffix} stands for the suffix of a name drawn
    const char *log;
};

void PrintTo(const PlaceCase &row, std::ostream *out)
{
    *out << row.behaviour;
}

// In the fifth row, C is read-only and D is remote, so D gets no removability line; E is
// removable. F is therefore the first drive that takes the file. Each drive weighed logs its type
// and file system driver before it is tried.
const PlaceCase places[] = {
    {"TMP with a drive letter comes first",
     {{{'C', ""}, {'D', ""}}, "D:\\TMPDIR", "C:\\", {"D:\\TMPDIR"}, nullptr},
     "D:\\TMPDIR\\TEMP{suffix}",
     "Temporary file D:\\TMPDIR\\TEMP{suffix} created\n"},
    {"TMP without a drive letter is skipped for TEMP",
     {{{'C', ""}, {'D', ""}}, "\\TMPDIR", "D:\\TEMPDIR", {"D:\\TEMPDIR", "C:\\TMPDIR"}, "C:\\"},
     "D:\\TEMPDIR\\TEMP{suffix}",
     "Temporary file D:\\TEMPDIR\\TEMP{suffix} created\n"},
    {"TMP on a drive that is not ready fails quietly and TEMP follows",
     {{{'A', "removable,notready"}, {'C', ""}, {'D', ""}}, "A:\\", "D:\\TEMPDIR", {"D:\\TEMPDIR"},
      nullptr},
     "D:\\TEMPDIR\\TEMP{suffix}",
     "Unable to find temp file name: Error 21 from DosFindFirst\n"
     "Temporary file D:\\TEMPDIR\\TEMP{suffix} created\n"},
    {"a drive letter and colon alone give the root of that drive",
     {{{'C', ""}, {'D', ""}}, "D:", std::nullopt, {}, nullptr},
     "D:\\TEMP{suffix}",
     "Temporary file D:\\TEMP{suffix} created\n"},
    {"without variables the fixed local drives are tried from C on",
     {{{'A', "removable"}, {'C', "fs=HPFS,readonly"}, {'D', "remote,fs=LAN"},
       {'E', "fs=FAT,removable"}, {'F', "fs=FAT"}},
      std::nullopt, std::nullopt, {}, nullptr},
     "F:\\TEMP{suffix}",
     "Drive C: type = 3, File system driver name = HPFS\n"
     "Drive C: is not removeable\n"
     "Unable to create file C:\\TEMP{suffix}:\nError 5 from DosOpen\n\n"
     "Drive D: type = 4, File system driver name = LAN\n"
     "Drive E: type = 3, File system driver name = FAT\n"
     "Drive E: is removeable\n"
     "Drive F: type = 3, File system driver name = FAT\n"
     "Drive F: is not removeable\n"
     "Temporary file F:\\TEMP{suffix} created\n"},
    {"a fixed drive without room for the file is passed over",
     {{{'C', "fs=HPFS,free=1000"}, {'D', "fs=HPFS"}}, std::nullopt, std::nullopt, {}, nullptr},
     "D:\\TEMP{suffix}",
     "Drive C: type = 3, File system driver name = HPFS\n"
     "Drive C: is not removeable\n"
     "Unable to create file C:\\TEMP{suffix}:\nError 112 from DosOpen\n\n"
     "Drive D: type = 3, File system driver name = HPFS\n"
     "Drive D: is not removeable\n"
     "Temporary file D:\\TEMP{suffix} created\n"},
    {"the boot drive is the only way to a removable drive",
     {{{'A', "fs=FAT,removable"}, {'D', "fs=HPFS,readonly"}}, std::nullopt, std::nullopt, {},
      nullptr},
     "A:\\TEMP{suffix}",
     "Drive D: type = 3, File system driver name = HPFS\n"
     "Drive D: is not removeable\n"
     "Unable to create file D:\\TEMP{suffix}:\nError 5 from DosOpen\n\n"
     "Temporary file A:\\TEMP{suffix} created\n"},
    {"a boot drive tried already is not tried again and the current directory comes last",
     {{{'C', "fs=HPFS,readonly"}, {'D', "remote,fs=LAN"}}, std::nullopt, std::nullopt,
      {"D:\\WORK"}, "D:\\WORK"},
     "D:\\WORK\\TEMP{suffix}",
     "Drive C: type = 3, File system driver name = HPFS\n"
     "Drive C: is not removeable\n"
     "Unable to create file C:\\TEMP{suffix}:\nError 5 from DosOpen\n\n"
     "Drive D: type = 4, File system driver name = LAN\n"
     "Temporary file TEMP{suffix} created\n"},
};

class MakeTempFilePlaces : public ::testing::TestWithParam<PlaceCase> {};

// The drawn suffix is not fixed here, so {suffix} in the expected path and log matches any suffix
// of the kAnyTempSuffix form.
TEST_P(MakeTempFilePlaces, takeTheFirstPlaceThatHoldsTheFileAtItsFullSize)
{
    const PlaceCase &row = GetParam();
    const Placed placed = makeTempFileIn(row.setting);

    EXPECT_NE(placed.handle, 0u);
    EXPECT_TRUE(matchesWithPlaceholder(placed.path, row.path, "{suffix}", kAnyTempSuffix)) << placed.path;
    EXPECT_EQ(placed.hostSize, off_t{unzipProgramSize}) << "the file has its final size";
    EXPECT_TRUE(matchesWithPlaceholder(placed.log, row.log, "{suffix}", kAnyTempSuffix)) << placed.log;
}

INSTANTIATE_TEST_SUITE_P(Table, MakeTempFilePlaces, ::testing::ValuesIn(places),
                         tolvane::test::NameFromBehaviour());

// No place takes the file: the user is told, in a message box titled with
// the product's title.
class MakeTempFileNowhere : public ::testing::Test {
protected:
    // savedTitle is initialized from title before the body overwrites it, so the destructor can
    // restore the global for later tests.
    MakeTempFileNowhere() : savedTitle(title) { snprintf(title, sizeof title, "Product Setup"); }
    ~MakeTempFileNowhere() override { snprintf(title, sizeof title, "%s", savedTitle.c_str()); }

    // Members are built in declaration order, so the display override is in place before
    // MessageBoxCapture starts and stays until after it ends.
    EnvironmentOverride headless{"OS2_DISPLAY", std::string("headless")};
    MessageBoxCapture messageBoxes;
    const std::string savedTitle;
};

TEST_F(MakeTempFileNowhere, showsInsufficientDiskSpaceAndGivesNoFile)
{
    const Placed placed = makeTempFileIn(
        {{{'C', "fs=HPFS,readonly"}, {'D', "fs=FAT,removable,notready"}}, "D:\\", std::nullopt, {}, "C:\\"});

    EXPECT_EQ(placed.handle, 0u);
    EXPECT_EQ(placed.path, "");
    EXPECT_EQ(messageBoxes.text(), "Product Setup: Insufficient disk space\n");
    EXPECT_TRUE(matchesWithPlaceholder(placed.log,
                                       "Unable to find temp file name: Error 21 from DosFindFirst\n"
                                       "Drive C: type = 3, File system driver name = HPFS\n"
                                       "Drive C: is not removeable\n"
                                       "Unable to create file C:\\TEMP{suffix}:\nError 5 from DosOpen\n\n"
                                       "Drive D: type = 0, File system driver name = \n"
                                       "Unable to create file TEMP{suffix}:\nError 5 from DosOpen\n\n",
                                       "{suffix}", kAnyTempSuffix))
        << placed.log;
}

// Names that run out mean that somebody takes every name drawn: no other
// place, and least of all the current directory, is tried after them.
TEST_F(MakeTempFileNowhere, namesThatRunOutEndTheSearchWithInsufficientDiskSpace)
{
    // D:\TMPDIR, from TMP, has the next 99 draws taken. The search ends there, although C: and
    // C:\WORK would both hold the file.
    const Placed placed = makeTempFileIn(
        {{{'C', "fs=HPFS"}, {'D', "fs=HPFS"}}, "D:\\TMPDIR", std::nullopt, {"D:\\TMPDIR", "C:\\WORK"}, "C:\\WORK"},
        99);

    EXPECT_EQ(placed.handle, 0u);
    EXPECT_EQ(placed.path, "");
    EXPECT_EQ(messageBoxes.text(), "Product Setup: Insufficient disk space\n");
    EXPECT_EQ(placed.log, "Unable to find temp file name: Possible temp names exausted\n")
        << "neither C: nor the current directory is tried";
}

} // namespace
