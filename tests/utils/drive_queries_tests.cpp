/*
 * Tests the drive query functions against simulated drives. Each test builds a SimulatedDrives
 * table whose attribute strings (fs=, remote, removable, notready, free=) set what a drive
 * reports, captures the log, and checks the return code, the outputs and the exact log lines.
 * Drives are numbered from 0 for A:, so 2 is C:, 3 is D:, 4 is E:, 6 is G: and 7 is H:. A table of
 * drive kinds runs each row through the same checks, and separate tests cover a short name buffer,
 * an absent drive and free space figures.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/statvfs.h>

#include "drvutils/drive_queries.h"
#include "support/captured_log.h"
#include "support/case_names.h"
#include "support/simulated_drives.h"

using tolvane::test::CapturedLog;
using tolvane::test::SimulatedDrives;

namespace {

// attributes describe drive D:, and the other fields give the expected return code, type, driver
// name, removability and complete log text.
struct DriveKindCase {
    const char *behaviour;
    const char *attributes;
    APIRET typeResult;
    ULONG type;
    const char *driverName;
    BOOL removable;
    const char *log;
};

// gtest prints a row by its behaviour text alone.
void PrintTo(const DriveKindCase &row, std::ostream *out)
{
    *out << row.behaviour;
}

// Each kind is drive D: of a table of its own.
const DriveKindCase driveKinds[] = {
    {"a local drive", "fs=HPFS", NO_ERROR, FSAT_LOCALDRV, "HPFS", FALSE,
     "Drive D: type = 3, File system driver name = HPFS\n"
     "Drive D: is not removeable\n"},
    {"a remote drive", "remote,fs=LAN", NO_ERROR, FSAT_REMOTEDRV, "LAN", FALSE,
     "Drive D: type = 4, File system driver name = LAN\n"
     "Drive D: is not removeable\n"},
    {"a FAT drive", "fs=FAT", NO_ERROR, FSAT_LOCALDRV, "FAT", FALSE,
     "Drive D: type = 3, File system driver name = FAT\n"
     "Drive D: is not removeable\n"},
    {"an optical drive", "fs=CDFS,removable", NO_ERROR, FSAT_LOCALDRV, "CDFS", TRUE,
     "Drive D: type = 3, File system driver name = CDFS\n"
     "Drive D: is removeable\n"},
    {"a removable drive", "fs=FAT,removable", NO_ERROR, FSAT_LOCALDRV, "FAT", TRUE,
     "Drive D: type = 3, File system driver name = FAT\n"
     "Drive D: is removeable\n"},
    {"a drive that is not ready", "fs=FAT,removable,notready", ERROR_NOT_READY, 0, "", TRUE,
     "Drive D: type = 0, File system driver name = \n"
     "Not ready error from DosOpen for drive D\n"},
};

class DriveKinds : public ::testing::TestWithParam<DriveKindCase> {};

TEST_P(DriveKinds, reportTypeDriverAndRemovabilityWithOneLogLineEach)
{
    const DriveKindCase &row = GetParam();
    SimulatedDrives drives({{'C', ""}, {'D', row.attributes}});
    CapturedLog log;
    // type starts at 99 and the name buffer is filled with '@', so a value that is never written
    // stands out. Even the not-ready row must write both outputs, giving 0 and an empty name.
    ULONG type = 99;
    char driverName[13];
    memset(driverName, '@', sizeof driverName);

    EXPECT_EQ(QueryDriveType(3, &type, driverName, sizeof driverName), row.typeResult);
    EXPECT_EQ(type, row.type);
    EXPECT_STREQ(driverName, row.driverName);
    // The removability query writes its own log line, the second one in each row's expected log.
    EXPECT_EQ(QueryDriveRemoveable(3), row.removable);
    EXPECT_EQ(log.text(), row.log);
}

INSTANTIATE_TEST_SUITE_P(Table, DriveKinds, ::testing::ValuesIn(driveKinds),
                         tolvane::test::NameFromBehaviour());

TEST(DriveType, aLongDriverNameIsCutToTheBufferLessOne)
{
    SimulatedDrives drives({{'C', "fs=VERYLONGDRIVER"}});
    CapturedLog log;
    ULONG type = 0;
    // The buffer has 11 bytes but the call is told 10, so the eleventh byte acts as a guard.
    // "VERYLONGDRIVER" has 14 characters and is cut to 9.
    char driverName[11];
    memset(driverName, '@', sizeof driverName);

    EXPECT_EQ(QueryDriveType(2, &type, driverName, 10), NO_ERROR);
    EXPECT_STREQ(driverName, "VERYLONGD") << "nine characters and the terminator in the tenth byte";
    EXPECT_EQ(driverName[10], '@') << "nothing is written past the tenth byte";
    EXPECT_EQ(log.text(), "Drive C: type = 3, File system driver name = VERYLONGD\n");
}

TEST(DriveType, aDriveThatDoesNotExistLeavesTheOutputsAndLogsTheError)
{
    SimulatedDrives drives({{'C', ""}});
    CapturedLog log;
    ULONG type = 99;
    // "untouched" fills all ten bytes together with its terminator.
    char driverName[10] = "untouched";

    EXPECT_EQ(QueryDriveType(6, &type, driverName, sizeof driverName), ERROR_INVALID_DRIVE);
    EXPECT_EQ(type, 99u);
    EXPECT_STREQ(driverName, "untouched");
    EXPECT_EQ(QueryDriveRemoveable(6), FALSE) << "a drive that cannot be opened is not removable";
    // Each call logs once: the type query names DosQFSAttach and the removability query names
    // DosOpen, both with 15, ERROR_INVALID_DRIVE.
    EXPECT_EQ(log.text(), "Error 15 returned from DosQFSAttach for drive G:\n"
                          "Error 15 from DosOpen for drive G:\n");
}

TEST(DriveFreeSpace, isExactPastFourGigabytes)
{
    // 4398046511104 is 2^42, far beyond what 32 bits can hold.
    SimulatedDrives drives({{'C', ""}, {'E', "free=4398046511104"}});
    CapturedLog log;
    double freeBytes = 0;

    EXPECT_EQ(QueryDriveFreeSpace(4, &freeBytes), NO_ERROR);
    EXPECT_EQ(freeBytes, 4398046511104.0) << "2^42 bytes, with no 32-bit wrap-around";
    EXPECT_EQ(log.text(), "Drive E: free space = 4398046511104\n");
}

TEST(DriveFreeSpace, isExactForAFigureThatIsNoMultipleOfASector)
{
    // 4200 is 4096 plus 104, so it is not a whole number of 512-byte sectors.
    SimulatedDrives drives({{'C', "free=4200"}});
    double freeBytes = 0;

    EXPECT_EQ(QueryDriveFreeSpace(2, &freeBytes), NO_ERROR);
    EXPECT_EQ(freeBytes, 4200.0);
}

TEST(DriveFreeSpace, isWhatAnUnprivilegedUserMayUse)
{
    SimulatedDrives drives({{'C', ""}});
    double freeBytes = 0;
    struct statvfs filesystem {};
    ASSERT_EQ(statvfs(drives.root('C').c_str(), &filesystem), 0);
    // f_bavail counts the blocks open to unprivileged users; multiplying by the fragment size
    // gives bytes.
    const double available = double(filesystem.f_bavail) * double(filesystem.f_frsize);

    EXPECT_EQ(QueryDriveFreeSpace(2, &freeBytes), NO_ERROR);
    // Others write to the same filesystem meanwhile; 64 MB of slack covers them.
    EXPECT_NEAR(freeBytes, available, 64.0 * 1024 * 1024);
}

TEST(DriveFreeSpace, aFailedQueryLeavesTheCallersFigure)
{
    // A: is present but not ready, while H: is not in the table, so the two calls fail in
    // different ways.
    SimulatedDrives drives({{'C', ""}, {'A', "removable,notready"}});
    CapturedLog log;
    double freeBytes = 1234.0;

    EXPECT_EQ(QueryDriveFreeSpace(0, &freeBytes), ERROR_NOT_READY);
    EXPECT_EQ(QueryDriveFreeSpace(7, &freeBytes), ERROR_INVALID_DRIVE);
    EXPECT_EQ(freeBytes, 1234.0);
    EXPECT_EQ(log.text(), "Error 21 from DosQFSInfo for drive A:\n"
                          "Error 15 from DosQFSInfo for drive H:\n");
}

} // namespace
