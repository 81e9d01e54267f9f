// The archive listing: the real Info-ZIP UnZip listing real archives, the
// stand-in for the second unzip kind, and a table of listing shapes printed
// by a child program, all read by ReadPackageSize through the child runner.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/globals.h"
#include "support/captured_log.h"
#include "support/case_names.h"
#include "support/host_drive_path.h"
#include "support/message_box_capture.h"
#include "support/host_files.h"
#include "support/shell_scripts.h"
#include "support/substitution_window.h"
#include "support/unzip_fixtures.h"
#include "tolvane/child_runner.h"
#include "tolvane/unzip_commands.h"

namespace tolvane::test {
namespace {

using Entries = std::vector<std::pair<std::string, double>>;

// Walks the entry list from pFiles along next and records each name with its size in list order.
// The comparisons below therefore check the order of the entries as well as their contents. A
// package with no entries gives an empty vector.
Entries entriesOf(const PACKAGEINFO &package)
{
    Entries entries;
    for (PFILEENTRY entry = package.pFiles; entry != nullptr; entry = entry->next)
        entries.emplace_back(entry->name, entry->size);
    return entries;
}

// The sizes add up to 6920: the 23 bytes of the configuration text, plus 1892, 5000, 5, and 0 for
// the directory entry. The member "my file.txt" has a blank in its name so the name rule can be
// checked, and "empty.d/" is a directory entry of size 0.
const std::vector<ArchiveMember> productMembers = {
    {"TOLVANE.CFG", "RUNPROGRAM=INSTALL.EXE\n"},
    {"my file.txt", std::string(1892, 'm')},
    {"sub/data.bin", std::string(5000, 'd')},
    {"sub/deeper/deep.dat", "12345"},
    {"empty.d/", ""},
};

// These are the entries the listing reader is expected to produce for productMembers, in archive
// order. "my file.txt" appears as "file.txt" because the reader keeps only the last
// blank-separated word of a member line.
const Entries productEntries = {
    {"TOLVANE.CFG", 23},        {"file.txt", 1892}, {"sub/data.bin", 5000},
    {"sub/deeper/deep.dat", 5}, {"empty.d/", 0},
};

class PackageListingTest : public ::testing::Test {
protected:
    // Each test gets a freshly built package.zip in its own scratch directory. The constructor
    // body runs after all members are initialised, so scratch and archive are ready by then.
    PackageListingTest() { buildArchive(scratch.path("package.zip"), productMembers); }

    // Formats the list command into command, then runs the program through InvokeSubProgram with
    // ReadPackageSize as the output reader, which fills package. The result is 1 when the listing
    // was read and 0 when it was refused. The module name UNZIP or PKUNZIP is the one shown in the
    // failure box, for example "UNZIP -lC <archive> NOPE.*".
    int list(const std::string &program, int kind, const std::string &selection)
    {
        // The return value is not checked here; every caller passes a selection short enough to
        // fit.
        FormatUnzipCommand(command, sizeof command, kind, UNZIP_LIST, archive.c_str(),
                           selection.c_str());
        return InvokeSubProgram(window.handle(), drivePathOf(program).c_str(),
                                kind == UNZIP_KIND_INFOZIP ? "UNZIP" : "PKUNZIP", command,
                                UnzipEnvironment(), 1, ReadPackageSize, &package);
    }

    // Writes the dressed module into the scratch directory and returns its host path; list
    // converts it to a drive path when it starts the program.
    std::string dressed(const dress::DressedModule &module, const std::string &name)
    {
        dress::writeModuleFile(scratch.path(name), module);
        return scratch.path(name);
    }

    ScratchDirectory scratch;
    SubstitutionWindow window{"Listing test"};
    CapturedLog log;
    MessageBoxCapture boxes;
    // The drive form of the archive path. It goes into the command and also into the expected
    // failure text. It is declared after scratch so that scratch exists when it is initialised.
    const std::string archive = drivePathOf(scratch.path("package.zip"));
    char command[TEXTBUFSIZE];
    // The total stays 0 and the list stays empty until a listing has been read. The failure test
    // relies on this to show that a refused listing leaves the total unset.
    PACKAGEINFO package = {0.0, nullptr};
};

TEST_F(PackageListingTest, ARealListingGivesTheTotalAndEveryMemberInOrder)
{
    const std::string unzip =
        dressed(dressedUnzip(dress::ModuleForm::LxNonResidentNames), "unzip.exe");
    EXPECT_EQ(list(unzip, UNZIP_KIND_INFOZIP, "*.*"), 1);
    EXPECT_EQ(package.totalBytes, 6920.0);
    EXPECT_EQ(entriesOf(package), productEntries)
        << "a name with a blank keeps only its part after the last blank";
    // A successful listing shows no message box at all.
    EXPECT_EQ(boxes.shown("Listing test"), "");
}

TEST_F(PackageListingTest, AnArchiveCommentStartingWithADigitAddsNoMember)
{
    // zip -z reads the archive comment from standard input. Because this comment begins with
    // digits, it would look like a member line of size 1999 if the reader did not pass over it.
    ASSERT_EQ(std::system(("echo '1999 edition, 3 disks' | zip -qz '" + scratch.path("package.zip") + "'").c_str()),
              0);
    const std::string unzip = dressed(dressedUnzip(dress::ModuleForm::LxNonResidentNames), "unzip.exe");
    EXPECT_EQ(list(unzip, UNZIP_KIND_INFOZIP, "*.*"), 1);
    // The comment does reach the logged output, yet the total and the entries below stay exactly
    // as they are without it.
    EXPECT_NE(log.text().find("-->1999 edition, 3 disks"), std::string::npos) << "UnZip shows the comment";
    EXPECT_EQ(package.totalBytes, 6920.0);
    EXPECT_EQ(entriesOf(package), productEntries);
}

TEST_F(PackageListingTest, TheSecondUnzipKindIsListedByTheSameRules)
{
    const std::string pkunzip = dressed(dressedPkunzip(), "pkunzip.exe");
    // The second kind uses its own list option, yet it must yield the same total and entries as
    // the first kind.
    EXPECT_EQ(list(pkunzip, UNZIP_KIND_PKUNZIP, "*.*"), 1);
    EXPECT_EQ(package.totalBytes, 6920.0);
    EXPECT_EQ(entriesOf(package), productEntries);
}

TEST_F(PackageListingTest, ASelectionThatMatchesNothingFailsWithTheLastLineShown)
{
    // Uses the NE form of the dressed program; the listing rules do not depend on the module form.
    const std::string unzip = dressed(dressedUnzip(dress::ModuleForm::Ne), "unzip.exe");
    // With no match, UnZip still prints a totals line of 0, but it ends with result code 11. The
    // run therefore counts as failed, and the box quotes the command and the last output line.
    EXPECT_EQ(list(unzip, UNZIP_KIND_INFOZIP, "NOPE.*"), 0);
    EXPECT_EQ(boxes.shown("Listing test"),
              "Listing test: The command did not complete successfully:\n\nUNZIP -lC " + archive +
                  " NOPE.*\n\n        0                     0 files\n");
    EXPECT_NE(log.text().find(" termination code = 0: result code = 11\n"), std::string::npos);
    // The failed run leaves the total at its initial 0.
    EXPECT_EQ(package.totalBytes, 0.0);
}

// Each case gives the exact output a child prints, the value InvokeSubProgram must return, and the
// total and entries ReadPackageSize must leave. The behaviour text also names the generated test.
struct ListingCase {
    const char *behaviour;
    std::string output;
    int result;
    double totalBytes;
    Entries entries;
};

class ListingShapeTest : public ::testing::TestWithParam<ListingCase> {
protected:
    ScratchDirectory scratch;
    SubstitutionWindow window{"Listing test"};
    CapturedLog log;
    MessageBoxCapture boxes;
};

TEST_P(ListingShapeTest, ReadsTheListing)
{
    const ListingCase &testCase = GetParam();
    // The script only cats this file, so the child's output is byte for byte the case's text. The
    // command words passed below are ignored.
    writeHostFile(scratch.path("listing.txt"), testCase.output);
    const std::string program = drivePathOf(
        writeShellScript(scratch.path("lister.sh"), "cat '" + scratch.path("listing.txt") + "'"));
    // For rejected cases the entries read before the failure stay in the list while the total
    // stays 0, as the table's expectations show.
    PACKAGEINFO package = {0.0, nullptr};
    EXPECT_EQ(InvokeSubProgram(window.handle(), program.c_str(), "UNZIP", "-lC x *.*", nullptr, 1,
                               ReadPackageSize, &package),
              testCase.result);
    EXPECT_EQ(package.totalBytes, testCase.totalBytes);
    EXPECT_EQ(entriesOf(package), testCase.entries);
    if (testCase.result == 1) {
        EXPECT_EQ(boxes.shown("Listing test"), "");
    } else {
        // Drops trailing newlines and then takes the text after the last remaining newline. For
        // "...1 file\nwarning:  stripped absolute path\n" this gives "warning:  stripped absolute
        // path". For empty output, find_last_not_of returns npos; adding 1 wraps to 0, so lastLine
        // is empty and the log must read "found \n\n".
        std::string lastLine =
            testCase.output.substr(0, testCase.output.find_last_not_of("\n") + 1);
        lastLine = lastLine.substr(lastLine.find_last_of('\n') + 1);
        EXPECT_EQ(boxes.shown("Listing test"),
                  "Listing test: The data is not in the expected format\n");
        EXPECT_NE(log.text().find("Error: Unexpected output from unzipper\nExpected numeric value "
                                  "but found " +
                                  lastLine + "\n\n"),
                  std::string::npos);
    }
}

// This is the head of a first-kind listing, with the EAs and ACLs columns between the size and the
// date.
const std::string listingHead = "Archive:  D:\\PKG\\SETUP.EXE\n"
                                " Length    EAs   ACLs    Date    Time    Name\n"
                                " ------    ---   ----    ----    ----    ----\n";

// Info-ZIP UnZip's own head of a listing, without an archive comment.
const std::string unzipListingHead = "Archive:  package.zip\n"
                                     "  Length      Date    Time    Name\n"
                                     "---------  ---------- -----   ----\n";

// The cases show the rules: only lines between the first dashed rule of the listing and the rule
// that follows become members; the first word of a member line is its size; and the last line's
// number is the total. Sizes are kept as doubles, so 6000000000 and 10000001000 (3e9 + 2e9 + 5e9 +
// 1000) are read in full although they exceed 4294967296. A last line that is a rule, a warning or
// empty output makes the run fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListingShapeTest,
    ::testing::Values(
        ListingCase{"the listing shape of the first kind",
                    listingHead + "   1200      0      0  04-22-97  10:00   INSTALL.EXE\n"
                                  "   3000      0      0  04-22-97  10:00   DATA/FILE1.DAT\n"
                                  " ------  -----  -----                    -------\n"
                                  "   4200      0      0                    2 files\n",
                    1,
                    4200.0,
                    {{"INSTALL.EXE", 1200}, {"DATA/FILE1.DAT", 3000}}},
        ListingCase{"a blank line between two member lines keeps both",
                    "----\n   1200  INSTALL.EXE\n\n  \t\n   3000  DATA.DAT\n ----\n   4200  2 files\n",
                    1,
                    4200.0,
                    {{"INSTALL.EXE", 1200}, {"DATA.DAT", 3000}}},
        ListingCase{"a line beginning with a digit after the list has ended adds no entry",
                    "--\n1 A.DAT\nend of list\n2 B.DAT\n--\n3 total\n",
                    1,
                    3.0,
                    {{"A.DAT", 1}}},
        ListingCase{"spaces and tabs before a size are allowed",
                    "--\n \t 17  A.DAT\n\t\t4  B.DAT\n--\n21\n",
                    1,
                    21.0,
                    {{"A.DAT", 17}, {"B.DAT", 4}}},
        ListingCase{"a tab does not separate the name's words",
                    "--\n5  2024-05-01 12:34   tab\tname\n--\n5\n",
                    1,
                    5.0,
                    {{"tab\tname", 5}}},
        ListingCase{"a total with more digits than 32 bits hold is read in full",
                    "--\n2000000000  A.IMG\n2000000000  B.IMG\n2000000000  C.IMG\n--\n"
                    "6000000000  3 files\n",
                    1,
                    6000000000.0,
                    {{"A.IMG", 2000000000}, {"B.IMG", 2000000000}, {"C.IMG", 2000000000}}},
        ListingCase{"a member line with the size alone is named by that word",
                    "--\n42\n--\n42\n",
                    1,
                    42.0,
                    {{"42", 42}}},
        ListingCase{"a listing whose last line is dashes is rejected",
                    " ------\n   1200  INSTALL.EXE\n ------\n",
                    0,
                    0.0,
                    {{"INSTALL.EXE", 1200}}},
        ListingCase{
            "a listing whose last line is a warning is rejected",
            " ------\n   1200  INSTALL.EXE\n ------\n   1200  1 file\nwarning:  stripped absolute path\n",
            0,
            0.0,
            {{"INSTALL.EXE", 1200}}},
        ListingCase{"a program that prints nothing is rejected", "", 0, 0.0, {}},
        ListingCase{"members of 4 GiB and more keep their sizes in full",
                    unzipListingHead + "3000000000  2026-12-12 12:46   a.img\n"
                                       "2000000000  2026-12-12 12:46   b.img\n"
                                       "5000000000  2026-12-12 12:46   c.img\n"
                                       "     1000  2026-12-12 12:46   d.txt\n"
                                       "---------                     -------\n"
                                       "10000001000                     4 files\n",
                    1,
                    10000001000.0,
                    {{"a.img", 3e9}, {"b.img", 2e9}, {"c.img", 5e9}, {"d.txt", 1000}}},
        ListingCase{"digit lines of an archive comment above the listing are no members",
                    "Archive:  package.zip\n"
                    "2026 edition of the product\n"
                    "42 files, read the notes first\n"
                    "  Length      Date    Time    Name\n"
                    "---------  ---------- -----   ----\n"
                    "       29  2024-05-01 12:34   TOLVANE.CFG\n"
                    "---------                     -------\n"
                    "       29                     1 file\n",
                    1,
                    29.0,
                    {{"TOLVANE.CFG", 29}}},
        ListingCase{"dashed rules and members in a comment above the listing are passed over",
                    "Archive:  package.zip\n"
                    "-----\n"
                    "7 days of support\n"
                    "-----\n"
                    "8 weeks\n"
                    "-----\n"
                    "  Length      Date    Time    Name\n"
                    "---------  ---------- -----   ----\n"
                    "       29  2024-05-01 12:34   TOLVANE.CFG\n"
                    "     1892  2024-05-01 12:34   my file.txt\n"
                    "---------                     -------\n"
                    "     1921                     2 files\n",
                    1,
                    1921.0,
                    {{"TOLVANE.CFG", 29}, {"file.txt", 1892}}}),
    NameFromBehaviour());

} // namespace
} // namespace tolvane::test
