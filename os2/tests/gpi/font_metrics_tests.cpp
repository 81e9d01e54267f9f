/*
 * Checks the built-in system font: its metrics, fixed string widths such as 40 for "Cancel", and
 * the Gpi queries for metrics, character positions and text boxes over a Canvas. Two tests measure
 * in a death-test child process. One sets FREETYPE_PROPERTIES first. The other hides the installed
 * fonts in a private mount namespace. Each child reports the measured width as its exit status, so
 * the parent can compare it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "canvas.h"
#include "gpi/fonts.h"

namespace os2::test {
namespace {

LONG widthOf(const char *text)
{
    // The length comes from strlen, so measuring stops at the first NUL.
    return gpi::systemTextWidth(text, static_cast<LONG>(std::strlen(text)));
}

TEST(SystemFont, IsDejaVuSansAtNinePointsWithTheCellOfPmsSystemFont)
{
    const FONTMETRICS &metrics = gpi::systemFontMetrics();
    EXPECT_STREQ(metrics.szFamilyname, "DejaVu Sans");
    EXPECT_STREQ(metrics.szFacename, "DejaVu Sans");
    EXPECT_EQ(metrics.sNominalPointSize, 90);
    EXPECT_EQ(metrics.lEmHeight, 12);
    EXPECT_EQ(metrics.lMaxAscender, 12);
    EXPECT_EQ(metrics.lMaxDescender, 3);
    EXPECT_EQ(metrics.lMaxBaselineExt, 15);
    EXPECT_EQ(metrics.lInternalLeading, 3);
    EXPECT_EQ(metrics.lExternalLeading, 0);
    EXPECT_EQ(metrics.lLowerCaseDescent, 3);
    EXPECT_EQ(metrics.lAveCharWidth, 6);
    EXPECT_EQ(metrics.usCodePage, 437);
}

TEST(SystemFont, BaselineExtentIsAscenderPlusDescenderAndEmPlusInternalLeading)
{
    const FONTMETRICS &metrics = gpi::systemFontMetrics();
    EXPECT_EQ(metrics.lMaxBaselineExt, metrics.lMaxAscender + metrics.lMaxDescender);
    // With the expected numbers, 12 + 3 = 15 both ways.
    EXPECT_EQ(metrics.lMaxBaselineExt, metrics.lEmHeight + metrics.lInternalLeading);
    EXPECT_GE(metrics.lMaxCharInc, widthOf("W"));
}

TEST(SystemFont, MeasuresTheInstallersStringsAsMeasuredWithFreeType)
{
    struct Case {
        const char *text;
        LONG width;
    } cases[] = {
        {"Cancel", 40},
        {"1,234,567 KB free  (EXT4)", 160},
        {"0", 8}, {"1", 8}, {"7", 8}, {"9", 8},
        {"", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(widthOf(c.text), c.width) << "width of \"" << c.text << "\"";
}

TEST(SystemFont, WidthOfAStringIsTheSumOfItsCharacters)
{
    // The width must add up across a split, 40 for both, so no spacing depends on neighbouring
    // characters.
    EXPECT_EQ(widthOf("Cancel"), widthOf("Can") + widthOf("cel"));
}

TEST(SystemFont, WidthsIgnoreAnInterpreterChosenThroughTheEnvironment)
{
    // FREETYPE_PROPERTIES is read when FreeType starts, so a fresh process
    // measures under it.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    setenv("FREETYPE_PROPERTIES", "truetype:interpreter-version=35", 1);
    // The exit status carries the width. It holds only 8 bits, which is enough for 40.
    EXPECT_EXIT(std::_Exit(widthOf("Cancel")), testing::ExitedWithCode(40), "");
    unsetenv("FREETYPE_PROPERTIES");
}

// Hides the machine's fonts from this process: an empty file system over
// the folders where fonts are installed, in a mount namespace of its own.
bool hideInstalledFonts()
{
    // A new mount namespace is made recursively private first, so the tmpfs mounts below never
    // reach the rest of the machine.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    for (const char *folder : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
        struct stat info;
        // Only folders that exist are covered; a missing one is not an error.
        if (stat(folder, &info) == 0 && mount("tmpfs", folder, "tmpfs", 0, nullptr) != 0)
            return false;
    }
    // Hiding counts as done only if the DejaVu file can no longer be seen.
    return access("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", F_OK) != 0;
}

bool canHideInstalledFonts()
{
    // Hiding is tried in a forked child so the process running the tests keeps its own mounts.
    const pid_t child = fork();
    if (child == 0)
        _exit(hideInstalledFonts() ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

TEST(SystemFont, IsCarriedInTheProgramAndNeedsNoFontOnTheMachine)
{
    if (!canHideInstalledFonts())
        GTEST_SKIP() << "no mount namespace to hide the installed fonts in (needs root)";
    // The death test's child starts afresh, so it loads the font with the
    // fonts hidden; it reports the face and a width through its status.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The child exits with 1 if the fonts could not be hidden and 2 if the family is wrong.
    // Otherwise it exits with the width, so only a correct, self-carried font gives 40.
    EXPECT_EXIT(
        {
            if (!hideInstalledFonts())
                std::_Exit(1);
            const FONTMETRICS &metrics = gpi::systemFontMetrics();
            std::_Exit(std::strcmp(metrics.szFamilyname, "DejaVu Sans") == 0 ? widthOf("Cancel") : 2);
        },
        testing::ExitedWithCode(40), "");
}

TEST(QueryFontMetrics, CopiesNoMoreThanTheLengthAskedFor)
{
    Canvas canvas(4, 4);
    FONTMETRICS metrics;
    // Filling with 0x55 bytes makes any field the call leaves alone easy to detect. The length
    // stops at lEmHeight, so lEmHeight itself is excluded.
    std::memset(&metrics, 0x55, sizeof metrics);
    const LONG length = offsetof(FONTMETRICS, lEmHeight);
    ASSERT_TRUE(GpiQueryFontMetrics(canvas.hps(), length, &metrics));
    EXPECT_STREQ(metrics.szFamilyname, "DejaVu Sans");
    EXPECT_NE(metrics.lEmHeight, 12) << "the field after the length is left alone";

    ASSERT_TRUE(GpiQueryFontMetrics(canvas.hps(), sizeof metrics, &metrics));
    EXPECT_EQ(metrics.lMaxBaselineExt, gpi::systemFontMetrics().lMaxBaselineExt);
}

TEST(QueryCharStringPos, GivesOnePositionMoreThanCharactersFromTheCurrentPosition)
{
    Canvas canvas(4, 4);
    POINTL start{7, 9};
    GpiSetCurrentPosition(canvas.hps(), &start);
    POINTL positions[7];
    // Six characters give seven positions. The first is the current position (7,9) and the last is
    // 40 further along x.
    ASSERT_TRUE(GpiQueryCharStringPos(canvas.hps(), 0, 6, "Cancel", nullptr, positions));
    EXPECT_EQ(positions[0].x, 7);
    EXPECT_EQ(positions[6].x, 7 + 40);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(positions[i + 1].x - positions[i].x, widthOf(std::string(1, "Cancel"[i]).c_str()));
        EXPECT_EQ(positions[i].y, 9);
    }
    POINTL unchanged{};
    GpiQueryCurrentPosition(canvas.hps(), &unchanged);
    EXPECT_EQ(unchanged.x, 7) << "measuring does not move the current position";
}

TEST(QueryCharStringPos, RefusesIncrementsAndOverlongStrings)
{
    Canvas canvas(4, 4);
    // There is room for 513 characters plus one. Passing increments (option 1) is refused, and so
    // is a 513-character string.
    POINTL positions[514];
    LONG increments[2] = {5, 5};
    EXPECT_FALSE(GpiQueryCharStringPos(canvas.hps(), 1, 2, "ab", increments, positions));
    const std::string tooLong(513, 'a');
    EXPECT_FALSE(GpiQueryCharStringPos(canvas.hps(), 0, 513, tooLong.c_str(), nullptr, positions));
}

TEST(QueryTextBox, SpansTheMaximumCellAndAgreesWithCharStringPos)
{
    Canvas canvas(4, 4);
    const FONTMETRICS &metrics = gpi::systemFontMetrics();
    const char *text = "1,234,567 KB free  (EXT4)";
    const LONG count = static_cast<LONG>(std::strlen(text));
    POINTL box[TXTBOX_COUNT];
    ASSERT_TRUE(GpiQueryTextBox(canvas.hps(), count, text, TXTBOX_COUNT, box));
    POINTL positions[64];
    ASSERT_TRUE(GpiQueryCharStringPos(canvas.hps(), 0, count, text, nullptr, positions));
    // The string's width is taken from the positions so that the text box can be checked against
    // it.
    const LONG width = positions[count].x - positions[0].x;

    // The box is relative to a start at 0: the top lies at the maximum ascender, the bottom at
    // minus the maximum descender, and the concatenation point at (width, 0).
    EXPECT_EQ(box[TXTBOX_BOTTOMRIGHT].x - box[TXTBOX_BOTTOMLEFT].x, width);
    EXPECT_EQ(box[TXTBOX_TOPLEFT].x, 0);
    EXPECT_EQ(box[TXTBOX_TOPLEFT].y, metrics.lMaxAscender);
    EXPECT_EQ(box[TXTBOX_BOTTOMLEFT].x, 0);
    EXPECT_EQ(box[TXTBOX_BOTTOMLEFT].y, -metrics.lMaxDescender);
    EXPECT_EQ(box[TXTBOX_TOPRIGHT].x, width);
    EXPECT_EQ(box[TXTBOX_TOPRIGHT].y, metrics.lMaxAscender);
    EXPECT_EQ(box[TXTBOX_BOTTOMRIGHT].y, -metrics.lMaxDescender);
    EXPECT_EQ(box[TXTBOX_CONCAT].x, width);
    EXPECT_EQ(box[TXTBOX_CONCAT].y, 0);
}

TEST(QueryTextBox, FillsOnlyThePointsAskedFor)
{
    Canvas canvas(4, 4);
    POINTL box[TXTBOX_COUNT] = {{-9, -9}, {-9, -9}, {-9, -9}, {-9, -9}, {-9, -9}};
    // Asking for 2 points fills only TXTBOX_TOPLEFT and TXTBOX_BOTTOMLEFT. The bottom gets -3 from
    // the descender of 3, and TOPRIGHT keeps its -9.
    ASSERT_TRUE(GpiQueryTextBox(canvas.hps(), 6, "Cancel", 2, box));
    EXPECT_EQ(box[TXTBOX_BOTTOMLEFT].y, -3);
    EXPECT_EQ(box[TXTBOX_TOPRIGHT].x, -9);
    // Asking for more points than TXTBOX_COUNT is refused.
    EXPECT_FALSE(GpiQueryTextBox(canvas.hps(), 6, "Cancel", TXTBOX_COUNT + 1, box));
}

} // namespace
} // namespace os2::test
