/*
 * Checks FormatNumString, which writes a rounded figure with the country's thousands separator
 * into the caller's buffer and returns that buffer, against a table of cases. Each row sets
 * OS2_THOUSANDS_SEPARATOR for the length of one call, fills a 64-byte buffer with '@' and formats
 * into it. The test then compares the text and checks that the '@' at the given size is still
 * there. A separate test changes the variable between two calls to show that the separator is
 * looked up at each call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "drvsdlg/format_number.h"
#include "support/case_names.h"
#include "support/environment_override.h"

using tolvane::test::EnvironmentOverride;

namespace {

// One table row; behaviour also labels a failing row, and bufferSize and minWidth go straight to
// FormatNumString's size and width arguments.
struct FormatCase {
    const char *behaviour;
    const char *separator; // the country's thousands separator; "" for none
    double value;
    int bufferSize;
    int minWidth;
    const char *expected;
};

std::string formatWithSeparator(const FormatCase &row)
{
    // The override ends when this function returns, so each row sees only its own separator.
    EnvironmentOverride separator("OS2_THOUSANDS_SEPARATOR", std::string(row.separator));
    char buffer[64];
    // The '@' fill is the sentinel read back at buffer[bufferSize], the first byte the call may
    // not write.
    memset(buffer, '@', sizeof buffer);
    PSZ result = FormatNumString(row.value, buffer, row.bufferSize, row.minWidth);
    EXPECT_EQ(result, buffer) << "the buffer argument is returned";
    EXPECT_EQ(buffer[row.bufferSize], '@') << "nothing is written past the buffer size";
    // The returned PSZ is the buffer itself, copied here into a std::string before the buffer goes
    // out of scope.
    return result;
}

// Worked examples: 1234567 with bufferSize 6 keeps "4,567" plus the terminator, so characters are
// dropped from the high-order end; with 5 it keeps ",567". 999.7 rounds to 1000 and so gains a
// separator. With bufferSize 7 and width 12, the width is cut to 6, giving " 1,000".
const FormatCase formatCases[] = {
    {"zero stays a single digit", ",", 0, NUMBUFSIZE, 0, "0"},
    {"three digits get no separator", ",", 999, NUMBUFSIZE, 0, "999"},
    {"four digits get exactly one separator", ",", 1000, NUMBUFSIZE, 0, "1,000"},
    {"seven digits are grouped in threes", ",", 1234567, NUMBUFSIZE, 0, "1,234,567"},
    {"a full stop groups like a comma", ".", 1234567, NUMBUFSIZE, 0, "1.234.567"},
    {"a blank separator is inserted like any other", " ", 1234567, NUMBUFSIZE, 0, "1 234 567"},
    {"no separator leaves the digits together", "", 1234567, NUMBUFSIZE, 0, "1234567"},
    {"more than 4 GB in kilobytes", ",", 4294967296.0, NUMBUFSIZE, 0, "4,294,967,296"},
    {"a fraction below one half rounds down", ",", 1234.4, NUMBUFSIZE, 0, "1,234"},
    {"a fraction above one half rounds up", ",", 1234.6, NUMBUFSIZE, 0, "1,235"},
    {"rounding up can add a digit and a separator", ",", 999.7, NUMBUFSIZE, 0, "1,000"},
    {"a minimum width right-aligns the figure", ",", 1000, NUMBUFSIZE, 8, "   1,000"},
    {"the width never passes the buffer size less one", ",", 1000, 7, 12, " 1,000"},
    {"a short buffer keeps the low-order digits", ",", 1234567, 6, 0, "4,567"},
    {"a short buffer may leave a separator in front", ",", 1234567, 5, 0, ",567"},
    {"a one-byte buffer holds only the terminator", ",", 1234567, 1, 0, ""},
    {"22 digits with separators fill the standard buffer", ",", 1e21, NUMBUFSIZE, 0,
     "1,000,000,000,000,000,000,000"},
    {"the minus sign of a negative figure gets no separator", ",", -123456, NUMBUFSIZE, 0,
     "-123,456"},
    {"a figure too long for the working buffer is shown as none", ",", 1e30, NUMBUFSIZE, 0, ""},
};

// googletest calls this to print a failing row as its behaviour text instead of its raw bytes.
void PrintTo(const FormatCase &row, std::ostream *out)
{
    *out << row.behaviour;
}

class FormatNumStringCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumStringCases, groupsDigitsWithTheCountrySeparator)
{
    const FormatCase &row = GetParam();
    EXPECT_EQ(formatWithSeparator(row), row.expected) << row.behaviour;
}

INSTANTIATE_TEST_SUITE_P(Table, FormatNumStringCases, ::testing::ValuesIn(formatCases),
                         tolvane::test::NameFromBehaviour());

// Both calls format 1234 into the same buffer and differ only in the variable, so a separator kept
// from the first call would give "1,234" twice.
TEST(FormatNumStringCountry, asksTheCountryAgainOnEveryCall)
{
    char buffer[NUMBUFSIZE];
    {
        // The inner scope ends this override before the second one is made, so the two never
        // overlap.
        EnvironmentOverride comma("OS2_THOUSANDS_SEPARATOR", std::string(","));
        EXPECT_STREQ(FormatNumString(1234, buffer, sizeof buffer, 0), "1,234");
    }
    EnvironmentOverride stop("OS2_THOUSANDS_SEPARATOR", std::string("."));
    EXPECT_STREQ(FormatNumString(1234, buffer, sizeof buffer, 0), "1.234")
        << "a changed country setting shows at the next call";
}

} // namespace
