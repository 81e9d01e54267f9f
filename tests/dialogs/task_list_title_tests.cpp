/*
 * Table-driven tests of CopyTaskListTitle filling the task-list entry's title field. Titles of up
 * to 63 bytes are copied whole, and longer ones are cut to at most 60 bytes plus "...". The cut
 * never splits a UTF-8 sequence, and blanks are never left before the ellipsis. Each row's
 * behaviour text names the case and is what gtest prints for it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "drvsdlg/task_list_title.h"
#include "support/case_names.h"

namespace {

struct TitleCase {
    const char *behaviour;
    std::string title;
    std::string expected;
};

// 63 bytes plus the terminator fill the 64-byte field exactly.
const std::string sixtyThree(63, 'T');
// "é" is two bytes in UTF-8; 59 letters put one across the cut at 60 bytes.
const std::string acuteE = "\xC3\xA9";
// "€" is three bytes.
const std::string euro = "\xE2\x82\xAC";

// In the last row, a cut at 60 bytes would keep 50 'a' and ten '\x82'; the expected seven show the
// cut moved back three bytes and no further, since non-UTF-8 bytes can look like endless
// continuations.
const TitleCase titleCases[] = {
    {"a short title is copied whole", "Tolvane Sample Product", "Tolvane Sample Product"},
    {"a title of 63 characters fits exactly", sixtyThree, sixtyThree},
    {"a title of 64 characters keeps 60 and an ellipsis", std::string(64, 'T'),
     std::string(60, 'T') + "..."},
    {"a two-byte character across the cut is left out whole",
     std::string(59, 'a') + acuteE + "bbbbbb", std::string(59, 'a') + "..."},
    {"a three-byte character across the cut is left out whole",
     std::string(58, 'a') + euro + "bbbbbb", std::string(58, 'a') + "..."},
    {"a character that ends at the cut is kept", std::string(58, 'a') + acuteE + "bbbbbb",
     std::string(58, 'a') + acuteE + "..."},
    {"blanks before the cut do not stand before the ellipsis",
     std::string(57, 'a') + "    words after", std::string(57, 'a') + "..."},
    {"bytes of a code page that look like continuations move the cut back at most three",
     std::string(50, 'a') + std::string(20, '\x82'),
     std::string(50, 'a') + std::string(7, '\x82') + "..."},
};

void PrintTo(const TitleCase &row, std::ostream *out)
{
    *out << row.behaviour;
}

class TaskListTitles : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TaskListTitles, fitTheEntrysSixtyFourByteField)
{
    const TitleCase &row = GetParam();
    SWCNTRL entry;
    // Filling the field with '@' makes a missing terminator or stale bytes show up in the string
    // comparison.
    memset(entry.szSwtitle, '@', sizeof entry.szSwtitle);

    CopyTaskListTitle(entry.szSwtitle, sizeof entry.szSwtitle, row.title.c_str());

    EXPECT_EQ(std::string(entry.szSwtitle), row.expected);
    // At most 63 bytes so the terminator still fits in the field.
    EXPECT_LE(std::strlen(entry.szSwtitle), 63u);
}

INSTANTIATE_TEST_SUITE_P(Table, TaskListTitles, ::testing::ValuesIn(titleCases),
                         tolvane::test::NameFromBehaviour());

} // namespace
