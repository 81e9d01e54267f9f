/*
 * Tests the temporary-name routines. GetTempSuffix draws a suffix into one static buffer.
 * CreateTempFile and CreateTempDir join a directory, a prefix and a drawn suffix, create the
 * object under that name and log the outcome. The TempNames fixture sets up simulated drives with
 * differing properties, makes C:\WORK current and fixes the suffix that the first creation is
 * expected to use, so the expected names can be written out in full. The tables cover how names
 * are composed, buffer sizes refused before the disk is touched, names already taken by files,
 * directories or links, and failures that are logged with the failing call and returned.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "drvutils/temp_names.h"
#include "support/captured_log.h"
#include "support/case_names.h"
#include "support/frozen_counter.h"
#include "support/placeholders.h"
#include "support/seeded_names.h"
#include "support/simulated_drives.h"

using tolvane::test::CapturedLog;
using tolvane::test::FrozenMillisecondCounter;
using tolvane::test::hostObjectExists;
using tolvane::test::makeHostDirectories;
using tolvane::test::readHostFile;
using tolvane::test::SimulatedDrives;
using tolvane::test::suffixDrawnNext;
using tolvane::test::suffixesDrawnNext;
using tolvane::test::withPlaceholder;
using tolvane::test::writeHostFile;

namespace {

// Lets the buffer and failure tables run the same rows against CreateTempFile and CreateTempDir.
enum class TempKind { file, directory };

off_t hostFileSize(const std::string &path)
{
    struct stat status {};
    // lstat reports a link as itself rather than its target; -1 means nothing is at the path.
    return lstat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

bool isHostDirectory(const std::string &path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Gives both creators one signature. A created file's handle is closed at once so that only the
// return code matters, and initialSize applies to files only.
APIRET createTemp(TempKind kind, char *path, ULONG size, PCSZ directory, PCSZ prefix,
                  ULONG initialSize = 0)
{
    if (kind == TempKind::directory)
        return CreateTempDir(path, size, directory, prefix);
    HFILE handle = 0;
    const APIRET rc = CreateTempFile(path, size, directory, prefix, initialSize, &handle);
    if (rc == NO_ERROR)
        DosClose(handle);
    return rc;
}

// ---------------------------------------------------------------- suffixes

TEST(TempSuffix, isFourCharactersAFullStopAndThreeCharactersOfDigitsAndCapitals)
{
    const std::regex shape("[0-9A-Z]{4}\\.[0-9A-Z]{3}");
    std::set<char> seen;
    // The 300 draws are what the range checks below rely on to see both '0' and '9' and both 'A'
    // and 'Z'.
    for (int draw = 0; draw < 300; ++draw) {
        const std::string suffix = GetTempSuffix();
        EXPECT_TRUE(std::regex_match(suffix, shape)) << suffix;
        seen.insert(suffix.begin(), suffix.end());
    }
    EXPECT_TRUE(seen.count('0') && seen.count('9')) << "digits are drawn";
    EXPECT_TRUE(seen.count('A') && seen.count('Z')) << "capitals are drawn";
}

TEST(TempSuffix, isNewAtEveryDrawEvenWhileTheMillisecondCounterStands)
{
    // The counter is held at 1000 for the whole test, so suffixes that differ cannot come from the
    // clock changing.
    FrozenMillisecondCounter counter(1000);
    PSZ first = GetTempSuffix();
    // first points into the static buffer, so its text is copied before the next draw overwrites
    // it.
    const std::string firstSuffix = first;

    EXPECT_EQ(GetTempSuffix(), first) << "one static buffer serves every call";
    std::set<std::string> drawn = {firstSuffix};
    for (int draw = 0; draw < 99; ++draw)
        drawn.insert(GetTempSuffix());
    EXPECT_EQ(drawn.size(), 100u) << "the generator is not seeded again from the standing counter";
}

// ------------------------------------------------------- names and places

class TempNames : public ::testing::Test {
protected:
    // C is ordinary, A is removable and not ready, R is read-only, F uses FAT and S has 1000 bytes
    // free; the failure table uses each of them for one kind of failure.
    SimulatedDrives drives{{{'C', ""},
                            {'A', "removable,notready"},
                            {'R', "readonly"},
                            {'F', "fs=FAT"},
                            {'S', "free=1000"}}};
    CapturedLog log;
    // Fixed when the fixture is built, before any body calls a creator; the tests compare it with
    // the suffix of the first name created.
    const std::string suffix = suffixDrawnNext(4711);

    void SetUp() override
    {
        makeHostDirectories(drives.hostPath('C', "WORK"));
        // Drive 3 is C, counting A as 1; a null directory then resolves to C:\WORK.
        ASSERT_EQ(DosSetDefaultDisk(3), NO_ERROR);
        ASSERT_EQ(DosSetCurrentDir("C:\\WORK"), NO_ERROR);
    }

    std::string withSuffix(const std::string &text) const { return withPlaceholder(text, "{suffix}", suffix); }
};

struct CompositionCase {
    const char *behaviour;
    const char *directory;
    const char *prefix;
    const char *name;     // as handed back, {suffix} standing for the suffix
    const char *hostName; // where it lies, below drive C:'s root
};

void PrintTo(const CompositionCase &row, std::ostream *out)
{
    *out << row.behaviour;
}

// With "C:\WORK\" no second backslash is added, giving C:\WORK\TEMP{suffix}. With nullptr the
// returned name has no directory part, yet the object lands in the current C:\WORK.
const CompositionCase compositions[] = {
    {"a backslash joins directory and prefix", "C:\\WORK", "TEMP", "C:\\WORK\\TEMP{suffix}",
     "WORK/TEMP{suffix}"},
    {"a directory that ends in a backslash gets no second one", "C:\\WORK\\", "TEMP",
     "C:\\WORK\\TEMP{suffix}", "WORK/TEMP{suffix}"},
    {"a drive alone names its root", "C:", "TEMP", "C:\\TEMP{suffix}", "TEMP{suffix}"},
    {"no directory names the current one", nullptr, "TEMP", "TEMP{suffix}", "WORK/TEMP{suffix}"},
    {"no prefix leaves the suffix alone", "C:\\WORK", nullptr, "C:\\WORK\\{suffix}",
     "WORK/{suffix}"},
    {"the long prefix makes a long name", "C:\\WORK", LONG_TEMP_PREFIX,
     "C:\\WORK\\_T_E_M_P_{suffix}", "WORK/_T_E_M_P_{suffix}"},
};

class TempNameComposition : public TempNames,
                            public ::testing::WithParamInterface<CompositionCase> {};

TEST_P(TempNameComposition, createsAFileOfTheInitialSizeUnderTheComposedName)
{
    const CompositionCase &row = GetParam();
    char path[CCHMAXPATH];
    HFILE handle = 0;

    // 3000 is the initial size, and the host file must already be that long before anything is
    // written.
    ASSERT_EQ(CreateTempFile(path, sizeof path, row.directory, row.prefix, 3000, &handle), NO_ERROR);
    EXPECT_EQ(path, withSuffix(row.name));
    const std::string hostPath = drives.hostPath('C', withSuffix(row.hostName));
    EXPECT_EQ(hostFileSize(hostPath), 3000) << "the file has its final size from the start";
    ULONG written = 0;
    // Writing "MZ" and finding it at offset 0 afterwards shows that the handle is open at the
    // start of the named file.
    EXPECT_EQ(DosWrite(handle, "MZ", 2, &written), NO_ERROR) << "the handle is open for writing";
    EXPECT_EQ(DosClose(handle), NO_ERROR);
    EXPECT_EQ(readHostFile(hostPath).substr(0, 2), "MZ");
    EXPECT_EQ(log.text(), withSuffix(std::string("Temporary file ") + row.name + " created\n"));
}

TEST_P(TempNameComposition, createsADirectoryUnderTheComposedName)
{
    const CompositionCase &row = GetParam();
    char path[CCHMAXPATH];

    ASSERT_EQ(CreateTempDir(path, sizeof path, row.directory, row.prefix), NO_ERROR);
    EXPECT_EQ(path, withSuffix(row.name));
    EXPECT_TRUE(isHostDirectory(drives.hostPath('C', withSuffix(row.hostName))));
    // The directory log line starts with a newline, unlike the file line above.
    EXPECT_EQ(log.text(), withSuffix(std::string("\nTemporary directory ") + row.name + " created\n"));
}

INSTANTIATE_TEST_SUITE_P(Table, TempNameComposition, ::testing::ValuesIn(compositions),
                         tolvane::test::NameFromBehaviour());

struct BufferCase {
    const char *behaviour;
    const char *directory;
    ULONG bufferSize;
    APIRET expected;
};

void PrintTo(const BufferCase &row, std::ostream *out)
{
    *out << row.behaviour;
}

// "TEMP" has 4 characters; the test adds 10 for backslash, suffix and terminator.
const BufferCase bufferSizes[] = {
    {"directory prefix and ten reaching the size are refused", "C:\\WORK", 7 + 4 + 10,
     ERROR_INVALID_PARAMETER},
    {"one byte more is enough", "C:\\WORK", 7 + 4 + 10 + 1, NO_ERROR},
    {"a trailing backslash counts although nine would do", "C:\\WORK\\", 8 + 4 + 10,
     ERROR_INVALID_PARAMETER},
    {"no directory counts nothing", nullptr, 4 + 10, ERROR_INVALID_PARAMETER},
    {"no directory and one byte more is enough", nullptr, 4 + 10 + 1, NO_ERROR},
};

class TempNameBuffer : public TempNames, public ::testing::WithParamInterface<BufferCase> {};

TEST_P(TempNameBuffer, tooSmallForDirectoryPrefixAndSuffixIsRefusedBeforeTheDiskIsTouched)
{
    const BufferCase &row = GetParam();
    // Each row runs for both kinds. For "C:\WORK", 7 + 4 + 10 = 21 bytes are refused and 22 are
    // accepted, so the size must exceed directory plus prefix plus ten. The '@' at bufferSize
    // shows there is no overrun, and for refused sizes the '@' at path[0] shows the buffer was not
    // written.
    for (TempKind kind : {TempKind::file, TempKind::directory}) {
        char path[CCHMAXPATH];
        memset(path, '@', sizeof path);

        EXPECT_EQ(createTemp(kind, path, row.bufferSize, row.directory, TEMP_PREFIX), row.expected);
        EXPECT_EQ(path[row.bufferSize], '@') << "nothing is written past the buffer";
        if (row.expected == ERROR_INVALID_PARAMETER) {
            EXPECT_EQ(path[0], '@') << "the buffer is not touched";
        }
    }
    // A refusal leaves C:\WORK empty and the log silent, so the size check comes before any search
    // or creation.
    if (row.expected == ERROR_INVALID_PARAMETER) {
        EXPECT_TRUE(std::filesystem::is_empty(drives.hostPath('C', "WORK")));
        EXPECT_EQ(log.text(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TempNameBuffer, ::testing::ValuesIn(bufferSizes),
                         tolvane::test::NameFromBehaviour());

// ----------------------------------------------------------- taken names

struct PlantedCase {
    const char *behaviour;
    const char *prefix;
    // plant puts an object at a taken name on the host. outside is a host directory off the
    // simulated drive that links point into.
    void (*plant)(const std::string &hostName, const std::string &outside);
    // Whatever was planted, and what it leads to, is still as it was.
    void (*expectUntouched)(const std::string &hostName, const std::string &outside);
};

void PrintTo(const PlantedCase &row, std::ostream *out)
{
    *out << row.behaviour;
}

// The hidden-file row uses "." as its prefix, so every taken name starts with a dot.
const PlantedCase plantedObjects[] = {
    {"a file", TEMP_PREFIX,
     [](const std::string &name, const std::string &) { writeHostFile(name, "planted"); },
     [](const std::string &name, const std::string &) { EXPECT_EQ(readHostFile(name), "planted"); }},
    {"a hidden file", ".",
     [](const std::string &name, const std::string &) { writeHostFile(name, "hidden"); },
     [](const std::string &name, const std::string &) { EXPECT_EQ(readHostFile(name), "hidden"); }},
    {"a directory", TEMP_PREFIX,
     [](const std::string &name, const std::string &) {
         makeHostDirectories(name);
         writeHostFile(name + "/INSIDE.TXT", "inside");
     },
     [](const std::string &name, const std::string &) {
         EXPECT_EQ(readHostFile(name + "/INSIDE.TXT"), "inside");
     }},
    {"a dangling symbolic link", TEMP_PREFIX,
     [](const std::string &name, const std::string &outside) {
         // The link's target is never created, so the link dangles; following it on creation would
         // make NOWHERE appear outside.
         ASSERT_EQ(symlink((outside + "/NOWHERE").c_str(), name.c_str()), 0);
     },
     [](const std::string &name, const std::string &outside) {
         EXPECT_EQ(std::filesystem::read_symlink(name), outside + "/NOWHERE");
         EXPECT_FALSE(hostObjectExists(outside + "/NOWHERE")) << "the link is not followed";
     }},
    {"a link to a file elsewhere", TEMP_PREFIX,
     [](const std::string &name, const std::string &outside) {
         writeHostFile(outside + "/TARGET.TXT", "target");
         ASSERT_EQ(symlink((outside + "/TARGET.TXT").c_str(), name.c_str()), 0);
     },
     [](const std::string &, const std::string &outside) {
         EXPECT_EQ(readHostFile(outside + "/TARGET.TXT"), "target");
     }},
    {"a link to a directory elsewhere", TEMP_PREFIX,
     [](const std::string &name, const std::string &outside) {
         makeHostDirectories(outside + "/TARGETDIR");
         ASSERT_EQ(symlink((outside + "/TARGETDIR").c_str(), name.c_str()), 0);
     },
     [](const std::string &, const std::string &outside) {
         EXPECT_TRUE(std::filesystem::is_empty(outside + "/TARGETDIR"));
     }},
};

class TakenNames : public TempNames, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(TakenNames, areNeverOpenedOrReplacedAndNinetyNineOfThemGive18)
{
    const PlantedCase &row = GetParam();
    // A host directory beside the simulated drive that serves as the target for links.
    const std::string outside = drives.outside("");
    // Every name of the next 99 draws is taken.
    constexpr unsigned kSeed = 4711;
    // The 99 names that the draws from kSeed give next; all of them are planted so that each draw
    // the search makes meets a taken name.
    const std::vector<std::string> suffixes = suffixesDrawnNext(kSeed, 99);
    for (const std::string &taken : suffixes)
        row.plant(drives.hostPath('C', "WORK/" + std::string(row.prefix) + taken), outside);
    char path[CCHMAXPATH];
    HFILE handle = 0;

    // With all 99 names taken, the file search gives up with ERROR_NO_MORE_FILES and opens none of
    // them.
    EXPECT_EQ(CreateTempFile(path, sizeof path, "C:\\WORK", row.prefix, 100, &handle),
              ERROR_NO_MORE_FILES);
    // Called again with the same seed and a count of zero, so the directory search meets the same
    // 99 taken names.
    suffixesDrawnNext(kSeed, 0);
    EXPECT_EQ(CreateTempDir(path, sizeof path, "C:\\WORK", row.prefix), ERROR_NO_MORE_FILES);

    for (const std::string &taken : suffixes)
        row.expectUntouched(drives.hostPath('C', "WORK/" + std::string(row.prefix) + taken), outside);
    // Exactly 99 entries means the planted objects are all there is, so neither call left anything
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drives.hostPath('C', "WORK")),
                            std::filesystem::directory_iterator()),
              99)
        << "nothing else was created";
    EXPECT_EQ(log.text(), "Unable to find temp file name: Possible temp names exausted\n"
                          "Unable to find temp directory name: Possible temp names exausted\n");
}

INSTANTIATE_TEST_SUITE_P(Table, TakenNames, ::testing::ValuesIn(plantedObjects),
                         tolvane::test::NameFromBehaviour());

// --------------------------------------------------------------- failures

struct FailureCase {
    const char *behaviour;
    TempKind kind;
    const char *directory;
    const char *prefix;
    APIRET expected;
    const char *log; // {suffix} stands for the suffix
};

void PrintTo(const FailureCase &row, std::ostream *out)
{
    *out << row.behaviour;
}

// A fails at the search, reported as error 21 from DosFindFirst. R and S fail at creation with
// error 5 and error 112 from DosOpen or DosMkDir. F refuses the long prefix for a directory. Each
// log line names the failing call and the code it returned.
const FailureCase failures[] = {
    {"a file on a drive that is not ready", TempKind::file, "A:\\", TEMP_PREFIX, ERROR_NOT_READY,
     "Unable to find temp file name: Error 21 from DosFindFirst\n"},
    {"a directory on a drive that is not ready", TempKind::directory, "A:\\", TEMP_PREFIX,
     ERROR_NOT_READY, "Unable to find temp directory name: Error 21 from DosFindFirst\n"},
    {"a file in a missing directory", TempKind::file, "C:\\MISSING", TEMP_PREFIX,
     ERROR_PATH_NOT_FOUND, "Unable to find temp file name: Error 3 from DosFindFirst\n"},
    {"a file on a read-only drive", TempKind::file, "R:\\", TEMP_PREFIX, ERROR_ACCESS_DENIED,
     "Unable to create file R:\\TEMP{suffix}:\nError 5 from DosOpen\n\n"},
    {"a directory on a read-only drive", TempKind::directory, "R:\\", TEMP_PREFIX,
     ERROR_ACCESS_DENIED, "Unable to create directory R:\\TEMP{suffix}: Error 5 form DosMkDir\n"},
    {"a file larger than the free space", TempKind::file, "S:\\", TEMP_PREFIX, ERROR_DISK_FULL,
     "Unable to create file S:\\TEMP{suffix}:\nError 112 from DosOpen\n\n"},
    {"a long directory name on a FAT drive", TempKind::directory, "F:\\", LONG_TEMP_PREFIX,
     ERROR_FILENAME_EXCED_RANGE,
     "Unable to create directory F:\\_T_E_M_P_{suffix}: Error 206 form DosMkDir\n"},
};

class TempNameFailures : public TempNames, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TempNameFailures, areLoggedWithTheFailingCallAndReturned)
{
    const FailureCase &row = GetParam();
    char path[CCHMAXPATH];

    // 5000 is the initial size for files; it exceeds the 1000 bytes free on S.
    EXPECT_EQ(createTemp(row.kind, path, sizeof path, row.directory, row.prefix, 5000), row.expected);
    EXPECT_EQ(log.text(), withSuffix(row.log));
}

INSTANTIATE_TEST_SUITE_P(Table, TempNameFailures, ::testing::ValuesIn(failures),
                         tolvane::test::NameFromBehaviour());

// TEMP_PREFIX fits on F, where LONG_TEMP_PREFIX fails in the failure table.
TEST_F(TempNames, aShortNameOnAFATDriveIsCreated)
{
    char path[CCHMAXPATH];

    EXPECT_EQ(CreateTempDir(path, sizeof path, "F:\\", TEMP_PREFIX), NO_ERROR);
    // hostPathOf maps the returned drive path to the directory on the host.
    EXPECT_TRUE(isHostDirectory(drives.hostPathOf(path)));
}

} // namespace
