// String resources and WinSubstituteStrings.
#include <gtest/gtest.h>

#include <cstring>

#include "pm/program_resources.h"
#include "pm_support.h"

namespace os2::test {
namespace {

// 9102 is empty, and 9103 has ten digits that make capacity cuts easy to count.
const STRINGRES kStrings[] = {
    {9101, "Drive %0 is no longer valid"},
    {9102, ""},
    {9103, "0123456789"},
};
const MODULERESOURCES kStringResources = {kStrings, 3, nullptr, 0, nullptr, 0, nullptr, 0};
const BOOL kStringsRegistered = Os2RegisterProgramResources(&kStringResources);

// One row per call: the id, the capacity passed in, the length expected back and the text expected
// in the buffer.
struct LoadCase {
    ULONG id;
    LONG capacity;
    LONG length;
    const char *text;
};

TEST(WinLoadString, CopiesWhatFitsAlwaysTerminatesAndReturnsTheLength)
{
    ASSERT_TRUE(kStringsRegistered);
    const LoadCase cases[] = {
        {9103, 20, 10, "0123456789"}, // room to spare
        {9103, 11, 10, "0123456789"}, // exactly room for the terminator
        {9103, 10, 9, "012345678"},   // cut to capacity - 1
        {9103, 1, 0, ""},             // room for the terminator only
        {9102, 20, 0, ""},            // an empty string
        {9199, 20, 0, ""},            // a missing id
    };
    for (const LoadCase &row : cases) {
        char buffer[32];
        // Prefilling with 'x' makes a missing terminator or a write past the capacity visible.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(WinLoadString(NULLHANDLE, pm::kProgramModule, row.id, row.capacity, buffer),
                  row.length)
            << "id " << row.id << ", capacity " << row.capacity;
        EXPECT_STREQ(buffer, row.text) << "id " << row.id << ", capacity " << row.capacity;
        // With capacity 10, nine digits and the terminator fill bytes 0 to 9, so byte 10 must
        // still be 'x'.
        EXPECT_EQ(buffer[row.capacity], 'x') << "nothing is written beyond the capacity";
    }
}

TEST(WinLoadString, FindsTheProgramsStringsUnderNullHandleTooButNotUnderAnotherModule)
{
    char buffer[64];
    // A null module handle finds the program's strings, the same as pm::kProgramModule.
    EXPECT_GT(WinLoadString(NULLHANDLE, NULLHANDLE, 9101, sizeof buffer, buffer), 0);
    EXPECT_EQ(WinLoadString(NULLHANDLE, 77, 9101, sizeof buffer, buffer), 0);
    // The failed load under module 77 still leaves an empty, terminated string.
    EXPECT_STREQ(buffer, "");
}

// Answers WM_SUBSTITUTESTRING from window word 0, as the installer's
// substitution window does.
MRESULT EXPENTRY substitutionProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Every other message gets the default processing.
    if (msg != WM_SUBSTITUTESTRING)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // Window word 0 holds an array of ten strings. SHORT1FROMMP(mp1) indexes it, and the entry's
    // pointer is the answer; a null entry answers 0.
    const auto *strings = static_cast<const char *const *>(WinQueryWindowPtr(hwnd, 0));
    return MRFROMP(strings[SHORT1FROMMP(mp1)]);
}

struct SubstitutionCase {
    const char *source;
    LONG capacity;
    const char *result;
};

TEST(WinSubstituteStrings, FillsPlaceholdersFromTheWindowsAnswers)
{
    PmThread pm;
    // Four bytes of window words hold the whole pointer to the strings array.
    WinRegisterClass(pm.hab(), "TestSubstitution", substitutionProc, 0, 4);
    const HWND hwnd = WinCreateWindow(HWND_OBJECT, "TestSubstitution", "", 0, 0, 0, 0, 0,
                                      HWND_OBJECT, HWND_TOP, 0, nullptr, nullptr);
    // Entry 3 is null to test a 0 answer, and entry 4 is empty to test an empty one.
    const char *const strings[10] = {"D:", "1,234", "%1 again", nullptr, "", "5", "6", "7",
                                     "8",  "nine"};
    ASSERT_TRUE(WinSetWindowPtr(hwnd, 0, const_cast<const char **>(strings)));

    const SubstitutionCase cases[] = {
        {"Drive %0 is no longer valid", 100, "Drive D: is no longer valid"},
        {"%0\t%1 KB free", 100, "D:\t1,234 KB free"},
        {"%2", 100, "%1 again"},          // an inserted text is not substituted again
        {"[%3]", 100, "[]"},              // a 0 answer inserts nothing
        {"[%4]", 100, "[]"},              // an empty answer too
        {"100%%", 100, "100%"},           // %% is one %
        {"%d%%", 100, "%d%"},             // any other %x stays as it is
        {"50%", 100, "50%"},              // a % at the end stays
        {"%9%0", 100, "nineD:"},
        {"Drive %0 is no longer valid", 10, "Drive D: "}, // cut at capacity - 1
        {"%1", 4, "1,2"},                 // an inserted text is cut too
        {"abc", 1, ""},
    };
    for (const SubstitutionCase &row : cases) {
        char buffer[128];
        std::memset(buffer, 'x', sizeof buffer);
        // The expected length is strlen of the expected result. For example, capacity 10 gives
        // "Drive D: ", nine characters plus the terminator.
        const LONG length = WinSubstituteStrings(hwnd, row.source, row.capacity, buffer);
        EXPECT_STREQ(buffer, row.result) << row.source << " with capacity " << row.capacity;
        EXPECT_EQ(length, static_cast<LONG>(std::strlen(row.result))) << row.source;
    }
    // With capacity 0 and no buffer, the call returns 0.
    EXPECT_EQ(WinSubstituteStrings(hwnd, "abc", 0, nullptr), 0);
    WinDestroyWindow(hwnd);
}

TEST(WinSubstituteStrings, AsksAWindowOfAnotherThread)
{
    PmThread pm;
    PmWorker worker;
    HWND hwnd = NULLHANDLE;
    // The array is static, so the pointer stored in the worker's window stays valid as long as the
    // window holds it.
    static const char *const strings[] = {"from the worker"};
    // The class is registered and the window created inside worker.run, so the window belongs to
    // the worker thread. The substitution below must then ask across threads.
    worker.run([&] {
        WinRegisterClass(NULLHANDLE, "TestSubstitution", substitutionProc, 0, 4);
        hwnd = WinCreateWindow(HWND_OBJECT, "TestSubstitution", "", 0, 0, 0, 0, 0, HWND_OBJECT,
                               HWND_TOP, 0, nullptr, nullptr);
        WinSetWindowPtr(hwnd, 0, const_cast<const char **>(strings));
    });
    char buffer[64];
    // 17 is one bracket, the 15 characters of "from the worker", and the other bracket.
    EXPECT_EQ(WinSubstituteStrings(hwnd, "<%0>", sizeof buffer, buffer), 17);
    EXPECT_STREQ(buffer, "<from the worker>");
    // The window is destroyed on the worker thread, which owns it.
    worker.run([&] { WinDestroyWindow(hwnd); });
}

} // namespace
} // namespace os2::test
