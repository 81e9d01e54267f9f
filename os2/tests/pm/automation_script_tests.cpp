// Reading automation scripts and matching their texts.
#include <gtest/gtest.h>

#include "pm/automation_match.h"
#include "pm/automation_script.h"

namespace os2::pm::automation {
namespace {

TEST(AutomationScript, ReadsOneStepALineAndSkipsBlankLinesAndComments)
{
    std::string error;
    const auto steps = parseScript("# the drive dialog\n"
                                   "\n"
                                   "wait   Select a drive  \n"
                                   "select D:*\r\n"
                                   "doubleclick A:\tNot Ready\n"
                                   "click OK\n"
                                   "key escape\n"
                                   "screenshot shots/desktop.png\n",
                                   error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 6u);
    EXPECT_EQ((*steps)[0].action, Action::Wait);
    EXPECT_EQ((*steps)[0].argument, "Select a drive");
    EXPECT_EQ((*steps)[0].line, 3);
    EXPECT_EQ((*steps)[1].action, Action::Select);
    EXPECT_EQ((*steps)[1].argument, "D:*");
    EXPECT_EQ((*steps)[2].action, Action::DoubleClick);
    EXPECT_EQ((*steps)[2].argument, "A:\tNot Ready") << "a TAB inside the text is kept";
    EXPECT_EQ((*steps)[3].action, Action::Click);
    EXPECT_EQ((*steps)[4].action, Action::Key);
    // The key argument is a name turned into a virtual key: escape becomes VK_ESC.
    EXPECT_EQ((*steps)[4].virtualKey, VK_ESC);
    EXPECT_EQ((*steps)[5].action, Action::Screenshot);
    EXPECT_EQ((*steps)[5].argument, "shots/desktop.png");
}

// Any bad line makes the whole script fail, and the error gives the line number, the reason and
// that line's text.
TEST(AutomationScript, RefusesAScriptWithALineThatIsNotAStep)
{
    const struct {
        const char *script;
        const char *error;
    } cases[] = {
        {"wait Title\npress OK\n", "line 2: not a step: press OK"},
        {"click\n", "line 1: the step needs an argument: click"},
        {"key F1\n", "line 1: keys are Enter, Escape, Tab, Up, Down and Space: key F1"},
    };
    for (const auto &row : cases) {
        std::string error;
        EXPECT_FALSE(parseScript(row.script, error)) << row.script;
        EXPECT_EQ(error, row.error);
    }
}

// A pattern must match the whole text, and letters compare by case. A star covers any run of
// characters, including none and line breaks; a question mark covers exactly one. A*B*C against
// AxxBxxBx fails only because no C follows the last B.
TEST(AutomationMatch, StarAndQuestionMarkAreWildcardsAndCaseCounts)
{
    const struct {
        const char *pattern;
        const char *text;
        bool matches;
    } cases[] = {
        {"OK", "OK", true},
        {"OK", "ok", false},
        {"OK", "OK ", false},
        {"Can*", "Cancel", true},
        {"*cel", "Cancel", true},
        {"C?ncel", "Cancel", true},
        {"C?ncel", "Cncel", false},
        {"*", "", true},
        {"A*B*C", "AxxBxxBxC", true},
        {"A*B*C", "AxxBxxBx", false},
        {"The command*failed*", "The command did not\n\ncomplete: it failed", true},
    };
    for (const auto &row : cases)
        EXPECT_EQ(matchesPattern(row.pattern, row.text), row.matches)
            << row.pattern << " against " << row.text;
}

// A TAB in the entry matches one blank or a TAB in the pattern, so D: followed by one blank
// matches while two blanks do not; a trailing star still matches the rest.
TEST(AutomationMatch, ATabOfAListEntryAlsoMatchesABlank)
{
    const std::string entry = "D:\t1,234,567 KB free  (EXT4)";
    EXPECT_TRUE(matchesListEntry("D: 1,234,567 KB free  (EXT4)", entry));
    EXPECT_TRUE(matchesListEntry("D:\t1,234,567 KB free  (EXT4)", entry));
    EXPECT_TRUE(matchesListEntry("D:*", entry));
    EXPECT_FALSE(matchesListEntry("D:  1,234,567 KB free  (EXT4)", entry))
        << "a TAB stands for one blank";
    EXPECT_FALSE(matchesListEntry("E:*", entry));
}

} // namespace
} // namespace os2::pm::automation
