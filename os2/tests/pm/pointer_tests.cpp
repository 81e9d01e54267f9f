// Pointers (icons) from the program's resources, drawn at the system icon
// size or, with DP_MINI, at half of it.
#include <gtest/gtest.h>

#include <vector>

#include "display/display.h"
#include "pm_support.h"

namespace os2::test {
namespace {

// Returns size * size pixels of one ARGB colour.
std::vector<ULONG> filled(ULONG size, ULONG argb)
{
    return std::vector<ULONG>(size * size, argb);
}

// The top byte is alpha, which the comparisons mask away.
const std::vector<ULONG> kRed32 = filled(32, 0xFFFF0000);
const std::vector<ULONG> kBlue16 = filled(16, 0xFF0000FF);
const std::vector<ULONG> kGreen40 = filled(40, 0xFF00FF00);
const std::vector<ULONG> kYellow20 = filled(20, 0xFFFFFF00);

// Pointer 9301 has images at 40, 32, 20 and 16 pixels; pointer 9302 has only a 32-pixel image.
const POINTERIMAGERES kAllSizes[] = {
    {40, 40, kGreen40.data()}, {32, 32, kRed32.data()}, {20, 20, kYellow20.data()},
    {16, 16, kBlue16.data()}};
const POINTERIMAGERES kOnlyLarge[] = {{32, 32, kRed32.data()}};
const POINTERRES kPointers[] = {{9301, kAllSizes, 4}, {9302, kOnlyLarge, 1}};
const MODULERESOURCES kPointerResources = {nullptr, 0, nullptr, 0, kPointers, 2, nullptr, 0};
// Registration happens during static initialisation; SetUp asserts that it succeeded.
const BOOL kPointersRegistered = Os2RegisterProgramResources(&kPointerResources);

class Pointers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kPointersRegistered);
        window = createRecorder(HWND_DESKTOP, "icons", WS_VISIBLE, {0, 0, 100, 100});
        pm.runUntilIdle();
    }
    void TearDown() override { WinDestroyWindow(window); }

    // Draws the pointer at (10, 10) and returns the colours along the
    // diagonal from there, until the first pixel that was not drawn.
    LONG drawnSize(HPOINTER pointer, ULONG flags, uint32_t *colour)
    {
        const HPS hps = WinGetPS(window);
        EXPECT_TRUE(WinDrawPointer(hps, 10, 10, pointer, flags));
        WinReleasePS(hps);
        for (const display::TopLevelView &view : pm::visibleTopLevels()) {
            if (view.hwnd != window)
                continue;
            *colour = view.surface->pixel(10, 10) & 0xFFFFFF;
            LONG size = 0;
            // The walk stops at the first diagonal pixel whose colour differs from (10, 10). A 16
            // x 16 image therefore yields 16, as long as the window's own colour differs from the
            // image's.
            while ((view.surface->pixel(10 + size, 10 + size) & 0xFFFFFF) == *colour)
                ++size;
            return size;
        }
        // This is reached only if the window is not among the visible top-level windows.
        return 0;
    }

    PmThread pm;
    HWND window = NULLHANDLE;
};

TEST_F(Pointers, DpMiniDrawsTheImageMadeForHalfTheIconSize)
{
    const HPOINTER pointer = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 9301);
    ASSERT_NE(pointer, NULLHANDLE);
    uint32_t colour = 0;
    // With the system icon size at 32, DP_MINI asks for 16. The 16-pixel image is chosen even
    // though 20 and 40 exist.
    EXPECT_EQ(drawnSize(pointer, DP_MINI, &colour), 16);
    EXPECT_EQ(colour, 0x0000FFu) << "the 16 x 16 image, not a shrunken 32 x 32 one";
    EXPECT_EQ(drawnSize(pointer, DP_NORMAL, &colour), 32);
    EXPECT_EQ(colour, 0xFF0000u);
    EXPECT_TRUE(WinDestroyPointer(pointer));
    // The second destroy fails because the handle is already gone.
    EXPECT_FALSE(WinDestroyPointer(pointer));
}

TEST_F(Pointers, APointerWithoutTheSizeIsScaledToIt)
{
    const HPOINTER pointer = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 9302);
    uint32_t colour = 0;
    // Pointer 9302 has no 16-pixel image, so its 32-pixel red image is drawn at 16.
    EXPECT_EQ(drawnSize(pointer, DP_MINI, &colour), 16);
    EXPECT_EQ(colour, 0xFF0000u);
    WinDestroyPointer(pointer);
}

TEST_F(Pointers, MissingPointersAndUnknownFlagsDrawNothing)
{
    EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 9399), NULLHANDLE);
    const HPS hps = WinGetPS(window);
    EXPECT_FALSE(WinDrawPointer(hps, 0, 0, NULLHANDLE, DP_MINI));
    const HPOINTER pointer = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 9301);
    // The capture starts before the DP_HALFTONED call, so the refusal it reports is caught.
    CapturedDiagnostics diagnostics;
    EXPECT_FALSE(WinDrawPointer(hps, 0, 0, pointer, DP_HALFTONED));
    EXPECT_NE(diagnostics.text().find("not supported"), std::string::npos);
    WinReleasePS(hps);
    WinDestroyPointer(pointer);
}

} // namespace
} // namespace os2::test
