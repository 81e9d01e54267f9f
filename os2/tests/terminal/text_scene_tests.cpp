// What the terminal reads of the windows: an owner-drawn list reads as its
// owner draws it, and a list it leaves alone reads as its entries' texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/text_scene.h"

namespace os2::test {
namespace {

// The list's window id; the owner's draw and measure messages refer to entries of this list.
constexpr ULONG kListId = 301;

// Draws entry 0 as two strings far apart and leaves entry 1 to the list.
MRESULT EXPENTRY ownerProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Every entry is measured at 20 high.
    if (msg == WM_MEASUREITEM)
        return MRFROMSHORT(20);
    if (msg == WM_DRAWITEM) {
        auto *item = static_cast<POWNERITEM>(PVOIDFROMMP(mp2));
        // Returning FALSE for any entry other than 0 leaves that entry for the list box to draw
        // from its own text.
        if (item->idItem != 0)
            return MRFROMLONG(FALSE);
        // The two strings are drawn 120 apart, and the test expects the scene to read that gap as
        // a tab between them.
        POINTL at{item->rclItem.xLeft + 2, item->rclItem.yBottom + 5};
        GpiCharStringAt(item->hps, &at, 2, "C:");
        at.x += 120;
        GpiCharStringAt(item->hps, &at, 9, "as drawn!");
        return MRFROMLONG(TRUE);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class TextScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        // OS2_DISPLAY is set before WinInitialize, so the window system starts with the headless
        // display.
        setenv("OS2_DISPLAY", "headless", 1);
        hab_ = WinInitialize(0);
        queue_ = WinCreateMsgQueue(hab_, 0);
        WinRegisterClass(hab_, "TextSceneOwner", ownerProcedure, 0, 0);
    }
    // Destroys the queue before terminating the anchor block, which reverses the order of SetUp.
    void TearDown() override
    {
        WinDestroyMsgQueue(queue_);
        WinTerminate(hab_);
    }

    HAB hab_ = NULLHANDLE;
    HMQ queue_ = NULLHANDLE;
};

TEST_F(TextScene, AnOwnerDrawnListReadsAsItsOwnerDrawsItsEntries)
{
    const HWND owner = WinCreateWindow(HWND_DESKTOP, "TextSceneOwner", "Owner", WS_VISIBLE, 10, 10,
                                       300, 200, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    const HWND list = WinCreateWindow(owner, WC_LISTBOX, "", WS_VISIBLE | LS_OWNERDRAW, 10, 10, 200,
                                      100, owner, HWND_TOP, kListId, nullptr, nullptr);
    for (const char *text : {"C:\tthe entry's own text", "left to the list"})
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text));
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE));

    // Only the owner appears in the scene. Its list is read with entry 0 as the owner drew it,
    // entry 1 as the list's own text, and the selection at 1.
    std::vector<display::TextWindow> scene = display::textScene();
    ASSERT_EQ(scene.size(), 1u);
    ASSERT_TRUE(scene[0].list.has_value());
    EXPECT_EQ(scene[0].title, "Owner");
    EXPECT_EQ(scene[0].list->entries,
              (std::vector<std::string>{"C:\tas drawn!", "left to the list"}));
    EXPECT_EQ(scene[0].list->selected, 1);
    WinDestroyWindow(owner);
}

} // namespace
} // namespace os2::test
