/*
 * Tests the installer's private environment block: InitEnv copies the process environment,
 * SetEnvironmentVariable changes the copy, and GetEnvironmentVariable and scanenv read it. A block
 * is a run of NUL-terminated "NAME=value" entries closed by one more NUL; envlen gives its length
 * without that last NUL. The fixture calls InitEnv before each test, so every test starts from a
 * fresh copy. Tests that need a particular process environment run in a child through EXPECT_EXIT,
 * and the child prints its blocks with each NUL shown as "~" so the output can be matched as text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

#include "envutils/envutils.h"
#include "support/environment_override.h"

using tolvane::test::ReplacedEnvironment;

namespace {

std::vector<std::string> entriesOf(PCSZ block)
{
    std::vector<std::string> entries;
    // The walk stops at the empty entry, that is, at the block's closing NUL.
    for (PCSZ entry = block; *entry != '\0'; entry += strlen(entry) + 1)
        entries.emplace_back(entry);
    return entries;
}

std::vector<std::string> entriesWithName(PCSZ block, const std::string &name)
{
    std::vector<std::string> found;
    // Comparing against name plus "=" keeps a longer name that merely starts the same way from
    // matching.
    for (const std::string &entry : entriesOf(block))
        if (entry.compare(0, name.size() + 1, name + "=") == 0)
            found.push_back(entry);
    return found;
}

std::string processEnvironment()
{
    PTIB ptib = nullptr;
    PPIB ppib = nullptr;
    DosGetInfoBlocks(&ptib, &ppib);
    // The +1 keeps the closing NUL, so a change to the block's end is noticed too.
    return std::string(ppib->pib_pchenv, envlen(ppib->pib_pchenv) + 1);
}

// Every test starts from a fresh private copy of the process environment.
class EnvironmentBlock : public ::testing::Test {
protected:
    // InitEnv must report 1 for a successful copy.
    void SetUp() override { ASSERT_EQ(InitEnv(), 1); }
    PSZ block() { return GetLocalEnvironment(); }
};

TEST_F(EnvironmentBlock, settingAVariableAgainLeavesOneEntryAtTheEnd)
{
    ASSERT_EQ(SetEnvironmentVariable("TOLVANEZIPFILE", "C:\\FIRST.ZIP"), 1);
    ASSERT_EQ(SetEnvironmentVariable("TOLVANEUNZIPPER", "C:\\TEMP1234.567"), 1);
    // Setting a variable again removes its old entry and appends the new one at the end, as the
    // checks below require.
    ASSERT_EQ(SetEnvironmentVariable("TOLVANEZIPFILE", "D:\\SECOND.ZIP"), 1);

    EXPECT_EQ(entriesWithName(block(), "TOLVANEZIPFILE"),
              std::vector<std::string>{"TOLVANEZIPFILE=D:\\SECOND.ZIP"});
    EXPECT_EQ(entriesOf(block()).back(), "TOLVANEZIPFILE=D:\\SECOND.ZIP");
    EXPECT_STREQ(GetEnvironmentVariable("TOLVANEUNZIPPER"), "C:\\TEMP1234.567");
}

TEST_F(EnvironmentBlock, theProcessEnvironmentIsNeverChanged)
{
    const std::string before = processEnvironment();
    ASSERT_EQ(SetEnvironmentVariable("TOLVANEZIPFILE", "C:\\A.ZIP"), 1);

    EXPECT_EQ(processEnvironment(), before);
    // getenv reads the process's own environment, which must not gain the variable.
    EXPECT_EQ(getenv("TOLVANEZIPFILE"), nullptr);
}

TEST_F(EnvironmentBlock, anEmptyValueDeletesTheVariable)
{
    ASSERT_EQ(SetEnvironmentVariable("TOLVANEZIPFILE", "C:\\A.ZIP"), 1);
    const std::vector<std::string> before = entriesOf(block());

    EXPECT_EQ(SetEnvironmentVariable("TOLVANEZIPFILE", ""), 1);
    // scanenv returns the whole "NAME=value" entry, while GetEnvironmentVariable returns only the
    // value.
    EXPECT_EQ(scanenv(block(), "TOLVANEZIPFILE"), nullptr);
    EXPECT_EQ(entriesOf(block()).size(), before.size() - 1);

    ASSERT_EQ(SetEnvironmentVariable("TOLVANEZIPFILE", "C:\\A.ZIP"), 1);
    EXPECT_EQ(SetEnvironmentVariable("TOLVANEZIPFILE", nullptr), 1);
    EXPECT_EQ(scanenv(block(), "TOLVANEZIPFILE"), nullptr) << "no value deletes too";
}

TEST_F(EnvironmentBlock, deletingAnAbsentVariableChangesNothing)
{
    // The copy includes the closing NUL, so the comparison covers the entire block.
    const std::string before(block(), envlen(block()) + 1);

    EXPECT_EQ(SetEnvironmentVariable("TOLVANE_NEVER_SET", ""), 1);
    EXPECT_EQ(std::string(block(), envlen(block()) + 1), before);
}

TEST_F(EnvironmentBlock, aNameThatBeginsAnotherNameIsADifferentVariable)
{
    ASSERT_EQ(SetEnvironmentVariable("TOLVANEZIPFILE", "C:\\A.ZIP"), 1);

    // "TOLVANE" is a prefix of the stored name, yet it must not be found.
    EXPECT_EQ(scanenv(block(), "TOLVANE"), nullptr);
    EXPECT_EQ(GetEnvironmentVariable("TOLVANEZIP"), nullptr);

    ASSERT_EQ(SetEnvironmentVariable("TOLVANE", "short"), 1);
    EXPECT_STREQ(scanenv(block(), "TOLVANE"), "TOLVANE=short");
    EXPECT_STREQ(GetEnvironmentVariable("TOLVANEZIPFILE"), "C:\\A.ZIP");
}

TEST_F(EnvironmentBlock, namesAreCaseSensitive)
{
    ASSERT_EQ(SetEnvironmentVariable("TOLVANEZIPFILE", "upper"), 1);
    ASSERT_EQ(SetEnvironmentVariable("TolvaneZipFile", "mixed"), 1);

    EXPECT_STREQ(GetEnvironmentVariable("TOLVANEZIPFILE"), "upper");
    EXPECT_STREQ(GetEnvironmentVariable("TolvaneZipFile"), "mixed");
}

TEST_F(EnvironmentBlock, aValueWithEqualsSignsIsKeptWhole)
{
    ASSERT_EQ(SetEnvironmentVariable("TOLVANEARGS", "a=b==c="), 1);

    EXPECT_STREQ(GetEnvironmentVariable("TOLVANEARGS"), "a=b==c=");
    EXPECT_STREQ(scanenv(block(), "TOLVANEARGS"), "TOLVANEARGS=a=b==c=");
}

TEST_F(EnvironmentBlock, aValueLongerThanTheSpareRoomEnlargesTheBlock)
{
    const std::vector<std::string> before = entriesOf(block());
    const std::string first(5000, 'x');
    const std::string second(9000, 'y');

    // Together the two values exceed 14000 characters. The check compares every entry, so none
    // from before may be lost or reordered.
    ASSERT_EQ(SetEnvironmentVariable("TOLVANE_LONG1", first.c_str()), 1);
    ASSERT_EQ(SetEnvironmentVariable("TOLVANE_LONG2", second.c_str()), 1);

    std::vector<std::string> expected = before;
    expected.push_back("TOLVANE_LONG1=" + first);
    expected.push_back("TOLVANE_LONG2=" + second);
    EXPECT_EQ(entriesOf(block()), expected);
}

TEST(EnvironmentBlockSize, countsEveryEntryWithItsTerminatorButNotTheFinalOne)
{
    // The literal "\0" is a block holding only its closing NUL, so its length is 0. In
    // "A=1\0BB=22\0", the literal's own trailing NUL closes the block, giving 4 + 6.
    EXPECT_EQ(envlen("\0"), 0u);
    EXPECT_EQ(envlen("A=1\0BB=22\0"), 4u + 6u);
}

// The layer takes the process environment once, when it is first asked for
// it; a test that needs a particular one runs in a child process that starts
// with it, and the child shows its blocks on standard error, each NUL as "~".
std::string shown(PCSZ block)
{
    std::string text;
    // The loop includes index envlen, so the closing NUL appears as well; an empty block shows as
    // "~".
    for (ULONG at = 0; at <= envlen(block); ++at)
        text += block[at] != '\0' ? block[at] : '~';
    return text;
}

void showBlockBeforeAndAfterOneSettingAndExit()
{
    InitEnv();
    fprintf(stderr, "copied: %s\n", shown(GetLocalEnvironment()).c_str());
    SetEnvironmentVariable("TOLVANEZIPFILE", "SETUP.ZIP");
    fprintf(stderr, "after one setting: %s\n", shown(GetLocalEnvironment()).c_str());
    fflush(stderr);
    // _exit skips atexit handlers and stdio flushing, hence the explicit fflush; the exit code is
    // the only other thing EXPECT_EXIT checks.
    _exit(0);
}

void showCopyAndReadsAndExit()
{
    InitEnv();
    PSZ probe = GetEnvironmentVariable("TOLVANE_PROBE");
    PSZ empty = GetEnvironmentVariable("TOLVANE_EMPTY");
    fprintf(stderr, "copied: %s\nprobe reads: %s\nempty reads: %s\n", shown(GetLocalEnvironment()).c_str(),
            probe ? probe : "none", empty ? empty : "none");
    fflush(stderr);
    _exit(0);
}

TEST(ProcessEnvironment, withoutEntriesGivesASingleNulAndOneSettingAddsOneEntry)
{
    // The threadsafe style runs the test again in a fresh process, so InitEnv there copies the
    // replaced environment rather than one already taken.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ReplacedEnvironment none({});
    // The empty environment copies to a single NUL; after one setting, the block holds that entry
    // and its closing NUL. The dot is escaped because the pattern is a regular expression.
    EXPECT_EXIT(showBlockBeforeAndAfterOneSettingAndExit(), ::testing::ExitedWithCode(0),
                "copied: ~\nafter one setting: TOLVANEZIPFILE=SETUP\\.ZIP~~\n");
}

TEST(ProcessEnvironment, isCopiedWholeAndAnEmptyValueReadsAsAbsent)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ReplacedEnvironment probes({"TOLVANE_PROBE=from the process", "TOLVANE_EMPTY="});
    // The empty entry is copied as it stands, yet reading it gives no value at all.
    EXPECT_EXIT(showCopyAndReadsAndExit(), ::testing::ExitedWithCode(0),
                "copied: TOLVANE_PROBE=from the process~TOLVANE_EMPTY=~~\n"
                "probe reads: from the process\n"
                "empty reads: none\n");
}

} // namespace
