/*
 * Exercises DosQuerySysInfo's millisecond counter against the boot clock, the OS2_FROZEN_MS_COUNT
 * variable that pins it, and the high-resolution timer, which keeps running while the counter is
 * pinned. It also covers the refusal of bad ranges and short buffers, and the flag values DosError
 * accepts. Each test that sets the variable unsets it before its EXPECT lines.
 */
#include <os2.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

TEST(SystemValues, TheMillisecondCounterCountsMillisecondsSinceBoot)
{
    ULONG before = 0, after = 0;
    ASSERT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &before, sizeof before), NO_ERROR);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &after, sizeof after), NO_ERROR);
    const ULONG elapsed = after - before; // unsigned, so a wrap in between still counts right
    // The 50 ms sleep sets the lower bound; the 5 s upper bound leaves room for a slow machine
    // without letting a wrong unit pass.
    EXPECT_GE(elapsed, 50u);
    EXPECT_LT(elapsed, 5000u);
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    // The boot clock in milliseconds, cut to 32 bits as the counter is: 5000 s and 250,000,000 ns
    // give 5,000,250.
    const unsigned long long expected = (boot.tv_sec * 1000ull + boot.tv_nsec / 1000000) & 0xFFFFFFFFull;
    // The boot clock is read after `after`, so the difference is small and positive; the cast to
    // ULONG keeps it right across a 32-bit wrap.
    EXPECT_LT(static_cast<ULONG>(expected - after), 1000u);
}

TEST(SystemValues, TheCounterStandsStillAtAFrozenValue)
{
    setenv("OS2_FROZEN_MS_COUNT", "123456", 1);
    ULONG first = 0, second = 0;
    ASSERT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &first, sizeof first), NO_ERROR);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &second, sizeof second), NO_ERROR);
    unsetenv("OS2_FROZEN_MS_COUNT");
    EXPECT_EQ(first, 123456u);
    EXPECT_EQ(second, 123456u);
}

TEST(SystemValues, AFrozenValueThatIsNoNumberLeavesTheCounterRunning)
{
    // A value with trailing letters must be rejected whole, not read as its numeric prefix.
    setenv("OS2_FROZEN_MS_COUNT", "12ab", 1);
    ULONG first = 0, second = 0;
    ASSERT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &first, sizeof first), NO_ERROR);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &second, sizeof second), NO_ERROR);
    unsetenv("OS2_FROZEN_MS_COUNT");
    EXPECT_NE(first, 12u) << "no part of the value is taken";
    // After 20 ms of sleep, at least 10 counted milliseconds leaves slack for timer granularity.
    EXPECT_GE(second - first, 10u) << "the counter runs";
}

TEST(SystemValues, TheHighResolutionTimerMovesAtItsFrequencyEvenWhileTheCounterIsFrozen)
{
    setenv("OS2_FROZEN_MS_COUNT", "123456", 1);
    ULONG frequency = 0;
    QWORD before{}, after{};
    ASSERT_EQ(DosTmrQueryFreq(&frequency), NO_ERROR);
    ASSERT_EQ(DosTmrQueryTime(&before), NO_ERROR);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(DosTmrQueryTime(&after), NO_ERROR);
    unsetenv("OS2_FROZEN_MS_COUNT");
    // Joins the high and low halves of each QWORD into one 64-bit tick count before subtracting.
    const unsigned long long ticks = ((static_cast<unsigned long long>(after.ulHi) << 32) | after.ulLo) -
                                     ((static_cast<unsigned long long>(before.ulHi) << 32) | before.ulLo);
    // Ticks in 20 ms are frequency / 50: a frequency of 1,000,000 gives 20,000.
    EXPECT_GE(ticks, frequency / 50) << "at least 20 ms passed";
    EXPECT_LT(ticks, frequency * 5ull);
    EXPECT_EQ(DosTmrQueryTime(nullptr), ERROR_INVALID_PARAMETER);
}

TEST(SystemValues, UnsupportedValuesAndShortBuffersAreRefused)
{
    ULONG values[2] = {};
    // Two bytes cannot hold one ULONG.
    EXPECT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, values, 2), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosQuerySysInfo(1, 1, values, sizeof values), ERROR_INVALID_PARAMETER);
    // A first index above the last is an empty range and is refused.
    EXPECT_EQ(DosQuerySysInfo(14, 5, values, sizeof values), ERROR_INVALID_PARAMETER);
}

TEST(HardErrors, TheSettingTakesTheDefinedValuesOnly)
{
    EXPECT_EQ(DosError(FERR_DISABLEHARDERR), NO_ERROR);
    EXPECT_EQ(DosError(FERR_ENABLEHARDERR), NO_ERROR);
    EXPECT_EQ(DosError(FERR_ENABLEHARDERR | FERR_DISABLEEXCEPTION), NO_ERROR);
    EXPECT_EQ(DosError(8), ERROR_INVALID_PARAMETER);
}

} // namespace
