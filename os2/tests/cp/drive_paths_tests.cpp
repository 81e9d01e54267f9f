/*
 * Tests the translation between drive paths and host paths, with C: and D: placed in a temporary
 * directory and E: not ready. hostPathOf turns a drive path into a host path plus a return code,
 * matching names without regard to case. drivePathOf goes the other way and picks the drive whose
 * root is the longest one containing the host path. The tests also cover relative paths against
 * each drive's current directory, symbolic links, and the cost of a lookup as pathLookupCounts
 * counts it.
 */
#include "simulated_drives.h"

#include "cp/drive_paths.h"
#include "cp/path_resolution.h"

#include <os2.h>

#include <unistd.h>

namespace os2::cp::testing {
namespace {

class DrivePathTest : public SimulatedDrives {
protected:
    void SetUp() override
    {
        SimulatedDrives::SetUp();
        useDrives("C=%/c;D=%/d;E=%/e,notready");
        makeDirectory("c/Program Files/Tolvane");
        writeFile("c/Program Files/Tolvane/ReadMe.txt");
        makeDirectory("d/data");
    }
};

TEST_F(DrivePathTest, DrivePathsNameTheHostPathsBelowTheirRoots)
{
    struct Case {
        const char *drivePath;
        std::string hostPath;
    };
    // Existing names come back spelled as on disk, and ".." at a root stays at the root. A missing
    // last name keeps the spelling it was given, as NewFile.TXT shows, and Z: maps onto the host
    // root.
    const Case cases[] = {
        {"C:\\", temporary + "/c"},
        {"C:\\Program Files\\Tolvane\\ReadMe.txt", temporary + "/c/Program Files/Tolvane/ReadMe.txt"},
        {"C:/Program Files/Tolvane/ReadMe.txt", temporary + "/c/Program Files/Tolvane/ReadMe.txt"},
        {"c:\\PROGRAM FILES\\tolvane\\README.TXT", temporary + "/c/Program Files/Tolvane/ReadMe.txt"},
        {"C:\\Program Files\\.\\Tolvane\\..\\Tolvane\\ReadMe.txt", temporary + "/c/Program Files/Tolvane/ReadMe.txt"},
        {"C:\\..\\..\\Program Files", temporary + "/c/Program Files"},
        {"D:\\DATA\\NewFile.TXT", temporary + "/d/data/NewFile.TXT"},
        {"Z:\\tmp", "/tmp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.drivePath);
        const HostPath host = hostPathOf(c.drivePath);
        EXPECT_EQ(host.rc, NO_ERROR);
        EXPECT_EQ(host.path, c.hostPath);
    }
}

TEST_F(DrivePathTest, PathsThatCannotBeResolvedSayWhy)
{
    struct Case {
        std::string drivePath;
        APIRET rc;
    };
    // An unbound letter, a not-ready drive, a missing directory, a file used as a directory and an
    // over-long name each give their own code.
    const Case cases[] = {
        {"Q:\\anything", ERROR_INVALID_DRIVE},
        {"E:\\anything", ERROR_NOT_READY},
        {"C:\\missing\\file.txt", ERROR_PATH_NOT_FOUND},
        {"C:\\Program Files\\Tolvane\\ReadMe.txt\\below", ERROR_PATH_NOT_FOUND},
        {"C:\\" + std::string(300, 'x'), ERROR_FILENAME_EXCED_RANGE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.drivePath);
        EXPECT_EQ(hostPathOf(c.drivePath.c_str()).rc, c.rc);
    }
}

TEST_F(DrivePathTest, HostPathsGetTheDrivePathOfTheLongestMatchingRoot)
{
    // D:'s root lies inside C:'s, which is the case the longest-match rule has to settle.
    useDrives("C=%/c;D=%/c/nested");
    struct Case {
        std::string hostPath;
        std::string drivePath;
    };
    // "nestedmore" only shares a prefix with "nested" and is not inside it, so it stays on C:. A
    // relative host path has no drive path and gives the empty string.
    const Case cases[] = {
        {temporary + "/c", "C:\\"},
        {temporary + "/c/x/y", "C:\\x\\y"},
        {temporary + "/c/nested/y", "D:\\y"},
        {temporary + "/c/nestedmore", "C:\\nestedmore"},
        {temporary + "/c//x/./z/../y", "C:\\x\\y"},
        {"/usr/bin/unzip", "Z:\\usr\\bin\\unzip"},
        {"/", "Z:\\"},
        {"relative/path", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hostPath);
        EXPECT_EQ(drivePathOf(c.hostPath), c.drivePath);
    }
}

TEST_F(DrivePathTest, APlantedLinkIsNamedAsTheLinkAndNotAsItsTarget)
{
    const std::string outside = makeDirectory("outside");
    // The link inside C: points to a directory outside every drive root.
    ASSERT_EQ(symlink(outside.c_str(), hostPath("c/escape").c_str()), 0);
    EXPECT_EQ(hostPathOf("C:\\escape").path, temporary + "/c/escape");
    EXPECT_EQ(hostPathOf("C:\\ESCAPE\\..\\Program Files").path, temporary + "/c/Program Files")
        << "\"..\" after a link goes back up in the drive, not in the link's target";
    EXPECT_EQ(drivePathOf(temporary + "/c/escape/file"), "C:\\escape\\file");
}

TEST_F(DrivePathTest, RelativePathsFollowTheCurrentDirectoryOfTheirDrive)
{
    // C: becomes the default drive with \Program Files current, while D: keeps \data as its own
    // current directory.
    ASSERT_EQ(DosSetDefaultDisk(3), NO_ERROR);
    ASSERT_EQ(DosSetCurrentDir("\\Program Files"), NO_ERROR);
    ASSERT_EQ(DosSetCurrentDir("D:\\data"), NO_ERROR);
    EXPECT_EQ(hostPathOf("Tolvane\\ReadMe.txt").path, temporary + "/c/Program Files/Tolvane/ReadMe.txt");
    EXPECT_EQ(hostPathOf("\\Program Files").path, temporary + "/c/Program Files");
    EXPECT_EQ(hostPathOf("D:new.txt").path, temporary + "/d/data/new.txt");
    EXPECT_EQ(hostPathOf("D:..\\data").path, temporary + "/d/data");
}

TEST_F(DrivePathTest, ResolvingAnExistingPathCostsOneLookupAndNoScan)
{
    std::string drivePath = "C:";
    std::string relative = "c";
    // Builds C:\Level0 through Level11, twelve deep, with 50 extra files in the deepest directory
    // only.
    for (int depth = 0; depth < 12; ++depth) {
        drivePath += "\\Level" + std::to_string(depth);
        relative += "/Level" + std::to_string(depth);
        makeDirectory(relative);
        // Many neighbours, so that a scan would be costly and visible.
        for (int neighbour = 0; neighbour < 50 && depth == 11; ++neighbour)
            writeFile(relative + "/n" + std::to_string(neighbour));
    }
    const PathLookupCounts before = pathLookupCounts();
    const HostPath host = hostPathOf(drivePath.c_str());
    const PathLookupCounts after = pathLookupCounts();
    ASSERT_EQ(host.rc, NO_ERROR);
    EXPECT_EQ(after.stats - before.stats, 1u) << "a path of exact names is looked up whole";
    EXPECT_EQ(after.directoryScans - before.directoryScans, 0u);

    const PathLookupCounts beforeCaseless = pathLookupCounts();
    // LEVEL0 misses by case, so C:'s root has to be scanned once; Level1 then matches exactly
    // inside it.
    EXPECT_EQ(hostPathOf("C:\\LEVEL0\\Level1").rc, NO_ERROR);
    const PathLookupCounts afterCaseless = pathLookupCounts();
    EXPECT_EQ(afterCaseless.directoryScans - beforeCaseless.directoryScans, 1u)
        << "only the component whose exact name is missing is scanned for";
}

TEST_F(DrivePathTest, TheDrivePathTestRecognisesOnlyLetterColonSeparator)
{
    // Only a letter, a colon and a slash or backslash make an absolute drive path; "C:x" is
    // relative to C:'s current directory.
    EXPECT_TRUE(isAbsoluteDrivePath("C:\\x"));
    EXPECT_TRUE(isAbsoluteDrivePath("d:/x"));
    EXPECT_FALSE(isAbsoluteDrivePath("C:x"));
    EXPECT_FALSE(isAbsoluteDrivePath("/usr/bin"));
    EXPECT_FALSE(isAbsoluteDrivePath("1:\\x"));
    EXPECT_FALSE(isAbsoluteDrivePath(""));
}

} // namespace
} // namespace os2::cp::testing
