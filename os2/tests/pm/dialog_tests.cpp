// Dialogs from templates: dialog units, modeless and modal dialogs, and the
// keyboard and commands that WinDefDlgProc handles.
#include <gtest/gtest.h>

#include <chrono>

#include "gpi/fonts.h"
#include "pm/control_state.h"
#include "pm/dialog_units.h"
#include "pm/input.h"
#include "pm/window_system.h"
#include "pm_support.h"

namespace os2::test {
namespace {

// kPress is private to these tests: runModal posts it to the dialog, and one test sends it to the
// field to see it reach the control.
constexpr ULONG kPress = WM_USER + 10;
constexpr ULONG kMainDialog = 9201;
constexpr ULONG kDisabledDefaultDialog = 9202;
constexpr ULONG kHiddenDialog = 9203;
constexpr USHORT kField = 10;

// Presentation parameters given to the field through its template; a test reads the foreground one
// back from the control.
const PRESPARAMRES kFieldColours[] = {{PP_FOREGROUNDCOLOR, 0x123456}, {PP_BACKGROUNDCOLOR, 0xFEFEFE}};

// The field is of class TestRecorder, whose messages reach the event log; OK is the default
// button, and the tab stops in template order are field, OK and Cancel.
const DLGITEMRES kMainItems[] = {
    {WC_FRAME, kMainDialog, "Keys", FS_DLGBORDER | WS_CLIPSIBLINGS, 20, 20, 160, 90, FCF_TITLEBAR,
     nullptr, nullptr, 0},
    {"TestRecorder", kField, "field", WS_VISIBLE | WS_TABSTOP, 8, 50, 100, 12, 0, nullptr,
     kFieldColours, 2},
    {WC_BUTTON, DID_OK, "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 8, 8, 40, 14, 0,
     nullptr, nullptr, 0},
    {WC_BUTTON, DID_CANCEL, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 56, 8, 40, 14, 0,
     nullptr, nullptr, 0},
};
// The same as kMainItems except that the default OK button is disabled.
const DLGITEMRES kDisabledDefaultItems[] = {
    kMainItems[0],
    kMainItems[1],
    {WC_BUTTON, DID_OK, "OK", WS_VISIBLE | WS_DISABLED | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT,
     8, 8, 40, 14, 0, nullptr, nullptr, 0},
    kMainItems[3],
};
// A frame alone, without WS_VISIBLE and at a negative x, used for the show and dismiss checks.
const DLGITEMRES kHiddenItems[] = {
    {WC_FRAME, kHiddenDialog, "Hidden", FS_DLGBORDER, -20, 30, 100, 40, 0, nullptr, nullptr, 0},
};
const DLGTEMPLATERES kMain = {kMainDialog, kMainItems, 4};
const DLGTEMPLATERES kDisabledDefault = {kDisabledDefaultDialog, kDisabledDefaultItems, 4};
const DLGTEMPLATERES kHidden = {kHiddenDialog, kHiddenItems, 1};
const DLGTEMPLATERES *const kDialogs[] = {&kMain, &kDisabledDefault, &kHidden};
const MODULERESOURCES kDialogResources = {nullptr, 0, kDialogs, 3, nullptr, 0, nullptr, 0};
const BOOL kDialogsRegistered = Os2RegisterProgramResources(&kDialogResources);

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kDialogsRegistered);
        eventLog().clear();
        // Installs this fixture's Behaviour for recordingDialogProc; TearDown removes it again
        // before the member it points to is destroyed.
        setDialogBehaviour(&behaviour);
    }
    void TearDown() override { setDialogBehaviour(nullptr); }

    // At WM_INITDLG the dialog posts itself kPress; `onPress` acts once the
    // dialog is up and its loop is running.
    ULONG runModal(ULONG id, std::function<void(HWND)> onPress, HWND owner = HWND_DESKTOP)
    {
        // The handle is kept in the member `dialog`, so that tests can check after WinDlgBox
        // returns that the window no longer exists.
        behaviour.on[WM_INITDLG] = [this](HWND hwnd, ULONG, MPARAM, MPARAM) {
            dialog = hwnd;
            WinPostMsg(hwnd, kPress, nullptr, nullptr);
            return MRFROMLONG(FALSE);
        };
        // onPress is captured by value because the handler stays in behaviour.on after this call,
        // while the parameter does not.
        behaviour.on[kPress] = [onPress](HWND hwnd, ULONG, MPARAM, MPARAM) {
            onPress(hwnd);
            return MRFROMLONG(0);
        };
        // No creation parameter is passed; the result is whatever ended the dialog, such as the
        // value given to WinDismissDlg.
        return WinDlgBox(HWND_DESKTOP, owner, recordingDialogProc, NULLHANDLE, id, nullptr);
    }

    PmThread pm;
    Behaviour behaviour;
    HWND dialog = NULLHANDLE;
};

TEST(DialogUnits, AQuarterCharacterAcrossAndAnEighthOfALineUp)
{
    const FONTMETRICS &metrics = gpi::systemFontMetrics();
    // 4 units across and 8 up make exactly one average character width and one maximum baseline
    // extent; 400 by 800 must be exactly 100 times that, with no rounding drift.
    const pm::PixelRect cell = pm::dialogUnitsToPixels(0, 0, 4, 8);
    EXPECT_EQ(cell.cx, metrics.lAveCharWidth);
    EXPECT_EQ(cell.cy, metrics.lMaxBaselineExt);
    const pm::PixelRect wide = pm::dialogUnitsToPixels(0, 0, 400, 800);
    EXPECT_EQ(wide.cx, 100 * metrics.lAveCharWidth);
    EXPECT_EQ(wide.cy, 100 * metrics.lMaxBaselineExt);
}

TEST(DialogUnits, EdgesRoundToTheNearestPixelSoThatNeighboursStillTouch)
{
    // The expected pixels below are worked out for an average width of 6 and a baseline extent of
    // 15; with other metrics the test stops here.
    ASSERT_EQ(gpi::systemFontMetrics().lAveCharWidth, 6) << "the table is for DejaVu Sans 9 pt";
    ASSERT_EQ(gpi::systemFontMetrics().lMaxBaselineExt, 15);
    // x: 1.5 pixels a unit; y: 1.875 pixels a unit; halves go up.
    const struct {
        LONG x, y, cx, cy;
        pm::PixelRect pixels;
    } cases[] = {
        {9, 23, 208, 77, {14, 43, 312, 145}},   // 13.5 -> 14 and 325.5 -> 326; 43.125 -> 43 and 187.5 -> 188
        {1, 1, 1, 1, {2, 2, 1, 2}},             // 1.5 -> 2, 1.875 -> 2; 3 and 3.75 -> 4
        {67, -39, 226, 209, {101, -73, 339, 392}}, // negative: -73.125 -> -73
        {-1, -4, 2, 4, {-1, -7, 3, 7}},         // -1.5 -> -1, -7.5 -> -7
    };
    for (const auto &row : cases) {
        // Each edge is rounded on its own, and cx and cy are the differences. In the first row, y
        // 23 gives 43.125, rounded to 43, and the top edge 100 gives 187.5, rounded to 188. So cy
        // is 145, not 77 times 1.875 rounded, which would be 144.
        const pm::PixelRect pixels = pm::dialogUnitsToPixels(row.x, row.y, row.cx, row.cy);
        EXPECT_EQ(pixels.x, row.pixels.x) << row.x;
        EXPECT_EQ(pixels.y, row.pixels.y) << row.y;
        EXPECT_EQ(pixels.cx, row.pixels.cx) << row.cx;
        EXPECT_EQ(pixels.cy, row.pixels.cy) << row.cy;
        // The right neighbour starts where this one ends.
        EXPECT_EQ(pm::dialogUnitsToPixels(row.x + row.cx, 0, 1, 1).x, pixels.x + pixels.cx);
    }
}

TEST_F(Dialogs, AModelessDialogShowsOnlyWhenAskedAndItsControlsSitInDialogUnits)
{
    const HWND hidden = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, NULLHANDLE, kHiddenDialog,
                                   nullptr);
    ASSERT_NE(hidden, NULLHANDLE);
    EXPECT_FALSE(WinIsWindowVisible(hidden)) << "its template has no WS_VISIBLE";
    WinShowWindow(hidden, TRUE);
    EXPECT_TRUE(WinIsWindowVisible(hidden));
    // For a dialog not run by WinDlgBox, dismissal succeeds but only hides the window, which must
    // still be destroyed explicitly.
    EXPECT_TRUE(WinDismissDlg(hidden, 5));
    EXPECT_FALSE(WinIsWindowVisible(hidden)) << "a modeless dialog is only hidden";
    EXPECT_TRUE(pm::windowExists(hidden));
    WinDestroyWindow(hidden);

    const HWND dialog =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, recordingDialogProc, NULLHANDLE, kMainDialog, nullptr);
    const HWND field = WinWindowFromID(dialog, kField);
    POINTL origin{0, 0};
    // Maps the field's origin into dialog coordinates to compare it with the template position in
    // pixels; the window rectangle starts at 0, so its right and top give the size.
    WinMapWindowPoints(field, dialog, &origin, 1);
    const pm::PixelRect expected = pm::dialogUnitsToPixels(8, 50, 100, 12);
    EXPECT_EQ(origin.x, expected.x);
    EXPECT_EQ(origin.y, expected.y);
    RECTL rect{};
    WinQueryWindowRect(field, &rect);
    EXPECT_EQ(rect.xRight, expected.cx);
    EXPECT_EQ(rect.yTop, expected.cy);
    uint32_t colour = 0;
    EXPECT_TRUE(pm::queryPresParam(field, PP_FOREGROUNDCOLOR, &colour));
    EXPECT_EQ(colour, 0x123456u) << "the template's presentation parameters reach the control";
    // A parameter that the template did not give is reported as absent.
    EXPECT_FALSE(pm::queryPresParam(field, PP_DISABLEDFOREGROUNDCOLOR, &colour));
    WinDestroyWindow(dialog);
}

TEST_F(Dialogs, AModalDialogDisablesItsOwnerAndIsGoneWhenItReturnsTheResult)
{
    // A visible recorder window, passed to runModal so that the modal dialog has it as its owner.
    const HWND owner = createRecorder(HWND_DESKTOP, "owner", WS_VISIBLE, {0, 0, 100, 100});
    bool ownerEnabledMeanwhile = true;
    const ULONG result = runModal(
        kMainDialog,
        [&](HWND hwnd) {
            // Read inside the modal loop, while the dialog is up.
            ownerEnabledMeanwhile = WinIsWindowEnabled(owner) != FALSE;
            WinDismissDlg(hwnd, 42);
        },
        owner);
    EXPECT_EQ(result, 42u);
    EXPECT_FALSE(ownerEnabledMeanwhile);
    EXPECT_TRUE(WinIsWindowEnabled(owner));
    EXPECT_FALSE(pm::windowExists(dialog)) << "destroyed before WinDlgBox returned";
    WinDestroyWindow(owner);
}

struct KeyCase {
    const char *what;
    ULONG dialog;
    std::vector<USHORT> keys;
    ULONG result;
};

TEST_F(Dialogs, KeysThatTheControlsLeaveEndTheDialogAsPmDoes)
{
    // Keys are sent once the modal loop runs. The third row tabs from the field past OK to Cancel.
    // The last row presses Enter while OK is disabled, so only its Escape ends the dialog.
    const KeyCase cases[] = {
        {"Enter presses the default button", kMainDialog, {VK_ENTER}, DID_OK},
        {"Escape is Cancel", kMainDialog, {VK_ESC}, DID_CANCEL},
        {"Enter presses the focused button", kMainDialog, {VK_TAB, VK_TAB, VK_ENTER}, DID_CANCEL},
        {"a disabled default button is not pressed", kDisabledDefaultDialog, {VK_ENTER, VK_ESC},
         DID_CANCEL},
    };
    for (const KeyCase &row : cases) {
        const ULONG result = runModal(row.dialog, [&](HWND) {
            for (USHORT key : row.keys)
                pm::input::virtualKey(key);
        });
        EXPECT_EQ(result, row.result) << row.what;
    }
}

TEST_F(Dialogs, TabAndShiftTabMoveAmongTheTabStopsInTemplateOrder)
{
    const HWND hwnd =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, recordingDialogProc, NULLHANDLE, kMainDialog, nullptr);
    WinShowWindow(hwnd, TRUE);
    const HWND field = WinWindowFromID(hwnd, kField);
    const HWND ok = WinWindowFromID(hwnd, DID_OK);
    const HWND cancel = WinWindowFromID(hwnd, DID_CANCEL);
    // Once the dialog is shown, the focus is on the field, the first tab stop in template order.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), field);
    const struct {
        pm::input::Shift shift;
        HWND focus;
    } steps[] = {{pm::input::Shift::Up, ok},
                 {pm::input::Shift::Up, cancel},
                 {pm::input::Shift::Up, field},
                 {pm::input::Shift::Down, cancel}};
    for (const auto &step : steps) {
        pm::input::virtualKey(VK_TAB, step.shift);
        // Lets the queue run empty, so that the key has been handled before the focus is read.
        pm.runUntilIdle();
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), step.focus);
    }
    WinDestroyWindow(hwnd);
}

TEST_F(Dialogs, CloseIsCancelAndAnUnhandledCommandEndsTheDialogWithItsId)
{
    // WM_CLOSE posted to the dialog ends it as Cancel.
    EXPECT_EQ(runModal(kMainDialog,
                       [](HWND hwnd) { WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr); }),
              static_cast<ULONG>(DID_CANCEL));
    EXPECT_EQ(runModal(kMainDialog,
                       [](HWND hwnd) {
                           // 303 matches no control of the template, and WinDefDlgProc ends the
                           // dialog with that id as its result.
                           WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(303),
                                      MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
                       }),
              303u);
}

TEST_F(Dialogs, QuitEndsTheModalLoopAndReachesTheCallersOwnLoop)
{
    const ULONG result =
        runModal(kMainDialog, [](HWND) { WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr); });
    EXPECT_EQ(result, static_cast<ULONG>(DID_ERROR));
    EXPECT_FALSE(pm::windowExists(dialog));
    QMSG message{};
    // The modal loop ends with DID_ERROR and puts WM_QUIT back, so the caller's next WinGetMsg
    // returns FALSE at once.
    EXPECT_FALSE(WinGetMsg(pm.hab(), &message, NULLHANDLE, 0, 0)) << "WM_QUIT is posted again";
}

TEST_F(Dialogs, AModalDialogNobodyCanAnswerEndsAtOnceWithTheReason)
{
    // Headless, with no script: the dialog is shown, its procedure does what
    // it does, and then nothing more could ever come.
    HWND dialog = NULLHANDLE;
    behaviour.on[WM_INITDLG] = [&dialog](HWND hwnd, ULONG, MPARAM, MPARAM) {
        dialog = hwnd;
        return MRFROMLONG(FALSE);
    };
    CapturedDiagnostics diagnostics;
    const auto started = std::chrono::steady_clock::now();
    // With no script and no input that could ever arrive, WinDlgBox returns DID_ERROR within the 2
    // seconds checked next instead of waiting, and destroys the dialog.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, recordingDialogProc, NULLHANDLE, kMainDialog,
                        nullptr),
              static_cast<ULONG>(DID_ERROR));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_FALSE(pm::windowExists(dialog));
    const std::string reason = diagnostics.text();
    EXPECT_NE(reason.find("A dialog waits for a choice, and nobody can make it"), std::string::npos)
        << reason;
    // The report includes the title Keys from the frame item of kMainItems.
    EXPECT_NE(reason.find("== Keys =="), std::string::npos) << "what the dialog says:\n" << reason;
}

TEST_F(Dialogs, AMissingTemplateGivesNoDialog)
{
    CapturedDiagnostics diagnostics;
    // 9299 is not among the registered templates, so both ways of loading fail, and the
    // diagnostics name the id.
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, NULLHANDLE, 9299, nullptr),
              NULLHANDLE);
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, nullptr, NULLHANDLE, 9299, nullptr),
              static_cast<ULONG>(DID_ERROR));
    EXPECT_NE(diagnostics.text().find("9299"), std::string::npos);
}

TEST_F(Dialogs, ItemTextAndMessagesReachTheControlById)
{
    const HWND hwnd =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, recordingDialogProc, NULLHANDLE, kMainDialog, nullptr);
    EXPECT_TRUE(WinSetDlgItemText(hwnd, kField, "changed"));
    char text[16];
    WinQueryWindowText(WinWindowFromID(hwnd, kField), sizeof text, text);
    EXPECT_STREQ(text, "changed");
    eventLog().clear();
    // A message sent by item id lands in the field's procedure and is logged as sent, with mp1 of
    // 3 and the field as its window.
    WinSendDlgItemMsg(hwnd, kField, kPress, MPFROMLONG(3), nullptr);
    EXPECT_TRUE(matchesSequence(eventLog().only({kPress}),
                                {{kPress, kSent, 3, 0, WinWindowFromID(hwnd, kField)}}));
    // An id with no control in the dialog makes WinSetDlgItemText return FALSE.
    EXPECT_FALSE(WinSetDlgItemText(hwnd, 999, "nobody"));
    WinDestroyWindow(hwnd);
}

} // namespace
} // namespace os2::test
