// What a surface remembers of the strings drawn on it, for displays that
// show words instead of pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "canvas.h"

namespace os2::test {
namespace {

// Lists the text of each run on the canvas's surface, in the order the surface keeps them, so that
// a test can compare the whole list at once.
std::vector<std::string> textsOn(const Canvas &canvas)
{
    std::vector<std::string> texts;
    for (const gpi::TextRun &run : canvas.surface()->texts)
        texts.push_back(run.text);
    return texts;
}

void draw(const Canvas &canvas, POINTL at, const char *text)
{
    GpiCharStringAt(canvas.hps(), &at, static_cast<LONG>(std::strlen(text)), text);
}

void fill(const Canvas &canvas, POINTL from, POINTL to)
{
    GpiMove(canvas.hps(), &from);
    GpiBox(canvas.hps(), DRO_FILL, &to, 0, 0);
}

TEST(TextRuns, AStringDrawnIsRememberedWithItsCell)
{
    Canvas canvas(200, 40);
    draw(canvas, {10, 15}, "42%");
    ASSERT_EQ(textsOn(canvas), std::vector<std::string>{"42%"});
    // The cell starts exactly at the drawn x and straddles the baseline y of 15, reaching below it
    // and above it.
    const RECTL cell = canvas.surface()->texts[0].cell;
    EXPECT_EQ(cell.xLeft, 10);
    EXPECT_GT(cell.xRight, cell.xLeft);
    EXPECT_LT(cell.yBottom, 15);
    EXPECT_GT(cell.yTop, 15);
}

TEST(TextRuns, AStringDrawnOverAnotherReplacesIt)
{
    Canvas canvas(200, 40);
    draw(canvas, {10, 15}, "41%");
    draw(canvas, {10, 15}, "42%");
    draw(canvas, {120, 15}, "beside");
    // Drawing 42% at the same point leaves no trace of 41%, while beside at x 120 adds its own run
    // after the replacement.
    EXPECT_EQ(textsOn(canvas), (std::vector<std::string>{"42%", "beside"}));
}

TEST(TextRuns, AFillOverTheMiddleOfAStringEndsIt)
{
    Canvas canvas(200, 40);
    draw(canvas, {10, 15}, "covered");
    draw(canvas, {120, 15}, "kept");
    // The fill spans x 0 to 100, over the run that starts at x 10 but short of the one at x 120;
    // the erase afterwards drops every run.
    fill(canvas, {0, 0}, {100, 39});
    EXPECT_EQ(textsOn(canvas), std::vector<std::string>{"kept"});
    GpiErase(canvas.hps());
    EXPECT_TRUE(textsOn(canvas).empty());
}

TEST(TextRuns, AStringClippedAwayEntirelyIsNotThere)
{
    // The clip spans only x 0 to 50: a string starting at 100 draws no pixel and leaves no run,
    // while one starting at 10 keeps its full text even though most of it is cut.
    Canvas canvas(200, 40, CanvasOptions{{0, 0}, RECTL{0, 0, 50, 40}});
    draw(canvas, {100, 15}, "outside");
    draw(canvas, {10, 15}, "partly inside the clip");
    EXPECT_EQ(textsOn(canvas), std::vector<std::string>{"partly inside the clip"});
}

} // namespace
} // namespace os2::test
