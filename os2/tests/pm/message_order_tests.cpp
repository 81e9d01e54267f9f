// Which messages a window gets, and in what order, as it is created, shown,
// changed and destroyed, and as a dialog is built from its template.
#include <gtest/gtest.h>

#include "pm_support.h"

namespace os2::test {
namespace {

const std::vector<ULONG> kLifeMessages = {WM_CREATE, WM_SIZE, WM_SHOW, WM_ENABLE, WM_DESTROY,
                                          WM_INITDLG};

class MessageOrder : public ::testing::Test {
protected:
    void SetUp() override { eventLog().clear(); }
    PmThread pm;
};

TEST_F(MessageOrder, AVisibleWindowWithASizeIsCreatedThenSizedThenShown)
{
    const HWND hwnd = createRecorder(HWND_DESKTOP, "top", WS_VISIBLE, {10, 10, 110, 60});
    EXPECT_EQ(eventLog().of(hwnd, kLifeMessages),
              (std::vector<ULONG>{WM_CREATE, WM_SIZE, WM_SHOW}));
    const Event size = eventLog().all()[1];
    EXPECT_EQ(SHORT1FROMMP(size.mp2), 100) << "WM_SIZE carries the new width";
    EXPECT_EQ(SHORT2FROMMP(size.mp2), 50) << "and the new height";
    WinDestroyWindow(hwnd);
}

TEST_F(MessageOrder, AHiddenWindowWithoutSizeOnlyGetsCreate)
{
    const HWND hwnd = createRecorder(HWND_DESKTOP, "hidden", 0, RECTL{});
    EXPECT_EQ(eventLog().of(hwnd, kLifeMessages), (std::vector<ULONG>{WM_CREATE}));
    WinDestroyWindow(hwnd);
}

TEST_F(MessageOrder, ShowingResizingAndDisablingEachSendTheirMessageOnce)
{
    const HWND hwnd = createRecorder(HWND_DESKTOP, "top", 0, {0, 0, 50, 50});
    eventLog().clear();
    WinShowWindow(hwnd, TRUE);
    WinShowWindow(hwnd, TRUE);
    WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 80, 40, SWP_SIZE);
    WinEnableWindow(hwnd, FALSE);
    WinEnableWindow(hwnd, FALSE);
    WinShowWindow(hwnd, FALSE);
    EXPECT_EQ(eventLog().of(hwnd, kLifeMessages),
              (std::vector<ULONG>{WM_SHOW, WM_SIZE, WM_ENABLE, WM_SHOW}));
    EXPECT_FALSE(WinIsWindowEnabled(hwnd));
    EXPECT_FALSE(WinIsWindowVisible(hwnd));
    WinDestroyWindow(hwnd);
}

TEST_F(MessageOrder, AParentHearsOfItsDestructionWhileItsChildrenStillExist)
{
    const HWND parent = createRecorder(HWND_DESKTOP, "parent", WS_VISIBLE, {0, 0, 200, 200});
    const HWND first = createRecorder(parent, "first", WS_VISIBLE, {0, 0, 10, 10}, parent, 1);
    const HWND second = createRecorder(parent, "second", WS_VISIBLE, {20, 0, 30, 10}, parent, 2);
    const HWND grandchild = createRecorder(first, "grandchild", WS_VISIBLE, {0, 0, 5, 5}, first, 3);
    eventLog().clear();

    ASSERT_TRUE(WinDestroyWindow(parent));

    const auto destroyed = eventLog().sequence({WM_DESTROY});
    ASSERT_EQ(destroyed.size(), 4u);
    EXPECT_EQ(destroyed[0].first, parent) << "the parent is told first";
    EXPECT_EQ(eventLog().all()[0].children, 2u) << "with both children still there";
    std::vector<HWND> rest = {destroyed[1].first, destroyed[2].first, destroyed[3].first};
    EXPECT_NE(std::find(rest.begin(), rest.end(), first), rest.end());
    EXPECT_NE(std::find(rest.begin(), rest.end(), second), rest.end());
    const auto position = [&](HWND hwnd) { return std::find(rest.begin(), rest.end(), hwnd); };
    EXPECT_LT(position(first), position(grandchild)) << "each window before its own children";
    for (HWND hwnd : {parent, first, second, grandchild})
        EXPECT_EQ(WinQueryWindowULong(hwnd, QWL_STYLE), 0u) << "every handle is gone";
    EXPECT_FALSE(WinDestroyWindow(first)) << "a destroyed window cannot be destroyed again";
}

TEST_F(MessageOrder, AWindowThatRefusesCreationIsDestroyedAndNoHandleComesBack)
{
    Behaviour refuse;
    refuse.on[WM_CREATE] = [](HWND, ULONG, MPARAM, MPARAM) { return MRFROMLONG(TRUE); };
    const HWND hwnd =
        createRecorder(HWND_DESKTOP, "refuses", WS_VISIBLE, {0, 0, 10, 10}, NULLHANDLE, 0, &refuse);
    EXPECT_EQ(hwnd, NULLHANDLE);
    const auto sequence = eventLog().sequence(kLifeMessages);
    ASSERT_EQ(sequence.size(), 2u);
    EXPECT_EQ(sequence[0].second, static_cast<ULONG>(WM_CREATE));
    EXPECT_EQ(sequence[1].second, static_cast<ULONG>(WM_DESTROY));
}

// Dialog 9001: a visible frame with two controls.
const DLGITEMRES kOrderItems[] = {
    {WC_FRAME, 9001, "Order", WS_VISIBLE | FS_DLGBORDER, 10, 10, 120, 80, FCF_TITLEBAR, nullptr,
     nullptr, 0},
    {"TestRecorder", 11, "first", WS_VISIBLE | WS_TABSTOP, 8, 40, 60, 12, 0, nullptr, nullptr, 0},
    {"TestRecorder", 12, "second", WS_VISIBLE | WS_TABSTOP, 8, 20, 60, 12, 0, nullptr, nullptr, 0},
};
const DLGTEMPLATERES kOrderDialog = {9001, kOrderItems, 3};
const DLGTEMPLATERES *const kOrderDialogs[] = {&kOrderDialog};
const MODULERESOURCES kOrderResources = {nullptr, 0, kOrderDialogs, 1, nullptr, 0, nullptr, 0};
const BOOL kOrderRegistered = Os2RegisterProgramResources(&kOrderResources);

TEST_F(MessageOrder, ADialogGetsInitDlgAfterAllItsControlsAndBeforeItShows)
{
    ASSERT_TRUE(kOrderRegistered);
    int creation = 42;
    const HWND dialog =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, recordingDialogProc, NULLHANDLE, 9001, &creation);
    ASSERT_NE(dialog, NULLHANDLE);
    const HWND first = WinWindowFromID(dialog, 11);
    const HWND second = WinWindowFromID(dialog, 12);

    const auto sequence = eventLog().sequence({WM_CREATE, WM_INITDLG, WM_SHOW});
    const std::vector<std::pair<HWND, ULONG>> expected = {
        {first, WM_CREATE},   {first, WM_SHOW},  {second, WM_CREATE},
        {second, WM_SHOW},    {dialog, WM_INITDLG}, {dialog, WM_SHOW},
    };
    EXPECT_EQ(sequence, expected);
    for (const Event &event : eventLog().all()) {
        if (event.msg != WM_INITDLG)
            continue;
        EXPECT_EQ(PVOIDFROMMP(event.mp2), &creation) << "mp2 is the creation data";
        EXPECT_EQ(HWNDFROMMP(event.mp1), first) << "mp1 is the first tab stop";
        EXPECT_FALSE(event.visible) << "the dialog is not shown yet";
        EXPECT_EQ(event.children, 3u) << "title bar and both controls exist";
    }
    EXPECT_TRUE(WinIsWindowVisible(dialog)) << "the template says WS_VISIBLE";
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), first) << "the focus goes to the first tab stop";
    WinDestroyWindow(dialog);
}

} // namespace
} // namespace os2::test
