// Window words, ids, styles, texts, geometry, the task list and the system
// values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

#include "pm/switch_list.h"
#include "pm_support.h"

namespace os2::test {
namespace {

// Leaves every message to WinDefWindowProc; the tests only use the window data the classes ask
// for.
MRESULT EXPENTRY plainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class WindowData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The classes ask for four bytes and no bytes of window words. SetUp runs after the pm
        // member is constructed, so pm.hab() is valid here.
        WinRegisterClass(pm.hab(), "TestFourBytes", plainProc, 0, 4);
        WinRegisterClass(pm.hab(), "TestNoBytes", plainProc, 0, 0);
    }
    HWND create(PCSZ windowClass, HWND parent = HWND_OBJECT)
    {
        // Each window is an object window with id 77 and the text "text", so the id and text tests
        // have known values.
        return WinCreateWindow(parent, windowClass, "text", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP,
                               77, nullptr, nullptr);
    }
    PmThread pm;
};

TEST_F(WindowData, AWordOfFourBytesHoldsAWholePointer)
{
    const HWND hwnd = create("TestFourBytes");
    static int target;
    void *pointer = &target;
    // Pointers are 8 bytes, so this checks that a class with 4 bytes of words still round-trips a
    // whole pointer.
    static_assert(sizeof pointer == 8, "the layer runs on 64-bit hosts");
    ASSERT_TRUE(WinSetWindowPtr(hwnd, QWL_USER, pointer));
    EXPECT_EQ(WinQueryWindowPtr(hwnd, QWL_USER), pointer);
    WinDestroyWindow(hwnd);
}

TEST_F(WindowData, WordsOutsideWhatTheClassAskedForAreRefused)
{
    const HWND four = create("TestFourBytes");
    const HWND none = create("TestNoBytes");
    // Offset 4 lies past the four bytes the class asked for, and offset 2 is not a multiple of
    // four. The no-bytes class refuses offset 0, and a query there returns null.
    EXPECT_FALSE(WinSetWindowPtr(four, 4, nullptr));
    EXPECT_FALSE(WinSetWindowULong(four, 2, 1)) << "offsets go in steps of four";
    EXPECT_FALSE(WinSetWindowPtr(none, 0, nullptr));
    EXPECT_EQ(WinQueryWindowPtr(none, 0), nullptr);
    WinDestroyWindow(four);
    WinDestroyWindow(none);
}

TEST_F(WindowData, IdStyleAndTextAreTheWindowsOwn)
{
    const HWND hwnd = create("TestFourBytes");
    EXPECT_EQ(WinQueryWindowUShort(hwnd, QWS_ID), 77);
    EXPECT_EQ(WinQueryWindowULong(hwnd, QWL_STYLE), 0u);
    WinSetWindowULong(hwnd, QWL_STYLE, WS_DISABLED | 5);
    EXPECT_FALSE(WinIsWindowEnabled(hwnd));
    ASSERT_TRUE(WinSetWindowText(hwnd, "a longer text"));
    char buffer[8];
    // An 8-byte buffer takes 7 characters and the terminator; the return is the number of
    // characters copied.
    EXPECT_EQ(WinQueryWindowText(hwnd, sizeof buffer, buffer), 7);
    EXPECT_STREQ(buffer, "a longe");
    WinDestroyWindow(hwnd);
}

TEST_F(WindowData, PositionsAreFromTheParentsLowerLeftCorner)
{
    // The top window sits at (100, 200) with size 300 x 150 and no WS_VISIBLE; the child sits at
    // (10, 20) with size 30 x 40.
    const HWND top = WinCreateWindow(HWND_DESKTOP, "TestFourBytes", "", 0, 100, 200, 300, 150,
                                     NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    const HWND child = WinCreateWindow(top, "TestFourBytes", "", WS_VISIBLE, 10, 20, 30, 40, top,
                                       HWND_TOP, 2, nullptr, nullptr);
    RECTL rect{};
    ASSERT_TRUE(WinQueryWindowRect(child, &rect));
    // The window rectangle is in the window's own coordinates, so it starts at (0, 0) and ends at
    // the size.
    EXPECT_EQ(rect.xLeft, 0);
    EXPECT_EQ(rect.yBottom, 0);
    EXPECT_EQ(rect.xRight, 30);
    EXPECT_EQ(rect.yTop, 40);
    POINTL point{1, 2};
    WinMapWindowPoints(child, HWND_DESKTOP, &point, 1);
    // Mapping to the desktop adds both origins: x is 1 + 10 + 100 = 111, and y is 2 + 20 + 200 =
    // 222.
    EXPECT_EQ(point.x, 111);
    EXPECT_EQ(point.y, 222);
    WinMapWindowPoints(HWND_DESKTOP, child, &point, 1);
    EXPECT_EQ(point.x, 1);
    EXPECT_EQ(point.y, 2);
    EXPECT_EQ(WinWindowFromID(top, 2), child);
    EXPECT_EQ(WinQueryWindow(child, QW_PARENT), top);
    EXPECT_EQ(WinQueryWindow(child, QW_OWNER), top);
    EXPECT_EQ(WinQueryWindow(top, QW_PARENT), static_cast<HWND>(HWND_DESKTOP));
    // The child has WS_VISIBLE, but it counts as visible only once every ancestor is shown.
    EXPECT_FALSE(WinIsWindowVisible(child)) << "its parent is hidden";
    WinShowWindow(top, TRUE);
    EXPECT_TRUE(WinIsWindowVisible(child));

    // CenterWindow's arithmetic, as the installer does it.
    RECTL desktop{}, window{};
    WinQueryWindowRect(HWND_DESKTOP, &desktop);
    WinQueryWindowRect(top, &window);
    // On a 1024 x 768 desktop, x = (1024 + 0 - 300) / 2 = 362 and y = (768 + 0 - 150) / 2 = 309.
    WinSetWindowPos(top, NULLHANDLE, (desktop.xRight + window.xLeft - window.xRight) / 2,
                    (desktop.yTop + window.yBottom - window.yTop) / 2, 0, 0, SWP_MOVE);
    point = {0, 0};
    WinMapWindowPoints(top, HWND_DESKTOP, &point, 1);
    EXPECT_EQ(point.x, (1024 - 300) / 2);
    EXPECT_EQ(point.y, (768 - 150) / 2);
    WinDestroyWindow(top);
}

TEST_F(WindowData, TheOwningProcessAndThreadAreKnown)
{
    const HWND hwnd = create("TestFourBytes");
    PID pid = 0;
    TID tid = 0;
    ASSERT_TRUE(WinQueryWindowProcess(hwnd, &pid, &tid));
    EXPECT_EQ(pid, static_cast<PID>(getpid()));
    // The thread id reported equals the anchor block handle of the creating thread.
    EXPECT_EQ(tid, pm.hab()) << "the thread is known by its anchor block";
    EXPECT_EQ(WinQueryAnchorBlock(hwnd), pm.hab());
    WinDestroyWindow(hwnd);
}

TEST(SystemValues, TheScreenIs1024By768AndIcons32)
{
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1024);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 768);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXICON), 32);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYICON), 32);
    CapturedDiagnostics diagnostics;
    // Index 1 is not a value the layer supports: it returns 0 and writes a diagnostic.
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, 1), 0);
    EXPECT_NE(diagnostics.text().find("not supported"), std::string::npos)
        << "a value the layer does not know is a reported refusal";
}

TEST(TaskList, KeepsEachEntryWithItsTitleCutToTheField)
{
    // Only the entries after this starting count are checked, whatever the list held before.
    const size_t before = pm::switchEntries().size();
    SWCNTRL entry{};
    entry.hwnd = 1234;
    entry.idProcess = static_cast<PID>(getpid());
    entry.uchVisibility = SWL_VISIBLE;
    entry.fbJump = SWL_JUMPABLE;
    std::strcpy(entry.szSwtitle, "Setup");
    const HSWITCH first = WinAddSwitchEntry(&entry);
    // The whole title field is filled with 'T' and no terminator. The stored title comes back as
    // 63 'T's, terminated.
    std::memset(entry.szSwtitle, 'T', sizeof entry.szSwtitle); // not terminated
    const HSWITCH second = WinAddSwitchEntry(&entry);
    EXPECT_NE(first, NULLHANDLE);
    EXPECT_NE(second, first);

    const std::vector<SWCNTRL> entries = pm::switchEntries();
    ASSERT_EQ(entries.size(), before + 2);
    EXPECT_STREQ(entries[before].szSwtitle, "Setup");
    EXPECT_EQ(entries[before].hwnd, 1234u);
    EXPECT_EQ(entries[before].uchVisibility, static_cast<ULONG>(SWL_VISIBLE));
    EXPECT_EQ(entries[before].fbJump, static_cast<ULONG>(SWL_JUMPABLE));
    EXPECT_EQ(std::string(entries[before + 1].szSwtitle), std::string(63, 'T'));
    // A null entry pointer is refused with NULLHANDLE.
    EXPECT_EQ(WinAddSwitchEntry(nullptr), NULLHANDLE);
}

} // namespace
} // namespace os2::test
