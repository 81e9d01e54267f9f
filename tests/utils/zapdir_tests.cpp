/*
 * Tests zapdir, which removes a directory tree named by an absolute path below a drive root and
 * logs each file it deletes and each directory it removes. The Zapdir fixture provides a simulated
 * drive C and a captured log. Tests plant trees on the host, then check what is gone, what is left
 * and the order of the log lines. The cases cover refused path forms, deepest-first removal,
 * read-only entries, paths beyond the length limit, links and host names that hold backslashes, a
 * folder swapped for a link mid-removal and a missing directory.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "drvutils/zapdir.h"
#include "support/captured_log.h"
#include "support/case_names.h"
#include "support/simulated_drives.h"

using tolvane::test::CapturedLog;
using tolvane::test::hostObjectExists;
using tolvane::test::makeHostDirectories;
using tolvane::test::readHostFile;
using tolvane::test::SimulatedDrives;
using tolvane::test::writeHostFile;

namespace {

// getline yields no empty piece after a trailing newline, so each log line becomes one entry.
std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Returns the index of the first equal line. When there is none it records a failure and returns
// lines.size(), which is above every real index, so the ordering checks that follow still run.
size_t positionOf(const std::vector<std::string> &lines, const std::string &line)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line)
            return i;
    ADD_FAILURE() << "the log has no line \"" << line << "\"";
    return lines.size();
}

void makeReadOnly(const std::string &hostPath)
{
    // 0444 clears every write bit and leaves the read bits.
    ASSERT_EQ(chmod(hostPath.c_str(), 0444), 0);
}

class Zapdir : public ::testing::Test {
protected:
    SimulatedDrives drives{{{'C', ""}}};
    CapturedLog log;

    std::string onC(const std::string &relative) { return drives.hostPath('C', relative); }
    // The planted file's content is its own relative path.
    void plant(const std::string &relative) { writeHostFile(onC(relative), relative); }
};

struct RefusedCase {
    const char *behaviour;
    const char *path;
};

void PrintTo(const RefusedCase &row, std::ostream *out)
{
    *out << row.behaviour;
}

class ZapdirRefuses : public Zapdir, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ZapdirRefuses, aPathThatIsNoDirectoryBelowADriveRoot)
{
    makeHostDirectories(onC("TREE"));
    plant("ROOT.TXT");
    plant("TREE/FILE.TXT");
    ASSERT_EQ(DosSetDefaultDisk(3), NO_ERROR);
    ASSERT_EQ(DosSetCurrentDir("C:\\"), NO_ERROR);

    EXPECT_EQ(zapdir(GetParam().path), ERROR_INVALID_PARAMETER) << GetParam().behaviour;
    EXPECT_TRUE(hostObjectExists(onC("ROOT.TXT")));
    EXPECT_TRUE(hostObjectExists(onC("TREE/FILE.TXT")));
    EXPECT_EQ(log.text(), "") << "nothing is attempted";
}

// "C:\TREE\..\." and "C:\.." both resolve to the root, so they are refused like "C:\".
const RefusedCase refusedForms[] = {
    {"a drive's root directory", "C:\\"},
    {"a drive's root named through its parent", "C:\\.."},
    {"a drive's root named through a dot", "C:\\TREE\\..\\."},
    {"a path with no drive letter before the colon", "2:\\TREE"},
    {"a drive letter with a colon alone", "C:"},
    {"a drive-relative path", "C:TREE"},
    {"a relative path", "TREE"},
    {"an empty path", ""},
    {"no path at all", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Forms, ZapdirRefuses, ::testing::ValuesIn(refusedForms),
                         tolvane::test::NameFromBehaviour());

TEST_F(Zapdir, removesAnEmptyDirectory)
{
    makeHostDirectories(onC("EMPTY"));

    // An empty directory logs only its own removal line.
    EXPECT_EQ(zapdir("C:\\EMPTY"), NO_ERROR);
    EXPECT_FALSE(hostObjectExists(onC("EMPTY")));
    EXPECT_EQ(log.text(), "removing directory C:\\EMPTY\n");
}

TEST_F(Zapdir, removesATreeThreeLevelsDeepDeepestFirst)
{
    makeHostDirectories(onC("TOP/MIDDLE/BOTTOM"));
    makeHostDirectories(onC("TOP/SIDE"));
    for (const char *file : {"TOP/A.TXT", "TOP/B.TXT", "TOP/MIDDLE/C.TXT", "TOP/MIDDLE/BOTTOM/D.TXT",
                             "TOP/MIDDLE/BOTTOM/.hidden", "TOP/SIDE/E.TXT"})
        plant(file);

    EXPECT_EQ(zapdir("C:\\TOP"), NO_ERROR);
    EXPECT_FALSE(hostObjectExists(onC("TOP")));

    const std::vector<std::string> lines = linesOf(log.text());
    // Six files and four directories (TOP, MIDDLE, BOTTOM, SIDE) make ten lines.
    EXPECT_EQ(lines.size(), 6u + 4u) << "one line per file and one per directory:\n" << log.text();
    const size_t top = positionOf(lines, "removing directory C:\\TOP");
    const size_t middle = positionOf(lines, "removing directory C:\\TOP\\MIDDLE");
    const size_t bottom = positionOf(lines, "removing directory C:\\TOP\\MIDDLE\\BOTTOM");
    const size_t side = positionOf(lines, "removing directory C:\\TOP\\SIDE");
    EXPECT_LT(positionOf(lines, "deleting file C:\\TOP\\MIDDLE\\BOTTOM\\D.TXT"), bottom);
    EXPECT_LT(positionOf(lines, "deleting file C:\\TOP\\MIDDLE\\BOTTOM\\.hidden"), bottom)
        << "a hidden file is deleted like any other";
    EXPECT_LT(positionOf(lines, "deleting file C:\\TOP\\MIDDLE\\C.TXT"), middle);
    EXPECT_LT(positionOf(lines, "deleting file C:\\TOP\\SIDE\\E.TXT"), side);
    EXPECT_LT(positionOf(lines, "deleting file C:\\TOP\\A.TXT"), top);
    EXPECT_LT(positionOf(lines, "deleting file C:\\TOP\\B.TXT"), top);
    EXPECT_LT(bottom, middle);
    EXPECT_LT(middle, top);
    EXPECT_LT(side, top);
    EXPECT_EQ(top, lines.size() - 1) << "the directory itself goes last";
}

// Read-only files and folders, as a product may unpack or leave them: the
// clean-up makes each writable before it removes it. Run as root, whom modes
// do not stop, the test also runs the removal as an unprivileged user (in a
// child process that gives up root), whom they do.
TEST_F(Zapdir, readOnlyFilesAndFoldersAreMadeWritableAndRemoved)
{
    makeHostDirectories(onC("TOP/MIDDLE/SEALED/INNER"));
    for (const char *file : {"TOP/A.TXT", "TOP/MIDDLE/LOCKED.TXT", "TOP/MIDDLE/SEALED/B.TXT",
                             "TOP/MIDDLE/SEALED/INNER/C.TXT"})
        plant(file);
    makeReadOnly(onC("TOP/MIDDLE/LOCKED.TXT"));
    makeReadOnly(onC("TOP/MIDDLE/SEALED/B.TXT"));
    // SEALED and INNER get 0555, so their entries cannot be removed until each directory is made
    // writable again.
    ASSERT_EQ(chmod(onC("TOP/MIDDLE/SEALED/INNER").c_str(), 0555), 0);
    ASSERT_EQ(chmod(onC("TOP/MIDDLE/SEALED").c_str(), 0555), 0);
    ASSERT_EQ(chmod(onC("TOP").c_str(), 0555), 0) << "the directory removed is read-only itself";

    // A non-root run calls zapdir directly. For root the modes would not stop anything, so the
    // removal runs in a child that gives up root.
    if (geteuid() != 0) {
        EXPECT_EQ(zapdir("C:\\TOP"), NO_ERROR) << log.text();
    } else {
        constexpr uid_t nobody = 65534;
        // The user may pass through the test's folders to the drive.
        for (std::filesystem::path folder = drives.root('C'); folder != folder.root_path();
             folder = folder.parent_path()) {
            struct stat status {};
            ASSERT_EQ(stat(folder.c_str(), &status), 0);
            ASSERT_EQ(chmod(folder.c_str(), status.st_mode | S_IXOTH), 0);
        }
        ASSERT_EQ(chown(drives.root('C').c_str(), nobody, nobody), 0);
        // The whole of TOP is handed to the same user, so the child owns every entry whose mode it
        // must change.
        ASSERT_EQ(system(("chown -R 65534:65534 '" + onC("TOP") + "'").c_str()), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Supplementary groups and the group are dropped while still root, because setgid no
            // longer works after setuid has given root up; exit code 100 marks a failed drop.
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
                _exit(100);
            // The child's exit status carries zapdir's result, of which only the low eight bits
            // reach the parent; _exit skips the destructors of the state copied from the parent.
            _exit(zapdir("C:\\TOP"));
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), NO_ERROR) << "as an unprivileged user:\n" << log.text();
    }
    EXPECT_FALSE(hostObjectExists(onC("TOP")));
    EXPECT_EQ(log.text().find("Unable"), std::string::npos) << log.text();
}

// What Linux unpacks, and the system's path limit on OS/2 would not allow.
TEST_F(Zapdir, pathsLongerThanTheSystemLimitAreRemoved)
{
    // Each 254-character name fits the usual 255-byte name limit of Linux file systems, while the
    // joined paths grow far past the system limit.
    const std::string longName(254, 'n');
    makeHostDirectories(onC("TOP/SHORT"));
    writeHostFile(onC("TOP/SHORT/" + longName), "long name");
    makeHostDirectories(onC("TOP/" + longName));
    writeHostFile(onC("TOP/" + longName + "/" + longName), "long names");
    std::string deep = onC("TOP/DEEP");
    makeHostDirectories(deep);
    // The 400 levels are built with mkdirat and openat relative to an open descriptor, so no long
    // full path is ever handed to the host. Each level's descriptor is closed once the next one is
    // open.
    const int top = open(deep.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(top, 0);
    int directory = top;
    for (int level = 0; level < 400; ++level) {
        ASSERT_EQ(mkdirat(directory, "D", 0755), 0);
        const int below = openat(directory, "D", O_RDONLY | O_DIRECTORY);
        ASSERT_GE(below, 0);
        // Only the deepest of the 400 levels gets BOTTOM.TXT.
        if (level == 399) {
            const int file = openat(below, "BOTTOM.TXT", O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(file, 0);
            close(file);
        }
        close(directory);
        directory = below;
    }
    close(directory);

    EXPECT_EQ(zapdir("C:\\TOP"), NO_ERROR);
    EXPECT_FALSE(hostObjectExists(onC("TOP")));
    const std::string text = log.text();
    EXPECT_NE(text.find("deleting file C:\\TOP\\SHORT\\" + longName + "\n"), std::string::npos);
    EXPECT_NE(text.find("\\D\\D\\BOTTOM.TXT\n"), std::string::npos) << "the deepest file is named in the log";
    EXPECT_EQ(text.find("Unable"), std::string::npos);
}

// A daemon of the install program swaps a folder for a link to a place
// outside while the clean-up empties it: what the clean-up removes is still
// the folder it opened and listed, now under another name.
TEST_F(Zapdir, aFolderSwappedForALinkDuringTheRemovalRedirectsNoDeletion)
{
    // 5000 files keep the emptying going long enough for the swap to land mid-way. The outside
    // directory holds the same names, so a deletion sent through the link would reach them.
    constexpr int kFiles = 5000;
    const std::string outsideDirectory = drives.outside("KEEP");
    makeHostDirectories(outsideDirectory);
    makeHostDirectories(onC("TOP/SUB"));
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "F" + std::to_string(i);
        writeHostFile(onC("TOP/SUB/" + name), "inside");
        writeHostFile(outsideDirectory + "/" + name, "outside");
    }
    // The first entry that the removal meets; once it is gone, the swap.
    std::string first;
    DIR *stream = opendir(onC("TOP/SUB").c_str());
    ASSERT_NE(stream, nullptr);
    while (const dirent *entry = readdir(stream))
        if (entry->d_name[0] != '.') {
            first = entry->d_name;
            break;
        }
    closedir(stream);

    // Stays -1 unless the swap happens; it then holds the number of entries left in the moved
    // folder, and the test requires more than zero.
    std::atomic<long> leftAtTheSwap{-1};
    std::thread daemon([&] {
        while (hostObjectExists(onC("TOP/SUB/" + first)))
            std::this_thread::yield();
        // If the rename fails, the daemon stops and leftAtTheSwap stays -1, which fails the
        // assertion after the join.
        if (rename(onC("TOP/SUB").c_str(), onC("MOVED").c_str()) != 0)
            return;
        symlink(outsideDirectory.c_str(), onC("TOP/SUB").c_str());
        long left = 0;
        for (const auto &entry : std::filesystem::directory_iterator(onC("MOVED"))) {
            (void)entry;
            ++left;
        }
        leftAtTheSwap = left;
    });
    const USHORT result = zapdir("C:\\TOP");
    daemon.join();

    ASSERT_GT(leftAtTheSwap.load(), 0) << "the folder was swapped while the removal was emptying it";
    EXPECT_NE(result, NO_ERROR) << "the link at the folder's name is no folder to remove";
    long outside = 0;
    for (const auto &entry : std::filesystem::directory_iterator(outsideDirectory))
        outside += readHostFile(entry.path().string()) == "outside" ? 1 : 0;
    EXPECT_EQ(outside, kFiles) << "no file outside was deleted";
    EXPECT_TRUE(std::filesystem::is_empty(onC("MOVED"))) << "the listed folder was emptied under its new name";
}

TEST_F(Zapdir, removesLinksAsLinksAndNeverLeavesItsTree)
{
    const std::string outsideDirectory = drives.outside("KEEP");
    makeHostDirectories(outsideDirectory + "/INNER");
    writeHostFile(outsideDirectory + "/PRECIOUS.TXT", "precious");
    writeHostFile(outsideDirectory + "/INNER/DEEP.TXT", "deep");
    makeHostDirectories(onC("TOP"));
    // DIRLINK points at a directory that holds files; it is removed as a link, so PRECIOUS.TXT and
    // INNER/DEEP.TXT remain.
    ASSERT_EQ(symlink(outsideDirectory.c_str(), onC("TOP/DIRLINK").c_str()), 0);
    ASSERT_EQ(symlink((outsideDirectory + "/PRECIOUS.TXT").c_str(), onC("TOP/FILELINK").c_str()), 0);
    ASSERT_EQ(symlink("/nonexistent/target", onC("TOP/DANGLING").c_str()), 0);

    EXPECT_EQ(zapdir("C:\\TOP"), NO_ERROR);

    EXPECT_FALSE(hostObjectExists(onC("TOP")));
    EXPECT_EQ(readHostFile(outsideDirectory + "/PRECIOUS.TXT"), "precious");
    EXPECT_EQ(readHostFile(outsideDirectory + "/INNER/DEEP.TXT"), "deep");
    const std::string text = log.text();
    EXPECT_NE(text.find("deleting file C:\\TOP\\DIRLINK\n"), std::string::npos)
        << "a link to a directory is deleted as a file:\n" << text;
    EXPECT_EQ(text.find("KEEP"), std::string::npos) << "nothing outside the tree is named";
}

TEST_F(Zapdir, aDirectoryReplacedByALinkIsNeverEmptiedThroughIt)
{
    // What an install program could do to the working directory while it
    // runs: the clean-up must not follow the link to what it points to.
    const std::string outsideDirectory = drives.outside("KEEP");
    makeHostDirectories(outsideDirectory + "/INNER");
    writeHostFile(outsideDirectory + "/INNER/DEEP.TXT", "deep");
    makeHostDirectories(outsideDirectory + "/EMPTY");
    makeHostDirectories(onC("TOP"));
    // WORK in the root and TOP\WORK both point outside, so each path below reaches a real
    // directory only through a link.
    ASSERT_EQ(symlink(outsideDirectory.c_str(), onC("WORK").c_str()), 0);
    ASSERT_EQ(symlink(outsideDirectory.c_str(), onC("TOP/WORK").c_str()), 0);

    for (const char *path : {"C:\\WORK", "C:\\TOP\\WORK\\INNER", "C:\\TOP\\WORK\\EMPTY"}) {
        SCOPED_TRACE(path);
        // Each path is answered with ERROR_PATH_NOT_FOUND, and the outside files and the EMPTY
        // directory are still there afterwards.
        EXPECT_EQ(zapdir(path), ERROR_PATH_NOT_FOUND);
        EXPECT_EQ(readHostFile(outsideDirectory + "/INNER/DEEP.TXT"), "deep");
        EXPECT_TRUE(hostObjectExists(outsideDirectory + "/EMPTY"));
    }
    EXPECT_EQ(log.text().find("deleting file"), std::string::npos) << log.text();
}

TEST_F(Zapdir, aHostNameHoldingABackslashIsRemovedAndNeverLeadsOutOfTheTree)
{
    // UnZip on Linux extracts a member named ..\KEEP.TXT under exactly that
    // name; joined to its directory it would name C:\KEEP.TXT.
    writeHostFile(onC("KEEP.TXT"), "outside the tree");
    // On the host a backslash is an ordinary character, so "A\B" is one directory name and
    // "..\KEEP.TXT" one file name inside TOP.
    makeHostDirectories(onC("TOP/A\\B"));
    writeHostFile(onC("TOP/..\\KEEP.TXT"), "inside");
    writeHostFile(onC("TOP/A\\B/..\\..\\KEEP.TXT"), "inside");

    EXPECT_EQ(zapdir("C:\\TOP"), NO_ERROR) << log.text();
    EXPECT_FALSE(hostObjectExists(onC("TOP")));
    // C:\KEEP.TXT, which those names would reach if their backslashes were read as separators,
    // keeps its content.
    EXPECT_EQ(readHostFile(onC("KEEP.TXT")), "outside the tree");
    EXPECT_NE(log.text().find("deleting file C:\\TOP\\..\\KEEP.TXT\n"), std::string::npos) << log.text();
}

TEST_F(Zapdir, aMissingDirectoryGivesTheSearchFailureAndStillTriesTheRemoval)
{
    // The log has only the removal line and its failure, and the DosDeleteDir error is the one
    // returned.
    EXPECT_EQ(zapdir("C:\\MISSING"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(log.text(), "removing directory C:\\MISSING\n"
                          "Unable to remove directory C:\\MISSING: Error 3 from DosDeleteDir\n");
}

} // namespace
