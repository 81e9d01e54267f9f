/*
 * Tests the drive table that maps drive letters to host directories, and the host mount helpers
 * under it. A configured table comes from the OS2_DRIVES variable through the fixture's useDrives.
 * Without that variable, defaultDriveTable offers host filesystems as drives and Z: names the host
 * root. Drive indexes count A: as 0, while the Dos calls count A: as 1. Two tests fork a child
 * that takes a private mount namespace and reports what it found as its exit status, where 77
 * means no namespace could be made and turns into a skip.
 */
#include "simulated_drives.h"

#include "cp/drive_table.h"
#include "cp/host_mounts.h"

#include <os2.h>

#include <cstdlib>
#include <filesystem>
#include <sched.h>
#include <set>
#include <sys/stat.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace os2::cp::testing {
namespace {

using DriveTableTest = SimulatedDrives;

TEST_F(DriveTableTest, EveryAttributeOfTheConfiguredTableIsTakenOver)
{
    // The "%" in each root stands for the fixture's temporary directory, as the expected roots
    // show; B: is left out so that a gap can be checked.
    useDrives("C=%/c;D=%/d,fs=FAT;A=%/a,removable,notready;E=%/e,free=4200;F=%/f,remote;G=%/g,readonly");
    const auto table = driveTable();

    struct Expected {
        int drive;
        std::string root;
        USHORT attachType;
        bool removable, ready, readOnly;
        std::optional<uint64_t> free;
    };
    // The first field is the index counted from A: as 0, so C: is 2 and G: is 6.
    const Expected cases[] = {
        {0, temporary + "/a", FSAT_LOCALDRV, true, false, false, {}},
        {2, temporary + "/c", FSAT_LOCALDRV, false, true, false, {}},
        {3, temporary + "/d", FSAT_LOCALDRV, false, true, false, {}},
        {4, temporary + "/e", FSAT_LOCALDRV, false, true, false, uint64_t{4200}},
        {5, temporary + "/f", FSAT_REMOTEDRV, false, true, false, {}},
        {6, temporary + "/g", FSAT_LOCALDRV, false, true, true, {}},
    };
    for (const Expected &expected : cases) {
        // Turns the index into its letter for failure messages, e.g. 4 gives "E:".
        SCOPED_TRACE(std::string(1, static_cast<char>('A' + expected.drive)) + ":");
        const Drive *drive = table->find(expected.drive);
        ASSERT_NE(drive, nullptr);
        EXPECT_EQ(drive->root, expected.root);
        EXPECT_EQ(drive->attachType, expected.attachType);
        EXPECT_EQ(drive->removable, expected.removable);
        EXPECT_EQ(drive->ready, expected.ready);
        EXPECT_EQ(drive->readOnly, expected.readOnly);
        // Stays empty unless the entry carries free=, as only E: does here.
        EXPECT_EQ(drive->simulatedFreeBytes, expected.free);
        EXPECT_TRUE(drive->inDriveMap);
    }
    EXPECT_EQ(table->find(3)->driverName, "FAT");
    // C: has no fs= attribute, so its name must come from the host filesystem under its root.
    EXPECT_FALSE(table->find(2)->driverName.empty()) << "an unnamed driver is measured from the host";
    EXPECT_EQ(table->find(1), nullptr) << "B: is not bound";
}

TEST_F(DriveTableTest, ZNamesTheHostRootOutsideTheDriveMapUnlessTheTableBindsIt)
{
    useDrives("C=%/c");
    const Drive *z = driveTable()->find(driveZ);
    ASSERT_NE(z, nullptr);
    // With no Z entry, Z: still exists and points at "/", but it is kept out of the drive map.
    EXPECT_EQ(z->root, "/");
    EXPECT_FALSE(z->inDriveMap);

    useDrives("C=%/c;Z=%/z");
    z = driveTable()->find(driveZ);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->root, temporary + "/z");
    EXPECT_TRUE(z->inDriveMap);
}

TEST_F(DriveTableTest, AChangedVariableIsReadAgainAndTheDirectoriesStartOver)
{
    useDrives("C=%/c;D=%/d");
    // DosSetDefaultDisk counts A: as 1, so 4 makes D: (root temporary/d) current.
    ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
    // Setting the variable directly, rather than through useDrives, checks that the next
    // driveTable call notices the change on its own.
    setenv("OS2_DRIVES", ("E=" + temporary).c_str(), 1);
    EXPECT_EQ(driveTable()->find(3), nullptr);
    ASSERT_NE(driveTable()->find(4), nullptr);
    ULONG current = 0, map = 0;
    ASSERT_EQ(DosQueryCurrentDisk(&current, &map), NO_ERROR);
    // Only index 4 is bound now, so only bit 4 of the map is set.
    EXPECT_EQ(map, 1u << 4);
    EXPECT_EQ(current, 5u) << "the host's working directory, the old D:, lies on the new E:";
    BYTE directory[CCHMAXPATH];
    ULONG size = sizeof directory;
    ASSERT_EQ(DosQueryCurrentDir(0, directory, &size), NO_ERROR);
    // The directory comes back relative to the drive root, with no letter and no leading
    // backslash: temporary/d under the root temporary gives "d".
    EXPECT_STREQ(reinterpret_cast<char *>(directory), "d");
}

TEST_F(DriveTableTest, MalformedEntriesAreLeftOutAndTheRestIsKept)
{
    // D: has a relative root, E: an unknown attribute, "1" is no letter and F: has a non-numeric
    // free space; only C: and G: are well formed.
    useDrives("C=%/c;D=relative/path;E=%/e,shiny;1=%/x;F=%/f,free=lots;G=%/g");
    const auto table = driveTable();
    EXPECT_NE(table->find(2), nullptr);
    EXPECT_EQ(table->find(3), nullptr) << "a relative root";
    EXPECT_EQ(table->find(4), nullptr) << "an unknown attribute";
    EXPECT_EQ(table->find(5), nullptr) << "a free space that is no number";
    EXPECT_NE(table->find(6), nullptr);
}

TEST_F(DriveTableTest, ARootThatIsNoDirectoryMakesTheDriveNotReady)
{
    useDrives("C=%/c");
    // The variable is set directly and the reload is forced, so D: is bound to a path that does
    // not exist.
    setenv("OS2_DRIVES", ("C=" + temporary + "/c;D=" + temporary + "/missing").c_str(), 1);
    reloadDriveTable();
    const Drive *d = driveTable()->find(3);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->ready);
}

TEST_F(DriveTableTest, TheBootDriveIsCOrElseTheLowestBoundDrive)
{
    // The order of entries does not matter: C: wins whenever it is bound.
    useDrives("D=%/d;C=%/c");
    EXPECT_EQ(driveTable()->bootDrive(), 2);
    useDrives("F=%/f;E=%/e");
    EXPECT_EQ(driveTable()->bootDrive(), 4);

    ULONG bootDrive = 0;
    // QSV_BOOT_DRIVE reports the drive counted from 1, so index 4 becomes 5.
    ASSERT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &bootDrive, sizeof bootDrive), NO_ERROR);
    EXPECT_EQ(bootDrive, 5u) << "E: is drive 5 when A: is 1";
}

TEST_F(DriveTableTest, WithoutConfigurationCIsTheTemporaryDirectoryAndZTheHostRoot)
{
    // TMPDIR is pointed at the fixture's directory only while the table is built. It is restored
    // before any ASSERT, so a failure cannot leave it changed.
    unsetenv("OS2_DRIVES");
    const char *savedTmpdir = std::getenv("TMPDIR");
    const std::string saved = savedTmpdir ? savedTmpdir : "";
    setenv("TMPDIR", temporary.c_str(), 1);
    const DriveTable table = defaultDriveTable();
    savedTmpdir ? setenv("TMPDIR", saved.c_str(), 1) : unsetenv("TMPDIR");

    const Drive *c = table.find(2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->root, temporary);
    EXPECT_EQ(table.bootDrive(), 2);
    EXPECT_EQ(table.find(0), nullptr);
    EXPECT_EQ(table.find(1), nullptr);
    const Drive *z = table.find(driveZ);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->root, "/");
    EXPECT_FALSE(z->inDriveMap);
    // Walks C: to Y:. No bound drive may sit on a pseudo filesystem, and no two may share a device
    // number, so each is a distinct filesystem.
    std::set<dev_t> devices;
    for (int index = 2; index < driveZ; ++index) {
        const Drive *drive = table.find(index);
        if (!drive)
            continue;
        SCOPED_TRACE(drive->root);
        for (const char *pseudo : {"PROC", "SYSFS", "CGROUP", "CGROUP2", "DEVPTS", "DEVTMPFS"})
            EXPECT_NE(drive->driverName, pseudo);
        struct stat status {};
        ASSERT_EQ(stat(drive->root.c_str(), &status), 0);
        EXPECT_TRUE(devices.insert(status.st_dev).second) << "each drive is a filesystem of its own";
    }
}

TEST(HostMounts, DriverNamesComeFromTheFilesystemType)
{
    struct Case {
        const char *fsType;
        const char *driver;
    };
    // As the cases show, most types are just upper-cased, but msdos becomes FAT, iso9660 and udf
    // both become CDFS, and fuse.sshfs drops its prefix.
    const Case cases[] = {{"ext4", "EXT4"},   {"xfs", "XFS"},     {"tmpfs", "TMPFS"},      {"nfs4", "NFS4"},
                          {"msdos", "FAT"},   {"vfat", "VFAT"},   {"iso9660", "CDFS"},     {"udf", "CDFS"},
                          {"fuse.sshfs", "SSHFS"}, {"btrfs", "BTRFS"}};
    for (const Case &c : cases)
        EXPECT_EQ(driverNameOf(c.fsType), c.driver) << c.fsType;
    EXPECT_TRUE(isPseudoFilesystem("proc"));
    EXPECT_TRUE(isPseudoFilesystem("cgroup2"));
    EXPECT_FALSE(isPseudoFilesystem("tmpfs"));
    EXPECT_TRUE(isNetworkFilesystem("nfs4"));
    EXPECT_TRUE(isNetworkFilesystem("cifs"));
    EXPECT_FALSE(isNetworkFilesystem("ext4"));
}

TEST(HostMounts, ThePathsOfTheHostAreFoundOnTheirMounts)
{
    const std::vector<HostMount> mounts = readHostMounts();
    ASSERT_FALSE(mounts.empty());
    // mountHolding gives the mount whose mount point holds the path, so /proc/self resolves to the
    // /proc mount, not to /.
    const HostMount *root = mountHolding(mounts, "/");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->mountPoint, "/");
    const HostMount *proc = mountHolding(mounts, "/proc/self");
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(proc->fsType, "proc");
    EXPECT_EQ(proc->mountPoint, "/proc");
}

// Needs a private mount namespace; where the host refuses one the test
// cannot build a noexec filesystem and says so.
TEST_F(DriveTableTest, ANoexecTemporaryDirectoryIsNotOfferedAsC)
{
    const std::string noexec = makeDirectory("noexec");
    // Only the child changes mounts: unshare plus the recursive private remount of "/" keep the
    // noexec tmpfs from reaching the host, and it vanishes when the child exits.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", noexec.c_str(), "tmpfs", MS_NOEXEC, nullptr) != 0)
            _exit(77);
        setenv("TMPDIR", noexec.c_str(), 1);
        const DriveTable table = defaultDriveTable();
        // Exits 1 if the noexec directory is bound and shown in the drive map; being listed
        // outside the map is not counted.
        for (const Drive &drive : table.drives)
            if (drive.bound && drive.inDriveMap && drive.root == noexec)
                _exit(1);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 77 is the child's code for a refused namespace or mount.
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "this host does not allow a private mount namespace";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a noexec filesystem was offered as a drive";
}

// The drive that the default table binds to a root, or -1.
int driveBoundTo(const DriveTable &table, const std::string &root)
{
    // Stops before driveZ, so Z: never counts as bound to a root.
    for (int index = 0; index < driveZ; ++index)
        if (table.drives[index].bound && table.drives[index].root == root)
            return index;
    return -1;
}

bool inDriveMap(int drive)
{
    ULONG current = 0, map = 0;
    // Bit n of the map stands for the drive with index n, as bit 4 does for E: in the test above.
    return DosQueryCurrentDisk(&current, &map) == NO_ERROR && (map >> drive & 1);
}

// What the child found, as its exit code.
enum MountFinding {
    // Each value is an exit status for the child; the parent decodes them in its failure message.
    kFollowed = 0,
    kListedBeforeTheMount = 1,
    kMountNotSeen = 2,
    kNotInTheDriveMap = 3,
    kUnmountNotSeen = 4,
    kIdleChangeMadeANewTable = 5,
    kNoNamespace = 77,
};

// Needs a private mount namespace, like the test above. The home directory
// is one of the places the default table offers, and a filesystem mounted
// on it makes it a drive of its own.
TEST_F(DriveTableTest, TheDefaultTableFollowsTheHostsMounts)
{
    // "elsewhere" is a mount point that no default drive refers to, used to check that unrelated
    // mounts leave the table alone.
    const std::string home = makeDirectory("home");
    const std::string elsewhere = makeDirectory("elsewhere");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(kNoNamespace);
        unsetenv("OS2_DRIVES");
        setenv("TMPDIR", temporary.c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        // The table is built with OS2_DRIVES unset, TMPDIR and HOME pointing into the fixture, and
        // the home directory still a plain directory.
        const auto before = driveTable();
        if (driveBoundTo(*before, home) >= 0)
            _exit(kListedBeforeTheMount);
        if (mount("tmpfs", elsewhere.c_str(), "tmpfs", 0, nullptr) != 0)
            _exit(kNoNamespace);
        // Compares the table objects themselves: a mount that touches no offered place must not
        // cause a rebuild.
        if (driveTable() != before)
            _exit(kIdleChangeMadeANewTable);
        if (mount("tmpfs", home.c_str(), "tmpfs", 0, nullptr) != 0)
            _exit(kNoNamespace);
        // Once a tmpfs is mounted on home, home becomes a filesystem of its own and must appear as
        // a bound drive whose driver name is TMPFS.
        const int drive = driveBoundTo(*driveTable(), home);
        if (drive < 0 || driveTable()->drives[drive].driverName != "TMPFS")
            _exit(kMountNotSeen);
        if (!inDriveMap(drive))
            _exit(kNotInTheDriveMap);
        // umount runs first in this condition. Afterwards both the binding and the map bit must be
        // gone.
        if (umount(home.c_str()) != 0 || driveBoundTo(*driveTable(), home) >= 0 || inDriveMap(drive))
            _exit(kUnmountNotSeen);
        _exit(kFollowed);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoNamespace)
        GTEST_SKIP() << "this host does not allow a private mount namespace";
    EXPECT_EQ(WEXITSTATUS(status), kFollowed)
        << "1: home listed before the mount; 2: the mount was not seen; 3: not in the drive map; "
           "4: the unmount was not seen; 5: a mount elsewhere made a new table";
}

} // namespace
} // namespace os2::cp::testing
