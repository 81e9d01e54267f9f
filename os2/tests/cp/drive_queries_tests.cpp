/*
 * Tests the drive-level calls: the attach and allocation queries, the drive map, the default drive
 * and per-drive current directories, and DosOpen of a drive as a device with DosDevIOCtl. The
 * fixture binds C:, a FAT D:, a removable not-ready A:, a remote NFS4 F: and a removable R:, all
 * inside a temporary directory. Drive numbers count A: as 1, so C: is 3 and Z: is 26. Helpers read
 * back the default drive, a drive's current directory and the process's working directory, so each
 * call's effect shows on both the drive side and the host side.
 */
#include "simulated_drives.h"

#include "cp/drive_paths.h"

#include <os2.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <sys/statvfs.h>
#include <cstring>
#include <unistd.h>

namespace os2::cp::testing {
namespace {

class DriveQueryTest : public SimulatedDrives {
protected:
    void SetUp() override
    {
        SimulatedDrives::SetUp();
        // The options after each root set the file system name, the removable and remote flags and
        // the not-ready state that the queries report.
        useDrives("C=%/c;D=%/d,fs=FAT;A=%/a,removable,notready;F=%/f,remote,fs=NFS4;R=%/r,removable");
    }

    // The current directory of a drive (0: the default one) as
    // DosQueryCurrentDir gives it; "?" when the query fails.
    static std::string currentDirectoryOf(ULONG drive)
    {
        BYTE text[CCHMAXPATH];
        ULONG size = sizeof text;
        if (DosQueryCurrentDir(drive, text, &size) != NO_ERROR)
            return "?";
        return reinterpret_cast<char *>(text);
    }

    // The drive DosQueryCurrentDisk names the default one.
    static ULONG defaultDrive()
    {
        ULONG current = 0, map = 0;
        EXPECT_EQ(DosQueryCurrentDisk(&current, &map), NO_ERROR);
        return current;
    }

    std::string workingDirectory()
    {
        char working[PATH_MAX];
        // An empty string stands for getcwd failing.
        return getcwd(working, sizeof working) ? working : "";
    }
};

TEST_F(DriveQueryTest, TheAttachQueryReportsTypeAndDriverInTheSystemLayout)
{
    struct Case {
        const char *device;
        USHORT type;
        std::string driver;
    };
    const Case cases[] = {{"D:", FSAT_LOCALDRV, "FAT"}, {"f:", FSAT_REMOTEDRV, "NFS4"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.device);
        // The reply uses the FSQBUFFER2 layout: four 16-bit fields, then the device name with its
        // NUL at offset 8, then the driver name with its NUL.
        unsigned char reply[792] = {};
        ULONG size = sizeof reply;
        ASSERT_EQ(DosQueryFSAttach(c.device, 0, FSAIL_QUERYNAME, reinterpret_cast<PFSQBUFFER2>(reply), &size),
                  NO_ERROR);
        const auto *attach = reinterpret_cast<const FSQBUFFER2 *>(reply);
        EXPECT_EQ(attach->iType, c.type);
        EXPECT_EQ(attach->cbName, 2);
        // The device name comes back upper-cased even when asked for in lower case.
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(reply + 8)), std::string(1, std::toupper(c.device[0])) + ":");
        EXPECT_EQ(attach->cbFSDName, c.driver.size());
        // The driver name starts right after the device name's NUL, at 9 + cbName, which is offset
        // 11 for a two-letter device.
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(reply + 9 + attach->cbName)), c.driver);
        EXPECT_EQ(attach->cbFSAData, 0);
    }
}

TEST_F(DriveQueryTest, TheAttachQueryOfADriveThatDoesNotAnswerLeavesTheReplyAlone)
{
    unsigned char reply[792] = {};
    ULONG size = sizeof reply;
    EXPECT_EQ(DosQueryFSAttach("A:", 0, FSAIL_QUERYNAME, reinterpret_cast<PFSQBUFFER2>(reply), &size),
              ERROR_NOT_READY);
    // Every byte is still zero, so the not-ready drive wrote nothing into the reply.
    EXPECT_EQ(std::count(reply, reply + sizeof reply, 0), static_cast<long>(sizeof reply));
    EXPECT_EQ(DosQueryFSAttach("B:", 0, FSAIL_QUERYNAME, reinterpret_cast<PFSQBUFFER2>(reply), &size),
              ERROR_INVALID_DRIVE);
    // Only a bare drive name counts as a device, so a path after it is refused as an invalid
    // drive.
    EXPECT_EQ(DosQueryFSAttach("C:\\", 0, FSAIL_QUERYNAME, reinterpret_cast<PFSQBUFFER2>(reply), &size),
              ERROR_INVALID_DRIVE);
    // The fixed fields, "D:" and "FAT" with their NULs need at least 8 + 3 + 4 = 15 bytes, so 12
    // overflow.
    size = 12;
    EXPECT_EQ(DosQueryFSAttach("D:", 0, FSAIL_QUERYNAME, reinterpret_cast<PFSQBUFFER2>(reply), &size),
              ERROR_BUFFER_OVERFLOW);
}

TEST_F(DriveQueryTest, FreeSpaceComesOutExactlyEvenBeyondFourGigabytes)
{
    struct Case {
        uint64_t free;
        bool exact;
    };
    // Free space is reported as sectors per unit times bytes per sector times available units. It
    // is exact only when the number factors into fields that fit, which a prime above 2^32 times 7
    // cannot do.
    const Case cases[] = {
        {0, true},
        {4200, true},
        {4096000, true},
        {0xFFFFFFFFull, true},
        {1ull << 32, true},
        {1ull << 42, true},
        {(1ull << 42) + 512, true},
        {(1ull << 40) + 1, true},   // odd: 257 x 4278255361
        {4294967291ull * 1000, true}, // the largest prime below 2^32, times 1000
        {4294967311ull * 7, false},   // a prime above 2^32, times 7: no unit fits it
        {18446744073709551615ull, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.free);
        // E: is rebound for each case with its free space fixed by the free= option;
        // DosQueryFSInfo numbers it 5.
        useDrives("C=%/c;E=%/e,free=" + std::to_string(c.free));
        FSALLOCATE allocation{};
        ASSERT_EQ(DosQueryFSInfo(5, FSIL_ALLOC, &allocation, 20), NO_ERROR);
        // Multiplied as long double, so the product of the three fields cannot wrap as an integer
        // product could.
        const long double reported = static_cast<long double>(allocation.cSectorUnit) * allocation.cbSector *
                                     allocation.cUnitAvail;
        if (c.exact) {
            EXPECT_EQ(reported, static_cast<long double>(c.free));
        }
        EXPECT_LE(reported, static_cast<long double>(c.free)) << "never more room than there is";
        EXPECT_GE(allocation.cUnit, allocation.cUnitAvail);
        EXPECT_GT(allocation.cbSector, 0);
    }
}

TEST_F(DriveQueryTest, MeasuredFreeSpaceIsWhatAnUnprivilegedUserMayUse)
{
    FSALLOCATE allocation{};
    // Drive 3, C:, is measured against statvfs of its root: available blocks times fragment size,
    // the room a user without privilege may fill.
    ASSERT_EQ(DosQueryFSInfo(3, FSIL_ALLOC, &allocation, sizeof allocation), NO_ERROR);
    struct statvfs filesystem {};
    ASSERT_EQ(statvfs(hostPath("c").c_str(), &filesystem), 0);
    const double reported = double(allocation.cSectorUnit) * allocation.cbSector * allocation.cUnitAvail;
    const double available = double(filesystem.f_bavail) * filesystem.f_frsize;
    EXPECT_NEAR(reported, available, 64.0 * 1024 * 1024) << "other writers may change it a little meanwhile";
    // Drive 2, B:, is unbound; level 2 is not FSIL_ALLOC; and 10 bytes are too few for the
    // allocation record.
    EXPECT_EQ(DosQueryFSInfo(2, FSIL_ALLOC, &allocation, sizeof allocation), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosQueryFSInfo(3, 2, &allocation, sizeof allocation), ERROR_INVALID_LEVEL);
    EXPECT_EQ(DosQueryFSInfo(3, FSIL_ALLOC, &allocation, 10), ERROR_BUFFER_OVERFLOW);
}

TEST_F(DriveQueryTest, ADriveThatIsNotReadyAnswers21ToEveryCallThatTouchesIt)
{
    unsigned char reply[792] = {};
    ULONG size = sizeof reply;
    FSALLOCATE allocation{};
    HFILE handle = 0;
    ULONG action = 0;
    HDIR search = HDIR_SYSTEM;
    FILEFINDBUF3 record{};
    ULONG count = 1;
    BYTE directory[CCHMAXPATH];
    ULONG directorySize = sizeof directory;
    struct Case {
        const char *call;
        APIRET rc;
    };
    // Every call runs while the array is built, in order, before any result is checked; drive 1 is
    // the not-ready A:.
    const Case cases[] = {
        {"DosQueryFSAttach", DosQueryFSAttach("A:", 0, FSAIL_QUERYNAME, reinterpret_cast<PFSQBUFFER2>(reply), &size)},
        {"DosQueryFSInfo", DosQueryFSInfo(1, FSIL_ALLOC, &allocation, sizeof allocation)},
        {"DosOpen of the device", DosOpen("A:", &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                                          OPEN_FLAGS_DASD | OPEN_SHARE_DENYNONE, nullptr)},
        {"DosOpen of a file", DosOpen("A:\\FILE.TXT", &handle, &action, 0, FILE_NORMAL,
                                      OPEN_ACTION_CREATE_IF_NEW, OPEN_SHARE_DENYWRITE | OPEN_ACCESS_READWRITE,
                                      nullptr)},
        {"DosFindFirst", DosFindFirst("A:\\*", &search, 0x12, &record, sizeof record, &count, FIL_STANDARD)},
        {"DosCreateDir", DosCreateDir("A:\\NEW", nullptr)},
        {"DosDeleteDir", DosDeleteDir("A:\\OLD")},
        {"DosDelete", DosDelete("A:\\OLD.TXT")},
        {"DosSetCurrentDir", DosSetCurrentDir("A:\\")},
        {"DosSetDefaultDisk", DosSetDefaultDisk(1)},
        {"DosQueryCurrentDir", DosQueryCurrentDir(1, directory, &directorySize)},
        {"hostPathOf", hostPathOf("A:\\FILE.TXT").rc},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.rc, ERROR_NOT_READY) << c.call;
}

TEST_F(DriveQueryTest, ADriveOpenedAsADeviceSaysWhetherItsMediumIsRemovable)
{
    struct Case {
        const char *device;
        BYTE removable;
    };
    // DSK_BLOCKREMOVABLE answers 0 for a removable medium and 1 for a fixed one, so R: gives 0,
    // while C: and the remote F: give 1.
    for (const Case &c : {Case{"R:", 0}, Case{"C:", 1}, Case{"f:", 1}}) {
        SCOPED_TRACE(c.device);
        HFILE handle = 0;
        ULONG action = 0;
        ASSERT_EQ(DosOpen(c.device, &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                          OPEN_FLAGS_DASD | OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY, nullptr),
                  NO_ERROR);
        // The second parameter byte is the unit, counted from A: as 0.
        BYTE parameters[2] = {0, static_cast<BYTE>(std::toupper(c.device[0]) - 'A')};
        // Starts as neither 0 nor 1, so a reply left unwritten fails the check.
        BYTE data = 7;
        ULONG parameterLength = sizeof parameters, dataLength = sizeof data;
        EXPECT_EQ(DosDevIOCtl(handle, IOCTL_DISK, DSK_BLOCKREMOVABLE, parameters, sizeof parameters,
                              &parameterLength, &data, sizeof data, &dataLength),
                  NO_ERROR);
        EXPECT_EQ(data, c.removable);
        EXPECT_EQ(DosClose(handle), NO_ERROR);
        EXPECT_EQ(DosDevIOCtl(handle, IOCTL_DISK, DSK_BLOCKREMOVABLE, parameters, sizeof parameters,
                              &parameterLength, &data, sizeof data, &dataLength),
                  ERROR_INVALID_HANDLE)
            << "a closed handle is no device any more";
    }
    HFILE handle = 0;
    ULONG action = 0;
    // B: is unbound, so it cannot be opened as a device.
    EXPECT_EQ(DosOpen("B:", &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_FLAGS_DASD | OPEN_SHARE_DENYNONE, nullptr),
              ERROR_INVALID_DRIVE);
}

TEST_F(DriveQueryTest, TheDriveMapHoldsTheBoundDrivesButNotTheImplicitZ)
{
    ULONG current = 0, map = 0;
    ASSERT_EQ(DosQueryCurrentDisk(&current, &map), NO_ERROR);
    // Bit n stands for drive n + 1: A: is bit 0, C: 2, D: 3, F: 5 and R: 17. Z: is absent even
    // though host paths outside every root resolve to it.
    EXPECT_EQ(map, (1u << 0) | (1u << 2) | (1u << 3) | (1u << 5) | (1u << 17));
    useDrives("C=%/c;Z=%/z");
    ASSERT_EQ(DosQueryCurrentDisk(&current, &map), NO_ERROR);
    // Once Z: is bound explicitly, its bit 25 appears.
    EXPECT_EQ(map, (1u << 2) | (1u << 25));
}

TEST_F(DriveQueryTest, TheHostWorkingDirectoryFollowsTheCurrentDriveAndDirectory)
{
    makeDirectory("c/Work/Deeper");
    makeDirectory("d/other");
    ASSERT_EQ(DosSetDefaultDisk(3), NO_ERROR);
    // Making C: the default moves the host working directory to C:'s current directory, which is
    // still its root.
    EXPECT_EQ(workingDirectory(), hostPath("c"));
    // "work" finds the directory Work regardless of case.
    ASSERT_EQ(DosSetCurrentDir("work"), NO_ERROR);
    EXPECT_EQ(workingDirectory(), hostPath("c/Work"));
    ASSERT_EQ(DosSetCurrentDir("D:\\OTHER"), NO_ERROR);
    EXPECT_EQ(workingDirectory(), hostPath("c/Work")) << "another drive's directory does not move the host";
    ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
    // Switching the default to D: moves the host to D:'s own current directory, set two calls
    // earlier.
    EXPECT_EQ(workingDirectory(), hostPath("d/other"));
    ASSERT_EQ(DosSetDefaultDisk(3), NO_ERROR);
    EXPECT_EQ(workingDirectory(), hostPath("c/Work"));
    ASSERT_EQ(DosSetCurrentDir("Deeper\\..\\Deeper"), NO_ERROR);
    EXPECT_EQ(workingDirectory(), hostPath("c/Work/Deeper"));

    EXPECT_EQ(defaultDrive(), 3u);
    // Drive 0 means the default drive, and the path comes without drive letter or leading
    // backslash.
    EXPECT_EQ(currentDirectoryOf(0), "Work\\Deeper") << "the names as they are on disk";
    EXPECT_EQ(currentDirectoryOf(4), "other");
    EXPECT_EQ(currentDirectoryOf(6), "") << "a drive's root is the empty path";
    BYTE text[CCHMAXPATH];
    // "Work\Deeper" is 11 characters, so with its NUL it needs 12 bytes. The 5 given overflow, and
    // size is set to the 12 required.
    ULONG size = 5;
    EXPECT_EQ(DosQueryCurrentDir(3, text, &size), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(size, 12u);

    EXPECT_EQ(DosSetCurrentDir("C:\\missing"), ERROR_PATH_NOT_FOUND);
    writeFile("c/file.txt");
    EXPECT_EQ(DosSetCurrentDir("C:\\file.txt"), ERROR_PATH_NOT_FOUND);
    // B: is unbound and 27 lies past Z:.
    EXPECT_EQ(DosSetDefaultDisk(2), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosSetDefaultDisk(27), ERROR_INVALID_DRIVE);
    EXPECT_EQ(workingDirectory(), hostPath("c/Work/Deeper")) << "failed calls change nothing";
}

TEST_F(DriveQueryTest, TheStartingDirectoryIsTheDrivePathOfTheHostWorkingDirectory)
{
    makeDirectory("d/start/here");
    ASSERT_EQ(chdir(hostPath("d/start/here").c_str()), 0);
    // Re-reading the drive table takes the default drive and its current directory from the new
    // host working directory, here D: and start\here.
    reloadDriveTable();
    EXPECT_EQ(defaultDrive(), 4u);
    EXPECT_EQ(currentDirectoryOf(0), "start\\here");

    ASSERT_EQ(chdir("/usr"), 0);
    reloadDriveTable();
    EXPECT_EQ(defaultDrive(), 26u) << "a directory outside every drive is on Z:";
}

} // namespace
} // namespace os2::cp::testing
