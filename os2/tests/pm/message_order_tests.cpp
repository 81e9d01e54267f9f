// Which messages a window gets, in what order, sent or posted and with what
// parameters, as it is created, shown, changed and destroyed, and as a
// dialog is built from its template.
#include <gtest/gtest.h>

#include "pm_support.h"

namespace os2::test {
namespace {

// The lifetime messages; filtering to these drops other traffic such as paints and focus changes.
const std::vector<ULONG> kLifeMessages = {WM_CREATE, WM_SIZE, WM_SHOW, WM_ENABLE, WM_DESTROY,
                                          WM_INITDLG};

class MessageOrder : public ::testing::Test {
protected:
    // The event log is shared across tests, so each test starts from an empty log.
    void SetUp() override { eventLog().clear(); }
    PmThread pm;
};

// The rectangle (10,10) to (110,60) gives a 100 by 50 window. mp1 of WM_CREATE is null here; the
// refusal test below passes a Behaviour and expects its address in mp1 instead.
TEST_F(MessageOrder, AVisibleWindowWithASizeIsCreatedThenSizedThenShown)
{
    const HWND hwnd = createRecorder(HWND_DESKTOP, "top", WS_VISIBLE, {10, 10, 110, 60});
    // WM_SIZE carries the old size (none) and the new one.
    EXPECT_TRUE(matchesSequence(eventLog().only(kLifeMessages, hwnd),
                                {{WM_CREATE, kSent, nullptr, kAny},
                                 {WM_SIZE, kSent, MPFROM2SHORT(0, 0), MPFROM2SHORT(100, 50)},
                                 {WM_SHOW, kSent, TRUE, 0}}));
    WinDestroyWindow(hwnd);
}

// A zero rectangle produces no WM_SIZE, and a missing WS_VISIBLE produces no WM_SHOW.
TEST_F(MessageOrder, AHiddenWindowWithoutSizeOnlyGetsCreate)
{
    const HWND hwnd = createRecorder(HWND_DESKTOP, "hidden", 0, RECTL{});
    EXPECT_TRUE(matchesSequence(eventLog().only(kLifeMessages, hwnd), {{WM_CREATE, kSent, nullptr, kAny}}));
    WinDestroyWindow(hwnd);
}

// A call that changes nothing (the second show and the second disable) sends nothing. The logged
// order follows the order of the calls.
TEST_F(MessageOrder, ShowingResizingAndDisablingEachSendTheirMessageOnce)
{
    const HWND hwnd = createRecorder(HWND_DESKTOP, "top", 0, {0, 0, 50, 50});
    // Drops the WM_CREATE and WM_SIZE from creation, so only the calls below are checked.
    eventLog().clear();
    WinShowWindow(hwnd, TRUE);
    WinShowWindow(hwnd, TRUE);
    WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 80, 40, SWP_SIZE);
    WinEnableWindow(hwnd, FALSE);
    WinEnableWindow(hwnd, FALSE);
    WinShowWindow(hwnd, FALSE);
    EXPECT_TRUE(matchesSequence(eventLog().only(kLifeMessages, hwnd),
                                {{WM_SHOW, kSent, TRUE, 0},
                                 {WM_SIZE, kSent, MPFROM2SHORT(50, 50), MPFROM2SHORT(80, 40)},
                                 {WM_ENABLE, kSent, FALSE, 0},
                                 {WM_SHOW, kSent, FALSE, 0}}));
    EXPECT_FALSE(WinIsWindowEnabled(hwnd));
    EXPECT_FALSE(WinIsWindowVisible(hwnd));
    WinDestroyWindow(hwnd);
}

// The parent's WM_DESTROY is sent first. The order among the other three is not fixed, except that
// first comes before its own child grandchild.
TEST_F(MessageOrder, AParentHearsOfItsDestructionWhileItsChildrenStillExist)
{
    const HWND parent = createRecorder(HWND_DESKTOP, "parent", WS_VISIBLE, {0, 0, 200, 200});
    const HWND first = createRecorder(parent, "first", WS_VISIBLE, {0, 0, 10, 10}, parent, 1);
    const HWND second = createRecorder(parent, "second", WS_VISIBLE, {20, 0, 30, 10}, parent, 2);
    const HWND grandchild = createRecorder(first, "grandchild", WS_VISIBLE, {0, 0, 5, 5}, first, 3);
    eventLog().clear();

    ASSERT_TRUE(WinDestroyWindow(parent));

    const auto destroyed = eventLog().only({WM_DESTROY});
    ASSERT_TRUE(matchesSequence(destroyed, {{WM_DESTROY, kSent, 0, 0, parent},
                                            {WM_DESTROY, kSent, 0, 0},
                                            {WM_DESTROY, kSent, 0, 0},
                                            {WM_DESTROY, kSent, 0, 0}}))
        << "the parent is told first";
    // children counts the window's children when the event was logged. The two are first and
    // second, since grandchild belongs to first.
    EXPECT_EQ(destroyed[0].children, 2u) << "with both children still there";
    // A set of positions rather than a fixed order, because only first before grandchild is
    // guaranteed.
    std::vector<HWND> rest = {destroyed[1].hwnd, destroyed[2].hwnd, destroyed[3].hwnd};
    EXPECT_NE(std::find(rest.begin(), rest.end(), first), rest.end());
    EXPECT_NE(std::find(rest.begin(), rest.end(), second), rest.end());
    const auto position = [&](HWND hwnd) { return std::find(rest.begin(), rest.end(), hwnd); };
    EXPECT_LT(position(first), position(grandchild)) << "each window before its own children";
    // Each window had WS_VISIBLE while it lived, so a style of zero shows the handle no longer
    // resolves.
    for (HWND hwnd : {parent, first, second, grandchild})
        EXPECT_EQ(WinQueryWindowULong(hwnd, QWL_STYLE), 0u) << "every handle is gone";
    EXPECT_FALSE(WinDestroyWindow(first)) << "a destroyed window cannot be destroyed again";
}

TEST_F(MessageOrder, AWindowThatRefusesCreationIsDestroyedAndNoHandleComesBack)
{
    Behaviour refuse;
    // A nonzero result from WM_CREATE refuses creation. WM_DESTROY follows at once, with no
    // WM_SIZE or WM_SHOW despite WS_VISIBLE.
    refuse.on[WM_CREATE] = [](HWND, ULONG, MPARAM, MPARAM) { return MRFROMLONG(TRUE); };
    const HWND hwnd =
        createRecorder(HWND_DESKTOP, "refuses", WS_VISIBLE, {0, 0, 10, 10}, NULLHANDLE, 0, &refuse);
    EXPECT_EQ(hwnd, NULLHANDLE);
    EXPECT_TRUE(matchesSequence(eventLog().only(kLifeMessages),
                                {{WM_CREATE, kSent, MPFROMP(&refuse), kAny}, {WM_DESTROY, kSent, 0, 0}}));
}

// Dialog 9001: a visible frame with two controls.
const DLGITEMRES kOrderItems[] = {
    {WC_FRAME, 9001, "Order", WS_VISIBLE | FS_DLGBORDER, 10, 10, 120, 80, FCF_TITLEBAR, nullptr,
     nullptr, 0},
    {"TestRecorder", 11, "first", WS_VISIBLE | WS_TABSTOP, 8, 40, 60, 12, 0, nullptr, nullptr, 0},
    {"TestRecorder", 12, "second", WS_VISIBLE | WS_TABSTOP, 8, 20, 60, 12, 0, nullptr, nullptr, 0},
};
// Dialog 9001 with its three items: the frame first, then controls 11 and 12 of the recording
// class.
const DLGTEMPLATERES kOrderDialog = {9001, kOrderItems, 3};
const DLGTEMPLATERES *const kOrderDialogs[] = {&kOrderDialog};
const MODULERESOURCES kOrderResources = {nullptr, 0, kOrderDialogs, 1, nullptr, 0, nullptr, 0};
// Registered during static initialization, before any test runs. The test asserts the result
// rather than failing inside WinLoadDlg.
const BOOL kOrderRegistered = Os2RegisterProgramResources(&kOrderResources);

TEST_F(MessageOrder, ADialogGetsInitDlgAfterAllItsControlsAndBeforeItShows)
{
    ASSERT_TRUE(kOrderRegistered);
    // Only the address matters: WM_INITDLG must pass it through unchanged as mp2.
    int creation = 42;
    const HWND dialog =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, recordingDialogProc, NULLHANDLE, 9001, &creation);
    ASSERT_NE(dialog, NULLHANDLE);
    const HWND first = WinWindowFromID(dialog, 11);
    const HWND second = WinWindowFromID(dialog, 12);

    // WM_INITDLG names the first tab stop and carries the creation data.
    EXPECT_TRUE(matchesSequence(eventLog().only({WM_CREATE, WM_INITDLG, WM_SHOW}),
                                {{WM_CREATE, kSent, nullptr, kAny, first},
                                 {WM_SHOW, kSent, TRUE, 0, first},
                                 {WM_CREATE, kSent, nullptr, kAny, second},
                                 {WM_SHOW, kSent, TRUE, 0, second},
                                 {WM_INITDLG, kSent, MPFROMHWND(first), MPFROMP(&creation), dialog},
                                 {WM_SHOW, kSent, TRUE, 0, dialog}}));
    for (const Event &event : eventLog().only({WM_INITDLG})) {
        EXPECT_FALSE(event.visible) << "the dialog is not shown yet";
        // Three children: the title bar requested by FCF_TITLEBAR and the two controls.
        EXPECT_EQ(event.children, 3u) << "title bar and both controls exist";
    }
    EXPECT_TRUE(WinIsWindowVisible(dialog)) << "the template says WS_VISIBLE";
    // Control 11 is the first item with WS_TABSTOP, so it is both WM_INITDLG's mp1 and the window
    // that gets the focus.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), first) << "the focus goes to the first tab stop";
    WinDestroyWindow(dialog);
}

} // namespace
} // namespace os2::test
