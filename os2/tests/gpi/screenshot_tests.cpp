/*
 * composeDesktop lays TopLevelViews over a 1024×768 surface of kDesktopColor, drawing later views
 * over earlier ones. writePng saves a surface that readPng reads back. The tests check stacking,
 * exclusive right edges, views partly off screen, the row flip between PM and PNG, a failed write,
 * and which display backend the environment selects.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>


#include "canvas.h"
#include "display/display.h"
#include "tests/support/png_picture.h"
#include "tests/support/scratch_directory.h"

namespace os2::test {
namespace {

using display::TopLevelView;

std::shared_ptr<const gpi::Surface> plainWindow(LONG width, LONG height, uint32_t rgb)
{
    return std::make_shared<const gpi::Surface>(width, height, 0xFF000000 | rgb);
}

TEST(Desktop, LaysWindowsOverTheDesktopColourBottomFirst)
{
    // Rectangles are left, bottom, right, top. The third view starts at x=-50, so only its columns
    // 0..49 land on the desktop.
    const std::vector<TopLevelView> views = {
        {1, {100, 100, 300, 200}, plainWindow(200, 100, 0xCCCCCC), "below"},
        {2, {250, 150, 350, 250}, plainWindow(100, 100, 0x000080), "above"},
        {3, {-50, 700, 50, 800}, plainWindow(100, 100, 0xFF0000), "half off the screen"},
    };
    const gpi::Surface desktop = display::composeDesktop(views);
    ASSERT_EQ(desktop.width, 1024);
    ASSERT_EQ(desktop.height, 768);
    auto rgb = [&](LONG x, LONG y) { return desktop.pixel(x, y) & 0xFFFFFF; };
    EXPECT_EQ(rgb(0, 0), display::kDesktopColor);
    EXPECT_EQ(rgb(100, 100), 0xCCCCCCu) << "lower-left corner of the first window";
    // (299,149) is inside the first view but just below the second, which starts at y=150.
    EXPECT_EQ(rgb(299, 149), 0xCCCCCCu);
    EXPECT_EQ(rgb(299, 150), 0x000080u) << "the later window lies on top";
    EXPECT_EQ(rgb(300, 100), display::kDesktopColor) << "right edge is exclusive";
    EXPECT_EQ(rgb(0, 767), 0xFF0000u);
    EXPECT_EQ(rgb(49, 700), 0xFF0000u);
    EXPECT_EQ(rgb(50, 700), display::kDesktopColor);
}

TEST(Screenshot, WritesAPngThatReadsBackWithTheSamePixels)
{
    ScratchDirectory scratch;
    auto window = std::make_shared<gpi::Surface>(40, 30, 0xFFCCCCCC);
    window->pixel(0, 0) = 0xFF123456;  // bottom-left
    window->pixel(39, 29) = 0xFFABCDEF; // top-right
    const std::vector<TopLevelView> views = {{1, {10, 20, 50, 50}, window, "sample"}};
    const std::string path = scratch.path() + "/desktop.png";
    ASSERT_TRUE(display::writePng(display::composeDesktop(views), path));

    const Picture picture = readPng(path);
    ASSERT_EQ(picture.width, 1024u);
    ASSERT_EQ(picture.height, 768u);
    // PNG rows run from the top, PM's from the bottom.
    EXPECT_EQ(picture.at(10, 767 - 20), 0x123456u);
    // The window's top-right pixel (39,29) lands at desktop (49,49).
    EXPECT_EQ(picture.at(49, 767 - 49), 0xABCDEFu);
    EXPECT_EQ(picture.at(30, 767 - 30), 0xCCCCCCu);
    EXPECT_EQ(picture.at(0, 0), display::kDesktopColor);
}

TEST(Screenshot, APathThatCannotBeCreatedIsAFailure)
{
    ScratchDirectory scratch;
    const gpi::Surface surface(4, 4, 0xFF000000);
    // The missing folder is not created, so writing fails.
    EXPECT_FALSE(display::writePng(surface, scratch.path() + "/missing/shot.png"));
}

TEST(DisplayBackend, AnUnknownChoiceIsReportedAndRunsHeadless)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The child exits with 7 only if the unknown choice falls back to headless. Its error output
    // must name the value and the accepted ones.
    setenv("OS2_DISPLAY", "framebuffer", 1);
    EXPECT_EXIT(std::_Exit(display::startDisplay() == display::Backend::Headless ? 7 : 1),
                testing::ExitedWithCode(7), "OS2_DISPLAY=framebuffer is not headless, sdl, terminal or auto");
    unsetenv("OS2_DISPLAY");
}

TEST(DisplayBackend, HeadlessIsChosenWithoutADisplay)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // With no display variables and no OS2_DISPLAY, the automatic choice must be headless.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("OS2_DISPLAY");
    EXPECT_EXIT(std::_Exit(display::startDisplay() == display::Backend::Headless ? 7 : 1),
                testing::ExitedWithCode(7), "");
}

} // namespace
} // namespace os2::test
