// The same dialog drawn at scale 1 and at scale 2 (OS2_SCALE), headless:
// every window twice as large, and the text rendered at the larger size
// rather than enlarged pixel by pixel.
#include <gtest/gtest.h>

#include <os2.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#include "display/display.h"
#include "forked_program.h"
#include "picture.h"
#include "pm/automation_scene.h"
#include "sample_dialog.h"
#include "tests/support/scratch_directory.h"

namespace os2::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kRunLimit = 40s;

struct Rendering {
    Picture desktop;
    std::map<ULONG, RECTL> windows; // by id, in the dialog's coordinates
    RECTL dialog{};                 // on the desktop
};

// Writes the desktop and where each window of the dialog lies.
void recordDialog(HWND dialog, const std::string &picturePath, const std::string &placesPath)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!pm::automation::isSettled() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    display::writeScreenshot(picturePath);
    std::ofstream places(placesPath);
    auto write = [&](ULONG id, HWND hwnd, HWND relativeTo) {
        RECTL rect{};
        WinQueryWindowRect(hwnd, &rect);
        WinMapWindowPoints(hwnd, relativeTo, reinterpret_cast<POINTL *>(&rect), 2);
        places << id << ' ' << rect.xLeft << ' ' << rect.yBottom << ' ' << rect.xRight << ' '
               << rect.yTop << '\n';
    };
    write(0, dialog, HWND_DESKTOP);
    for (ULONG id : kSampleWindowIds)
        write(id, WinWindowFromID(dialog, id), dialog);
}

Rendering renderAt(int scale, ScratchDirectory &scratch)
{
    const std::string name = "scale" + std::to_string(scale);
    const std::string script = scratch.path(name + ".script");
    std::ofstream(script) << "wait " << kSampleTitle << "\n"
                          << "select Beta\n"
                          << "click Show\n"
                          << "wait Captured\n"
                          << "click OK\n";
    const std::string picturePath = scratch.path(name + ".png");
    const std::string placesPath = scratch.path(name + ".places");
    SampleDialogOptions options;
    options.afterShow = [&](HWND dialog) { recordDialog(dialog, picturePath, placesPath); };
    ForkedProgram program([&] { return static_cast<int>(runSampleDialog(options)); },
                          {{"OS2_DISPLAY", "headless"},
                           {"OS2_SCALE", std::to_string(scale)},
                           {"OS2_AUTOMATION", script},
                           {"OS2_AUTOMATION_TIMEOUT", "15"}},
                          scratch.path(name + ".report"));
    Rendering rendering;
    if (exitCode(program.wait(kRunLimit)) != static_cast<int>(kChosenBase + 1)) {
        ADD_FAILURE() << "the dialog at scale " << scale
                      << " ran as scripted; the layer said: " << readFile(scratch.path(name + ".report"));
        return rendering;
    }
    rendering.desktop = readPng(picturePath);
    std::ifstream places(placesPath);
    ULONG id;
    RECTL rect;
    while (places >> id >> rect.xLeft >> rect.yBottom >> rect.xRight >> rect.yTop) {
        if (id == 0)
            rendering.dialog = rect;
        else
            rendering.windows[id] = rect;
    }
    return rendering;
}

// Aligned 2x2 blocks of the dialog whose four pixels are not all alike: a
// picture enlarged pixel by pixel has none.
int unevenBlocks(const Picture &picture, const RECTL &dialog)
{
    const int top = picture.height - dialog.yTop; // PM counts rows from the bottom
    int uneven = 0;
    for (int y = top; y + 1 < top + (dialog.yTop - dialog.yBottom); y += 2)
        for (int x = dialog.xLeft; x + 1 < dialog.xRight; x += 2) {
            const uint32_t pixel = picture.at(x, y);
            if (picture.at(x + 1, y) != pixel || picture.at(x, y + 1) != pixel ||
                picture.at(x + 1, y + 1) != pixel)
                ++uneven;
        }
    return uneven;
}

TEST(DisplayScale, AtScaleTwoEveryWindowIsTwiceAsLargeAndTheTextIsDrawnAtThatSize)
{
    ScratchDirectory scratch;
    const Rendering single = renderAt(1, scratch);
    const Rendering twice = renderAt(2, scratch);
    ASSERT_EQ(single.desktop.width, display::kScreenWidth);
    ASSERT_EQ(twice.desktop.width, 2 * display::kScreenWidth) << "the desktop grew with the scale";
    ASSERT_EQ(twice.desktop.height, 2 * display::kScreenHeight);

    const auto expectTwice = [](const RECTL &one, const RECTL &two, const std::string &what) {
        // Each edge is rounded from dialog units to whole pixels at either
        // scale: at scale 1 by up to half a pixel, which doubles to one, so
        // an edge is one pixel and a size two pixels apart at most.
        EXPECT_NEAR(two.xRight - two.xLeft, 2 * (one.xRight - one.xLeft), 2) << what;
        EXPECT_NEAR(two.yTop - two.yBottom, 2 * (one.yTop - one.yBottom), 2) << what;
        EXPECT_NEAR(two.xLeft, 2 * one.xLeft, 1) << what;
        EXPECT_NEAR(two.yBottom, 2 * one.yBottom, 1) << what;
    };
    expectTwice(single.dialog, twice.dialog, "the dialog");
    ASSERT_EQ(single.windows.size(), std::size(kSampleWindowIds));
    ASSERT_EQ(twice.windows.size(), std::size(kSampleWindowIds));
    for (const auto &[id, rect] : single.windows)
        expectTwice(rect, twice.windows.at(id), "the window with id " + std::to_string(id));

    const Box drawn = windowsBox(twice.desktop, display::kDesktopColor);
    EXPECT_EQ(drawn.width(), twice.dialog.xRight - twice.dialog.xLeft)
        << "the dialog is drawn in its whole size";
    EXPECT_GT(unevenBlocks(twice.desktop, twice.dialog), 200)
        << "text at scale 2 has its own detail, finer than doubled pixels";
}

} // namespace
} // namespace os2::test
