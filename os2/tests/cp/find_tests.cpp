/*
 * Tests the OS/2 directory search calls, and the calls that delete, reset attributes or open a
 * nested search relative to a search handle, against host directories mapped as drives. Each test
 * starts from the fixture's tree on drive C: a five-byte file, a read-only file, a dot-named file
 * and directory, a subdirectory, and a link to a directory off the drive; drive N is marked
 * notready. findAll drains a search one entry per call and closes its handle, and namesOf reduces
 * the result to a set of names. SearchChanges records every handle it opens so that TearDown
 * closes them.
 */
#include "simulated_drives.h"

#include "cp/path_resolution.h"

#include <os2.h>

#include <algorithm>
#include <dirent.h>
#include <map>
#include <ctime>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace os2::cp::testing {
namespace {

// One reported entry: the name, attribute bits and size copied out of a FILEFINDBUF3 record, so
// they outlive the buffer that the next call overwrites.
struct Found {
    std::string name;
    ULONG attributes;
    ULONG size;
};

class FindTest : public SimulatedDrives {
protected:
    void SetUp() override
    {
        SimulatedDrives::SetUp();
        // Drive C maps to the sandbox's c directory; N carries notready, which the tests expect to
        // answer ERROR_NOT_READY.
        useDrives("C=%/c;N=%/n,notready");
        makeDirectory("c/tree/sub");
        writeFile("c/tree/plain.txt", "12345");
        writeFile("c/tree/locked.txt");
        // Mode 0444 removes every write bit, which the search reports as FILE_READONLY and which
        // makes a delete answer ERROR_ACCESS_DENIED.
        chmod(hostPath("c/tree/locked.txt").c_str(), 0444);
        // A leading full stop is what the tests treat as hidden, both for this file and for the
        // directory below.
        writeFile("c/tree/.hidden");
        makeDirectory("c/tree/.hiddendir");
        // outside lies beside c, so it is on no drive; escape links to it, and the tests check
        // that nothing ever reaches victim.txt through the link.
        const std::string outside = makeDirectory("outside");
        writeFile("outside/victim.txt");
        EXPECT_EQ(symlink(outside.c_str(), hostPath("c/tree/escape").c_str()), 0);
    }

    // Every entry a search reports, one per call, the handle closed after.
    std::vector<Found> findAll(const char *searchName, ULONG mask, APIRET *firstRc = nullptr)
    {
        std::vector<Found> found;
        // The close at the end runs only when DosFindFirst replaced HDIR_CREATE with a real
        // handle.
        HDIR handle = HDIR_CREATE;
        FILEFINDBUF3 record{};
        // count is both input and output: it asks for at most one entry and returns how many came,
        // so it is reset before every call.
        ULONG count = 1;
        APIRET rc = DosFindFirst(searchName, &handle, mask, &record, sizeof record, &count, FIL_STANDARD);
        if (firstRc)
            *firstRc = rc;
        while (rc == NO_ERROR) {
            EXPECT_EQ(count, 1u);
            // cchName must agree with the length of the NUL-terminated achName.
            EXPECT_EQ(record.cchName, std::string(record.achName).size());
            found.push_back({record.achName, record.attrFile, record.cbFile});
            count = 1;
            rc = DosFindNext(handle, &record, sizeof record, &count);
        }
        // A loop ending on any code other than ERROR_NO_MORE_FILES fails here, so findAll fits
        // only searches whose directory exists.
        EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
        if (handle != HDIR_CREATE) {
            EXPECT_EQ(DosFindClose(handle), NO_ERROR);
        }
        return found;
    }

    // Order and duplicates are dropped, so callers compare only which names came.
    std::set<std::string> namesOf(const std::vector<Found> &found)
    {
        std::set<std::string> names;
        for (const Found &entry : found)
            names.insert(entry.name);
        return names;
    }
};

TEST_F(FindTest, TheAttributeMaskDecidesWhichEntriesAreReported)
{
    struct Case {
        ULONG mask;
        std::set<std::string> names;
    };
    // With no bits only plain files and the link come; FILE_HIDDEN and FILE_DIRECTORY each widen
    // the set, and a MUST_HAVE bit keeps only entries carrying that attribute. The dot entries
    // count as directories but are not hidden, and MUST_HAVE_READONLY alone still finds the
    // read-only file.
    const Case cases[] = {
        {FILE_NORMAL, {"plain.txt", "locked.txt", "escape"}},
        {FILE_HIDDEN, {"plain.txt", "locked.txt", "escape", ".hidden"}},
        {FILE_DIRECTORY, {".", "..", "sub", "plain.txt", "locked.txt", "escape"}},
        {FILE_HIDDEN | FILE_DIRECTORY,
         {".", "..", "sub", ".hiddendir", "plain.txt", "locked.txt", "escape", ".hidden"}},
        {FILE_DIRECTORY | MUST_HAVE_DIRECTORY, {".", "..", "sub"}},
        {FILE_HIDDEN | FILE_DIRECTORY | MUST_HAVE_HIDDEN, {".hidden", ".hiddendir"}},
        {MUST_HAVE_READONLY, {"locked.txt"}},
    };
    for (const Case &c : cases) {
        // The mask is printed with any failure, since each case shares one assertion.
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(namesOf(findAll("C:\\tree\\*", c.mask)), c.names);
    }
}

TEST_F(FindTest, EntriesCarryTheirAttributesAndSizes)
{
    const std::vector<Found> found = findAll("C:\\tree\\*", FILE_HIDDEN | FILE_DIRECTORY);
    // Returns an empty Found after recording the failure, so a missing name fails the test without
    // dereferencing end().
    auto entry = [&](const std::string &name) {
        const auto it = std::find_if(found.begin(), found.end(), [&](const Found &f) { return f.name == name; });
        EXPECT_NE(it, found.end()) << name;
        return it == found.end() ? Found{} : *it;
    };
    EXPECT_EQ(entry("plain.txt").attributes, ULONG{FILE_NORMAL});
    EXPECT_EQ(entry("plain.txt").size, 5u);
    EXPECT_EQ(entry("locked.txt").attributes, ULONG{FILE_READONLY});
    EXPECT_EQ(entry(".hidden").attributes, ULONG{FILE_HIDDEN});
    EXPECT_EQ(entry(".hiddendir").attributes, ULONG{FILE_HIDDEN | FILE_DIRECTORY});
    EXPECT_EQ(entry("sub").attributes, ULONG{FILE_DIRECTORY});
    EXPECT_EQ(entry(".").attributes, ULONG{FILE_DIRECTORY});
    EXPECT_EQ(entry("..").attributes, ULONG{FILE_DIRECTORY});
    EXPECT_EQ(entry("escape").attributes, ULONG{FILE_NORMAL})
        << "a link to a directory outside the tree is reported as a file";
    // The dot entries must come first and in this order, ahead of every real entry.
    EXPECT_EQ(found[0].name, ".");
    EXPECT_EQ(found[1].name, "..");
}

TEST_F(FindTest, TheRootOfADriveHasNoDotEntries)
{
    EXPECT_EQ(namesOf(findAll("C:\\*", FILE_HIDDEN | FILE_DIRECTORY)), std::set<std::string>{"tree"});
}

TEST_F(FindTest, NoSearchListsTheDirectoryBehindALink)
{
    // outside gets a subdirectory and a file so that a search that did follow the link would find
    // something.
    makeDirectory("outside/inner");
    writeFile("outside/inner/deeper.txt");
    // An upper-case spelling and a path one level deeper through the link must all fail the same
    // way.
    for (const char *searchName : {"C:\\tree\\escape\\*", "C:\\TREE\\ESCAPE\\*.*", "C:\\tree\\escape\\inner\\*"}) {
        SCOPED_TRACE(searchName);
        HDIR handle = HDIR_CREATE;
        FILEFINDBUF3 record{};
        ULONG count = 1;
        EXPECT_EQ(DosFindFirst(searchName, &handle, FILE_HIDDEN | FILE_DIRECTORY, &record, sizeof record, &count,
                               FIL_STANDARD),
                  ERROR_PATH_NOT_FOUND)
            << "a link is a file, so there is no directory behind it; found " << record.achName;
    }
}

TEST_F(FindTest, TheDatesAreTheLocalModificationTime)
{
    struct tm local {};
    local.tm_year = 2021 - 1900;
    local.tm_mon = 6; // July
    local.tm_mday = 14;
    local.tm_hour = 13;
    local.tm_min = 45;
    local.tm_sec = 31;
    // -1 lets mktime decide whether summer time applies on that date, so when is exactly that
    // local wall-clock time.
    local.tm_isdst = -1;
    const time_t when = mktime(&local);
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, hostPath("c/tree/plain.txt").c_str(), times, 0), 0);
    // The system handle needs no close; each DosFindFirst on it replaces the previous search.
    HDIR handle = HDIR_SYSTEM;
    FILEFINDBUF3 record{};
    ULONG count = 1;
    ASSERT_EQ(DosFindFirst("C:\\tree\\plain.txt", &handle, FILE_NORMAL, &record, sizeof record, &count, FIL_STANDARD),
              NO_ERROR);
    // FDATE counts years from 1980, so 2021 is stored as 41, and months from 1, so July is 7
    // although tm_mon was 6.
    EXPECT_EQ(record.fdateLastWrite.year, 2021 - 1980);
    EXPECT_EQ(record.fdateLastWrite.month, 7);
    EXPECT_EQ(record.fdateLastWrite.day, 14);
    EXPECT_EQ(record.ftimeLastWrite.hours, 13);
    EXPECT_EQ(record.ftimeLastWrite.minutes, 45);
    // FTIME keeps seconds in two-second units: 31 seconds is stored as 15, dropping the odd
    // second.
    EXPECT_EQ(record.ftimeLastWrite.twosecs, 15);
}

TEST_F(FindTest, PatternsMatchWithStarAndQuestionMarkIgnoringCase)
{
    writeFile("c/tree/TEMPK3Q7.0ZB");
    writeFile("c/tree/README");
    struct Case {
        const char *searchName;
        std::set<std::string> names;
    };
    // *.* also matches names without a dot, as README shows, and README.* matches README itself;
    // *E matches any name ending in e or E, here README and escape. The mask is FILE_NORMAL, so
    // .hidden and sub never appear.
    const Case cases[] = {
        {"C:\\tree\\*.txt", {"plain.txt", "locked.txt"}},
        {"C:\\tree\\P?AIN.TXT", {"plain.txt"}},
        {"C:\\TREE\\temp*", {"TEMPK3Q7.0ZB"}},
        {"C:\\tree\\*.*", {"plain.txt", "locked.txt", "escape", "TEMPK3Q7.0ZB", "README"}},
        {"C:\\tree\\README.*", {"README"}},
        {"C:\\tree\\*E", {"README", "escape"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.searchName);
        EXPECT_EQ(namesOf(findAll(c.searchName, FILE_NORMAL)), c.names);
    }
}

TEST_F(FindTest, AnExactNameIsLookedUpWithoutScanningItsDirectory)
{
    for (int neighbour = 0; neighbour < 200; ++neighbour)
        writeFile("c/tree/n" + std::to_string(neighbour));
    // The counts are sampled around the two lookups only, so the fixture's writes do not enter the
    // differences.
    const PathLookupCounts before = pathLookupCounts();
    HDIR handle = HDIR_SYSTEM;
    FILEFINDBUF3 record{};
    ULONG count = 1;
    EXPECT_EQ(DosFindFirst("C:\\tree\\.hidden", &handle, FILE_HIDDEN | FILE_DIRECTORY, &record, sizeof record,
                           &count, FIL_STANDARD),
              NO_ERROR);
    EXPECT_EQ(std::string(record.achName), ".hidden");
    count = 1;
    // A name absent in its exact spelling is looked for under other cases by one directory scan,
    // then answers ERROR_NO_MORE_FILES like any empty search.
    EXPECT_EQ(DosFindFirst("C:\\tree\\NOSUCH.TXT", &handle, FILE_HIDDEN | FILE_DIRECTORY, &record, sizeof record,
                           &count, FIL_STANDARD),
              ERROR_NO_MORE_FILES);
    const PathLookupCounts after = pathLookupCounts();
    EXPECT_EQ(after.directoryScans - before.directoryScans, 1u) << "only the missing name is looked for by case";
    // Together the two lookups must stat the host exactly four times.
    EXPECT_EQ(after.stats - before.stats, 4u);
}

TEST_F(FindTest, AnExactNameIsReportedOnlyWhenTheMaskAllowsIt)
{
    struct Case {
        const char *searchName;
        ULONG mask;
        APIRET rc;
    };
    // An existing name that the mask excludes answers ERROR_NO_MORE_FILES, like a missing name;
    // ERROR_PATH_NOT_FOUND comes only when the parent is missing or is a file. sub holds only its
    // dot entries, which FILE_NORMAL excludes, so searching it is also ERROR_NO_MORE_FILES.
    const Case cases[] = {
        {"C:\\tree\\plain.txt", FILE_NORMAL, NO_ERROR},
        {"C:\\tree\\PLAIN.TXT", FILE_NORMAL, NO_ERROR},
        {"C:\\tree\\.hidden", FILE_NORMAL, ERROR_NO_MORE_FILES},
        {"C:\\tree\\.hidden", FILE_HIDDEN | FILE_DIRECTORY, NO_ERROR},
        {"C:\\tree\\sub", FILE_NORMAL, ERROR_NO_MORE_FILES},
        {"C:\\tree\\sub", FILE_HIDDEN | FILE_DIRECTORY, NO_ERROR},
        {"C:\\tree\\escape", FILE_NORMAL, NO_ERROR},
        {"C:\\tree\\missing", FILE_HIDDEN | FILE_DIRECTORY, ERROR_NO_MORE_FILES},
        {"C:\\missing\\*", FILE_HIDDEN | FILE_DIRECTORY, ERROR_PATH_NOT_FOUND},
        {"C:\\missing\\name", FILE_HIDDEN | FILE_DIRECTORY, ERROR_PATH_NOT_FOUND},
        {"C:\\tree\\plain.txt\\*", FILE_HIDDEN | FILE_DIRECTORY, ERROR_PATH_NOT_FOUND},
        {"C:\\tree\\sub\\*", FILE_NORMAL, ERROR_NO_MORE_FILES},
        {"N:\\*", FILE_NORMAL, ERROR_NOT_READY},
        {"Q:\\*", FILE_NORMAL, ERROR_INVALID_DRIVE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.searchName);
        SCOPED_TRACE(c.mask);
        HDIR handle = HDIR_SYSTEM;
        FILEFINDBUF3 record{};
        ULONG count = 1;
        EXPECT_EQ(DosFindFirst(c.searchName, &handle, c.mask, &record, sizeof record, &count, FIL_STANDARD), c.rc);
    }
}

TEST_F(FindTest, TheSystemHandleIsReusedWithoutClosingAndCreatedHandlesAreDistinct)
{
    HDIR system = HDIR_SYSTEM;
    FILEFINDBUF3 record{};
    ULONG count = 1;
    ASSERT_EQ(DosFindFirst("C:\\tree\\*.txt", &system, FILE_NORMAL, &record, sizeof record, &count, FIL_STANDARD),
              NO_ERROR);
    count = 1;
    ASSERT_EQ(DosFindFirst("C:\\tree\\sub", &system, FILE_DIRECTORY, &record, sizeof record, &count, FIL_STANDARD),
              NO_ERROR);
    // The system handle keeps its value rather than being swapped for a new one.
    EXPECT_EQ(system, HDIR{HDIR_SYSTEM});
    count = 1;
    // The *.txt search matched two files and had reported one; had it survived, this call would
    // return the other instead of ERROR_NO_MORE_FILES.
    EXPECT_EQ(DosFindNext(system, &record, sizeof record, &count), ERROR_NO_MORE_FILES)
        << "the new search replaced the old one";

    HDIR first = HDIR_CREATE, second = HDIR_CREATE;
    count = 1;
    ASSERT_EQ(DosFindFirst("C:\\tree\\*", &first, FILE_NORMAL, &record, sizeof record, &count, FIL_STANDARD),
              NO_ERROR);
    count = 1;
    ASSERT_EQ(DosFindFirst("C:\\tree\\*", &second, FILE_NORMAL, &record, sizeof record, &count, FIL_STANDARD),
              NO_ERROR);
    // Created handles differ from the request value, from the system handle and from each other
    // while both searches are open.
    EXPECT_NE(first, HDIR_CREATE);
    EXPECT_NE(first, HDIR{HDIR_SYSTEM});
    EXPECT_NE(first, second);
    EXPECT_EQ(DosFindClose(first), NO_ERROR);
    // Once closed, a handle is unknown: closing it again or continuing it both answer
    // ERROR_INVALID_HANDLE.
    EXPECT_EQ(DosFindClose(first), ERROR_INVALID_HANDLE);
    count = 1;
    EXPECT_EQ(DosFindNext(first, &record, sizeof record, &count), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosFindClose(second), NO_ERROR);
}

TEST_F(FindTest, SeveralEntriesFitIntoOneBufferChainedByTheirOffsets)
{
    alignas(4) unsigned char buffer[4096];
    HDIR handle = HDIR_CREATE;
    // count asks for up to 100 entries; the call fills in what exists and returns how many it
    // wrote.
    ULONG count = 100;
    ASSERT_EQ(DosFindFirst("C:\\tree\\*", &handle, FILE_HIDDEN | FILE_DIRECTORY, buffer, sizeof buffer, &count,
                           FIL_STANDARD),
              NO_ERROR);
    // Eight entries: the two dot entries, sub, .hiddendir, plain.txt, locked.txt, escape and
    // .hidden.
    EXPECT_EQ(count, 8u);
    std::set<std::string> names;
    size_t offset = 0;
    for (ULONG i = 0; i < count; ++i) {
        // Records vary in length: each starts oNextEntryOffset bytes after the previous one and
        // only the last has offset 0; alignas(4) keeps these casts on aligned addresses.
        const auto *record = reinterpret_cast<const FILEFINDBUF3 *>(buffer + offset);
        names.insert(record->achName);
        EXPECT_EQ(record->oNextEntryOffset == 0, i + 1 == count);
        offset += record->oNextEntryOffset;
    }
    EXPECT_EQ(names, (std::set<std::string>{".", "..", "sub", ".hiddendir", "plain.txt", "locked.txt", "escape",
                                            ".hidden"}));
    count = 1;
    FILEFINDBUF3 tooSmall{};
    // Twenty bytes cannot hold a single record, so the call answers ERROR_BUFFER_OVERFLOW rather
    // than returning a cut entry.
    EXPECT_EQ(DosFindFirst("C:\\tree\\*", &handle, FILE_NORMAL, &tooSmall, 20, &count, FIL_STANDARD),
              ERROR_BUFFER_OVERFLOW);
    DosFindClose(handle);
}

TEST_F(FindTest, EntriesDeletedDuringASearchAreSkippedAndTheRestStillCome)
{
    const std::set<std::string> planted = {"a.tmp", "b.tmp", "c.tmp", "d.tmp"};
    for (const std::string &name : planted)
        writeFile("c/tree/sub/" + name);
    HDIR handle = HDIR_CREATE;
    FILEFINDBUF3 record{};
    ULONG count = 1;
    std::vector<std::string> seen;
    std::string removedBehind;
    APIRET rc = DosFindFirst("C:\\tree\\sub\\*.tmp", &handle, FILE_NORMAL, &record, sizeof record, &count,
                             FIL_STANDARD);
    while (rc == NO_ERROR) {
        seen.push_back(record.achName);
        // Each reported entry is deleted through the API as soon as it comes.
        EXPECT_EQ(DosDelete(("C:\\tree\\sub\\" + std::string(record.achName)).c_str()), NO_ERROR);
        if (seen.size() == 1) {
            // Removed behind the search's back: one that has not come yet.
            removedBehind = *planted.begin() == seen[0] ? *std::next(planted.begin()) : *planted.begin();
            // This one is removed on the host directly, around the API.
            unlink(hostPath("c/tree/sub/" + removedBehind).c_str());
        }
        count = 1;
        rc = DosFindNext(handle, &record, sizeof record, &count);
    }
    DosFindClose(handle);
    std::set<std::string> expected = planted;
    expected.erase(removedBehind);
    // Four planted, one removed before its turn: exactly three must come, and the vanished one
    // must neither appear nor end the search early.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), expected);
}

TEST_F(FindTest, EntriesComeInTheOrderTheDirectoryGivesThemAfterTheDotEntries)
{
    for (int i = 0; i < 200; ++i)
        writeFile("c/tree/sub/f" + std::to_string(i * 7919 % 1000));
    std::vector<std::string> directoryOrder = {".", ".."};
    DIR *stream = opendir(hostPath("c/tree/sub").c_str());
    ASSERT_NE(stream, nullptr);
    // readdir's order with its own dot entries dropped and . and .. put first is what the search
    // must reproduce.
    while (const dirent *entry = readdir(stream))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            directoryOrder.push_back(entry->d_name);
    closedir(stream);

    std::vector<std::string> searchOrder;
    for (const Found &entry : findAll("C:\\tree\\sub\\*", FILE_HIDDEN | FILE_DIRECTORY))
        searchOrder.push_back(entry.name);
    EXPECT_EQ(searchOrder, directoryOrder) << "no sorting: the directory's order, with . and .. first";
}

TEST_F(FindTest, DatesOfEverySeasonAreLocalInAZoneWithSummerTime)
{
    // TZ is saved so that it can be restored below and the zone does not carry over into other
    // tests.
    const char *previous = getenv("TZ");
    const std::string saved = previous ? previous : "";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // 2021-01-10 12:00:00 UTC is 13:00 in winter; 2021-07-10 12:00:00 UTC is 14:00 in summer.
    writeFile("c/tree/sub/winter");
    writeFile("c/tree/sub/summer");
    const timespec winter[2] = {{1610280000, 0}, {1610280000, 0}};
    const timespec summer[2] = {{1625918400, 0}, {1625918400, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, hostPath("c/tree/sub/winter").c_str(), winter, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, hostPath("c/tree/sub/summer").c_str(), summer, 0), 0);

    HDIR handle = HDIR_CREATE;
    FILEFINDBUF3 record{};
    ULONG count = 1;
    std::map<std::string, std::pair<int, int>> hourAndMonth;
    APIRET rc = DosFindFirst("C:\\tree\\sub\\*", &handle, FILE_NORMAL, &record, sizeof record, &count,
                             FIL_STANDARD);
    while (rc == NO_ERROR) {
        // Hour and month are kept per name; a name that never came reads as {0, 0} in the checks
        // and fails them.
        hourAndMonth[record.achName] = {int{record.ftimeLastWrite.hours}, int{record.fdateLastWrite.month}};
        count = 1;
        rc = DosFindNext(handle, &record, sizeof record, &count);
    }
    DosFindClose(handle);
    if (previous)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(hourAndMonth["winter"], std::make_pair(13, 1));
    EXPECT_EQ(hourAndMonth["summer"], std::make_pair(14, 7));
}

// Changes made relative to a search: the calls that remove a tree.
class SearchChanges : public FindTest {
protected:
    // A search of every entry of the directory, open until the test ends.
    HDIR searchOf(const char *searchName)
    {
        HDIR handle = HDIR_CREATE;
        FILEFINDBUF3 record{};
        ULONG count = 1;
        EXPECT_EQ(DosFindFirst(searchName, &handle, FILE_HIDDEN | FILE_DIRECTORY, &record, sizeof record, &count,
                               FIL_STANDARD),
                  NO_ERROR);
        // Each handle is kept for TearDown, so tests need not close the searches they open.
        handles.push_back(handle);
        return handle;
    }

    void TearDown() override
    {
        // Searches are closed before the base TearDown removes the sandbox they point into.
        for (HDIR handle : handles)
            DosFindClose(handle);
        FindTest::TearDown();
    }

    bool exists(const std::string &relative)
    {
        struct stat status {};
        // lstat, so a link counts as present by itself, whatever its target.
        return lstat(hostPath(relative).c_str(), &status) == 0;
    }

    // Every handle opened through searchOf or added by a test, closed in TearDown.
    std::vector<HDIR> handles;
};

TEST_F(SearchChanges, DeleteAFileOrAnEmptyDirectoryOfTheSearchedDirectoryAndRefuseWhatDosDeleteRefuses)
{
    const HDIR tree = searchOf("C:\\tree\\*");
    EXPECT_EQ(Os2DeleteIn(tree, "plain.txt"), NO_ERROR);
    EXPECT_FALSE(exists("c/tree/plain.txt"));
    EXPECT_EQ(Os2DeleteIn(tree, "locked.txt"), ERROR_ACCESS_DENIED) << "a read-only file";
    EXPECT_EQ(Os2DeleteIn(tree, "sub"), ERROR_ACCESS_DENIED) << "a directory";
    EXPECT_EQ(Os2DeleteIn(tree, "missing"), ERROR_FILE_NOT_FOUND);
    // '..' is refused as a name instead of being resolved to tree's parent.
    EXPECT_EQ(Os2DeleteIn(tree, ".."), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Os2DeleteDirIn(tree, "escape"), ERROR_PATH_NOT_FOUND) << "a link to a directory is no directory";
    EXPECT_EQ(Os2DeleteIn(tree, "escape"), NO_ERROR) << "a link is deleted as the link";
    EXPECT_TRUE(exists("outside/victim.txt"));
    EXPECT_EQ(Os2DeleteDirIn(tree, "sub"), NO_ERROR);
    EXPECT_FALSE(exists("c/tree/sub"));
    // A number that no search returned is an invalid handle.
    EXPECT_EQ(Os2DeleteIn(HDIR{4242}, "x"), ERROR_INVALID_HANDLE);

    HDIR exact = HDIR_CREATE;
    FILEFINDBUF3 record{};
    ULONG count = 1;
    ASSERT_EQ(DosFindFirst("C:\\tree\\.hidden", &exact, FILE_HIDDEN, &record, sizeof record, &count, FIL_STANDARD),
              NO_ERROR);
    EXPECT_EQ(Os2DeleteIn(exact, ".hidden"), ERROR_INVALID_HANDLE) << "a name looked up opened no directory";
    DosFindClose(exact);
}

TEST_F(SearchChanges, AReadOnlyFileOrFolderIsReportedSoAndItsAttributeCanBeReset)
{
    makeDirectory("c/tree/sealed");
    writeFile("c/tree/sealed/inside.txt");
    // 0555 makes the directory read-only; it holds a file, so it is not empty.
    chmod(hostPath("c/tree/sealed").c_str(), 0555);
    const HDIR tree = searchOf("C:\\tree\\*");
    // FILE_DIRECTORY lets the directory through and MUST_HAVE_READONLY keeps only read-only
    // entries.
    const std::vector<Found> found = findAll("C:\\tree\\*", FILE_DIRECTORY | MUST_HAVE_READONLY);
    EXPECT_EQ(namesOf(found), (std::set<std::string>{"sealed", "locked.txt"}));

    // Passing FILE_DIRECTORY without FILE_READONLY clears the read-only attribute; the mode
    // checked below is 0755.
    EXPECT_EQ(Os2SetAttributesIn(tree, "sealed", FILE_DIRECTORY), NO_ERROR);
    // The entry just handed out, as a removal meets it.
    const HDIR locked = searchOf("C:\\tree\\locked.*");
    EXPECT_EQ(Os2DeleteIn(locked, "locked.txt"), ERROR_ACCESS_DENIED);
    // FILE_NORMAL restores the file's write bits (mode 0644 below), after which the same delete
    // succeeds.
    EXPECT_EQ(Os2SetAttributesIn(locked, "locked.txt", FILE_NORMAL), NO_ERROR);
    struct stat status {};
    ASSERT_EQ(stat(hostPath("c/tree/sealed").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0755u);
    ASSERT_EQ(stat(hostPath("c/tree/locked.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    EXPECT_EQ(Os2DeleteIn(locked, "locked.txt"), NO_ERROR);

    // FILE_READONLY removes every write bit, checked with the 0222 mask.
    EXPECT_EQ(Os2SetAttributesIn(tree, "plain.txt", FILE_READONLY), NO_ERROR);
    ASSERT_EQ(stat(hostPath("c/tree/plain.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0222, 0u) << "read-only again";
    EXPECT_EQ(Os2SetAttributesIn(tree, "plain.txt", FILE_HIDDEN), ERROR_ACCESS_DENIED)
        << "hidden comes from the name alone";
    EXPECT_EQ(Os2SetAttributesIn(tree, "escape", FILE_READONLY), NO_ERROR) << "a link has no attribute to change";
    ASSERT_EQ(stat(hostPath("outside").c_str(), &status), 0);
    // outside keeps its owner write bit, so the call did not act through the link.
    EXPECT_NE(status.st_mode & S_IWUSR, 0u) << "the link's target is untouched";
}

TEST_F(SearchChanges, FollowTheDirectoryThatWasListedEvenWhenALinkTakesItsName)
{
    makeDirectory("c/tree/sub/deeper");
    writeFile("c/tree/sub/a.tmp");
    writeFile("c/tree/sub/deeper/b.tmp");
    writeFile("outside/a.tmp", "outside");
    makeDirectory("outside/deeper");
    writeFile("outside/deeper/b.tmp", "outside");
    const HDIR tree = searchOf("C:\\tree\\*");
    HDIR sub = HDIR_CREATE;
    FILEFINDBUF3 record{};
    ULONG count = 1;
    // Opens a search of sub relative to the tree search; its first record is sub's own . entry.
    ASSERT_EQ(Os2FindFirstIn(tree, "sub", &sub, FILE_HIDDEN | FILE_DIRECTORY, &record, sizeof record, &count,
                             FIL_STANDARD),
              NO_ERROR);
    handles.push_back(sub);
    EXPECT_STREQ(record.achName, ".");

    // The listed directory moves to moved and a link to outside takes its name; calls through the
    // sub search must still act on the moved directory.
    ASSERT_EQ(rename(hostPath("c/tree/sub").c_str(), hostPath("c/tree/moved").c_str()), 0);
    ASSERT_EQ(symlink(hostPath("outside").c_str(), hostPath("c/tree/sub").c_str()), 0);

    EXPECT_EQ(Os2DeleteIn(sub, "a.tmp"), NO_ERROR);
    EXPECT_FALSE(exists("c/tree/moved/a.tmp"));
    HDIR deeper = HDIR_CREATE;
    count = 1;
    // A nested search opened from sub finds deeper inside moved, not through the link.
    ASSERT_EQ(Os2FindFirstIn(sub, "deeper", &deeper, FILE_HIDDEN | FILE_DIRECTORY, &record, sizeof record, &count,
                             FIL_STANDARD),
              NO_ERROR);
    handles.push_back(deeper);
    EXPECT_EQ(Os2DeleteIn(deeper, "b.tmp"), NO_ERROR);
    EXPECT_FALSE(exists("c/tree/moved/deeper/b.tmp"));
    EXPECT_EQ(Os2DeleteDirIn(sub, "deeper"), NO_ERROR);

    HDIR throughLink = HDIR_CREATE;
    count = 1;
    // A fresh lookup of the name through tree now meets the link and fails.
    EXPECT_EQ(Os2FindFirstIn(tree, "sub", &throughLink, FILE_HIDDEN | FILE_DIRECTORY, &record, sizeof record,
                             &count, FIL_STANDARD),
              ERROR_PATH_NOT_FOUND)
        << "the link now at the name is a file";
    EXPECT_EQ(Os2DeleteDirIn(tree, "sub"), ERROR_PATH_NOT_FOUND);
    // The files under outside keep their content, so neither delete passed through the link.
    EXPECT_EQ(readFile("outside/a.tmp"), "outside");
    EXPECT_EQ(readFile("outside/deeper/b.tmp"), "outside");
}

TEST_F(SearchChanges, ANameHoldingABackslashIsFoundAndDeletedWhereItIs)
{
    // On the host the backslash is an ordinary name character, so this is one file inside sub, not
    // a path to tree's plain.txt.
    writeFile("c/tree/sub/..\\plain.txt", "inside");
    const HDIR sub = searchOf("C:\\tree\\sub\\*");
    EXPECT_EQ(namesOf(findAll("C:\\tree\\sub\\*", FILE_HIDDEN)), std::set<std::string>{"..\\plain.txt"})
        << "a hidden file, as its name starts with a full stop";
    EXPECT_EQ(Os2DeleteIn(sub, "..\\plain.txt"), NO_ERROR);
    EXPECT_FALSE(exists("c/tree/sub/..\\plain.txt"));
    // tree's plain.txt keeps its five bytes, so the delete did not treat the backslash as a
    // separator.
    EXPECT_EQ(readFile("c/tree/plain.txt"), "12345");
}

} // namespace
} // namespace os2::cp::testing
