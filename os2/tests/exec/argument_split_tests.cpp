// The argument string split as the OS/2 C runtime splits it.

#include "cp/argument_split.h"

#include <gtest/gtest.h>

namespace os2::cp {
namespace {

TEST(ArgumentSplit, WordsFollowTheRuntimesRules)
{
    struct Case {
        const char *text;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"-lC D:\\PKG\\SETUP.EXE *.*", {"-lC", "D:\\PKG\\SETUP.EXE", "*.*"}},
        {"  a\t\tb  ", {"a", "b"}},
        {"\"two words\" three", {"two words", "three"}},
        {"a\"b c\"d", {"ab cd"}},                 // quotes group in the middle of a word
        {"\"\" x", {"", "x"}},                    // an empty quoted word is a word
        {"\"open to the end", {"open to the end"}},
        {"C:\\dir\\ x", {"C:\\dir\\", "x"}},       // backslashes before anything but a quote are literal
        {"a\\\"b", {"a\"b"}},                      // 1 backslash + quote: a literal quote
        {"a\\\\\"b c\"", {"a\\b c"}},              // 2 + quote: one backslash, the quote groups
        {"a\\\\\\\"b", {"a\\\"b"}},                // 3 + quote: one backslash and a literal quote
        {"\"C:\\Program Files\\\\\" next", {"C:\\Program Files\\", "next"}},
        {"\"say \\\"hi\\\"\"", {"say \"hi\""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitArguments(c.text), c.words) << "[" << c.text << "]";
}

TEST(ArgumentSplit, NoStringGivesNoWords)
{
    EXPECT_TRUE(splitArguments(nullptr).empty());
}

} // namespace
} // namespace os2::cp
