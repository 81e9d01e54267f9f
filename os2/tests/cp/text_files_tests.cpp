/*
 * Checks the text helpers of cp/text_files: splitText must cut exactly as getline does, wordsOf
 * splits at runs of whitespace, and readWholeFile returns every byte or nothing for a missing
 * file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cp/text_files.h"

namespace os2::test {
namespace {

using Pieces = std::vector<std::string>;

TEST(SplitText, GivesThePiecesAsGetlineDoes)
{
    // Each case pairs a text with its pieces: an empty text gives none, a trailing separator adds
    // no empty last piece, and a leading or doubled one gives an empty piece.
    const struct {
        const char *text;
        Pieces pieces;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a;b", {"a", "b"}},
        {"a;", {"a"}},
        {";a", {"", "a"}},
        {"a;;b", {"a", "", "b"}},
        {";", {""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cp::splitText(c.text, ';'), c.pieces) << "\"" << c.text << "\"";
}

TEST(WordsOf, SplitsAtRunsOfBlanksTabsAndLineEnds)
{
    EXPECT_EQ(cp::wordsOf(""), Pieces{});
    EXPECT_EQ(cp::wordsOf(" \t\n"), Pieces{});
    // A line shaped like /proc/self/mountinfo; the trailing newline adds no empty word.
    EXPECT_EQ(cp::wordsOf("36 35 98:0 /mnt1 /mnt2 rw - ext3 /dev/root\n"),
              (Pieces{"36", "35", "98:0", "/mnt1", "/mnt2", "rw", "-", "ext3", "/dev/root"}));
    EXPECT_EQ(cp::wordsOf("\ta  b\t"), (Pieces{"a", "b"}));
}

TEST(ReadWholeFile, ReadsEveryByteAndNothingForAMissingFile)
{
    // /proc/self/cmdline ends each argument with a NUL, so at least one must come back.
    const std::string bytes = cp::readWholeFile("/proc/self/cmdline").value_or("");
    EXPECT_NE(bytes.find('\0'), std::string::npos) << "NULs are read like any byte";
    EXPECT_FALSE(cp::readWholeFile("/nonexistent/file").has_value());
    // An empty file is an empty string, unlike a missing one.
    EXPECT_EQ(cp::readWholeFile("/dev/null"), std::string());
}

} // namespace
} // namespace os2::test
