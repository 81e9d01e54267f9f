#include <gtest/gtest.h>

#include <sstream>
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

std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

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
    ASSERT_EQ(chmod(hostPath.c_str(), 0444), 0);
}

class Zapdir : public ::testing::Test {
protected:
    SimulatedDrives drives{{{'C', ""}}};
    CapturedLog log;

    std::string onC(const std::string &relative) { return drives.hostPath('C', relative); }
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

TEST_F(Zapdir, aReadOnlyFileStaysWithTheDirectoriesAboveItAndEverythingElseGoes)
{
    makeHostDirectories(onC("TOP/MIDDLE/BOTTOM"));
    makeHostDirectories(onC("TOP/SIDE"));
    for (const char *file : {"TOP/A.TXT", "TOP/MIDDLE/C.TXT", "TOP/MIDDLE/BOTTOM/LOCKED.TXT",
                             "TOP/MIDDLE/BOTTOM/Z.TXT", "TOP/SIDE/E.TXT"})
        plant(file);
    makeReadOnly(onC("TOP/MIDDLE/BOTTOM/LOCKED.TXT"));

    EXPECT_EQ(zapdir("C:\\TOP"), ERROR_ACCESS_DENIED) << "the failed deletion, met first, is the result";

    EXPECT_TRUE(hostObjectExists(onC("TOP/MIDDLE/BOTTOM/LOCKED.TXT")));
    for (const char *gone : {"TOP/A.TXT", "TOP/MIDDLE/C.TXT", "TOP/MIDDLE/BOTTOM/Z.TXT", "TOP/SIDE"})
        EXPECT_FALSE(hostObjectExists(onC(gone))) << gone << " is removed";

    const std::string text = log.text();
    const std::vector<std::string> lines = linesOf(text);
    const size_t failedDelete = positionOf(
        lines, "Unable to delete C:\\TOP\\MIDDLE\\BOTTOM\\LOCKED.TXT: Error 5 from DosDelete");
    const size_t bottom = positionOf(
        lines, "Unable to remove directory C:\\TOP\\MIDDLE\\BOTTOM: Error 5 from DosDeleteDir");
    const size_t middle =
        positionOf(lines, "Unable to remove directory C:\\TOP\\MIDDLE: Error 5 from DosDeleteDir");
    const size_t top = positionOf(lines, "Unable to remove directory C:\\TOP: Error 5 from DosDeleteDir");
    EXPECT_LT(failedDelete, bottom);
    EXPECT_LT(bottom, middle);
    EXPECT_LT(middle, top);
    positionOf(lines, "deleting file C:\\TOP\\MIDDLE\\BOTTOM\\Z.TXT");
    positionOf(lines, "removing directory C:\\TOP\\SIDE");
}

TEST_F(Zapdir, removesLinksAsLinksAndNeverLeavesItsTree)
{
    const std::string outsideDirectory = drives.outside("KEEP");
    makeHostDirectories(outsideDirectory + "/INNER");
    writeHostFile(outsideDirectory + "/PRECIOUS.TXT", "precious");
    writeHostFile(outsideDirectory + "/INNER/DEEP.TXT", "deep");
    makeHostDirectories(onC("TOP"));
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
    ASSERT_EQ(symlink(outsideDirectory.c_str(), onC("WORK").c_str()), 0);
    ASSERT_EQ(symlink(outsideDirectory.c_str(), onC("TOP/WORK").c_str()), 0);

    for (const char *path : {"C:\\WORK", "C:\\TOP\\WORK\\INNER", "C:\\TOP\\WORK\\EMPTY"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(zapdir(path), ERROR_PATH_NOT_FOUND);
        EXPECT_EQ(readHostFile(outsideDirectory + "/INNER/DEEP.TXT"), "deep");
        EXPECT_TRUE(hostObjectExists(outsideDirectory + "/EMPTY"));
    }
    EXPECT_EQ(log.text().find("deleting file"), std::string::npos) << log.text();
}

TEST_F(Zapdir, aHostNameHoldingABackslashNeverLeadsOutOfTheTree)
{
    // UnZip on Linux extracts a member named ..\KEEP.TXT under exactly that
    // name; joined to its directory it would name C:\KEEP.TXT.
    writeHostFile(onC("KEEP.TXT"), "outside the tree");
    makeHostDirectories(onC("TOP"));
    writeHostFile(onC("TOP/..\\KEEP.TXT"), "inside");

    EXPECT_NE(zapdir("C:\\TOP"), NO_ERROR) << "the directory cannot be emptied";
    EXPECT_EQ(readHostFile(onC("KEEP.TXT")), "outside the tree");
    EXPECT_EQ(log.text().find("deleting file"), std::string::npos) << log.text();
}

TEST_F(Zapdir, aMissingDirectoryGivesTheSearchFailureAndStillTriesTheRemoval)
{
    EXPECT_EQ(zapdir("C:\\MISSING"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(log.text(), "removing directory C:\\MISSING\n"
                          "Unable to remove directory C:\\MISSING: Error 3 from DosDeleteDir\n");
}

} // namespace
