// The installer's shape of threads, driven by a script as a user would: the
// main thread hosts a modeless dialog that a second thread asks it for; the
// second thread runs a modal dialog with a list and then message boxes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>


#include "display/display.h"
#include "pm/automation.h"
#include "pm/dialog_units.h"
#include "pm/input.h"
#include "pm_support.h"
#include "tests/support/png_picture.h"
#include "tests/support/scratch_directory.h"

namespace os2::test {
namespace {

// kCreateDialog and kDestroy go to the main object window, so that the progress dialog is created
// and destroyed on the main thread; kProgress goes to the dialog itself to set its text.
constexpr ULONG kCreateDialog = WM_USER + 1;
constexpr ULONG kProgress = WM_USER + 2;
constexpr ULONG kDestroy = WM_USER + 3;
constexpr ULONG kProgressDialog = 9401;
constexpr ULONG kDriveDialog = 9402;
constexpr USHORT kProgressText = 107;
constexpr USHORT kDriveList = 301;

// The progress frame has no WS_VISIBLE, so it stays hidden until mainProc shows it; item 102 is a
// fixed label and kProgressText is the line the second thread changes.
const DLGITEMRES kProgressItems[] = {
    {WC_FRAME, kProgressDialog, "", WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER, 10, 10, 240, 63,
     FCF_TITLEBAR, nullptr, nullptr, 0},
    {WC_STATIC, 102, "Extracting installation files...", WS_VISIBLE | WS_GROUP | SS_TEXT, 8, 38,
     220, 8, 0, nullptr, nullptr, 0},
    {WC_BUTTON, DID_CANCEL, "Cancel", WS_VISIBLE | WS_TABSTOP, 101, 5, 40, 14, 0, nullptr, nullptr,
     0},
    {WC_STATIC, kProgressText, "", WS_VISIBLE | WS_GROUP | SS_TEXT, 8, 24, 218, 8, 0, nullptr,
     nullptr, 0},
};
// The drive dialog's OK starts disabled and driveProc enables it on a selection, so the script
// must select an entry before it can click OK.
const DLGITEMRES kDriveItems[] = {
    {WC_FRAME, kDriveDialog, "", WS_VISIBLE | WS_CLIPSIBLINGS | FS_DLGBORDER, 67, -39, 226, 140,
     FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON, nullptr, nullptr, 0},
    {WC_LISTBOX, kDriveList, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP | LS_HORZSCROLL, 9, 23, 208,
     77, 0, nullptr, nullptr, 0},
    {WC_BUTTON, DID_OK, "OK", WS_VISIBLE | WS_DISABLED | WS_TABSTOP | WS_GROUP | BS_DEFAULT, 14, 5,
     49, 14, 0, nullptr, nullptr, 0},
    {WC_BUTTON, DID_CANCEL, "Cancel", WS_VISIBLE | WS_TABSTOP, 74, 5, 49, 14, 0, nullptr, nullptr,
     0},
};
const DLGTEMPLATERES kProgress9401 = {kProgressDialog, kProgressItems, 4};
const DLGTEMPLATERES kDrive9402 = {kDriveDialog, kDriveItems, 4};
const DLGTEMPLATERES *const kScenarioDialogs[] = {&kProgress9401, &kDrive9402};
const MODULERESOURCES kScenarioResources = {nullptr, 0, kScenarioDialogs, 2, nullptr, 0, nullptr, 0};
// Registration runs during static initialisation; the test asserts the returned BOOL before it
// relies on the templates.
const BOOL kScenarioRegistered = Os2RegisterProgramResources(&kScenarioResources);

MRESULT EXPENTRY progressProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        WinSetWindowText(hwnd, "Tolvane test");
        return MRFROMLONG(FALSE);
    case kProgress:
        // mp2 carries a text pointer from the other thread; the sender is blocked in WinSendMsg
        // until this returns, so a string literal there lasts long enough.
        WinSetDlgItemText(hwnd, kProgressText, static_cast<PCSZ>(PVOIDFROMMP(mp2)));
        return MRFROMLONG(0);
    case WM_COMMAND:
        return MRFROMLONG(0); // Cancel asks nothing in this test
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

// The main object window creates and destroys dialogs for the other thread.
MRESULT EXPENTRY mainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case kCreateDialog: {
        // mp1 is the template id and mp2 the creation parameter; the dialog runs progressProc on
        // this thread and is shown explicitly because its template lacks WS_VISIBLE.
        const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, progressProc, NULLHANDLE,
                                       LONGFROMMP(mp1), PVOIDFROMMP(mp2));
        WinShowWindow(dialog, TRUE);
        // The handle goes back to the asking thread as the result of its send.
        return MRFROMLONG(dialog);
    }
    case kDestroy:
        // mp1 carries the dialog handle; the window is destroyed here, on the thread that created
        // it.
        return MRFROMLONG(WinDestroyWindow(HWNDFROMMP(mp1)));
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT EXPENTRY driveProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: {
        // mp2 is the last argument of WinDlgBox, here the std::string that receives the choice; it
        // is kept in QWL_USER until WM_COMMAND needs it.
        WinSetWindowPtr(hwnd, QWL_USER, PVOIDFROMMP(mp2));
        WinSetWindowText(WinWindowFromID(hwnd, FID_TITLEBAR), "Choose a drive");
        for (const char *entry : {"A:\tNot Ready", "C:\t1,234 KB free  (EXT4)",
                                  "D:\t99 KB free  (FAT)"})
            WinSendDlgItemMsg(hwnd, kDriveList, LM_INSERTITEM, MPFROMSHORT(LIT_END),
                              MPFROMP(entry));
        return MRFROMLONG(FALSE);
    }
    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == kDriveList && SHORT2FROMMP(mp1) == LN_SELECT)
            WinEnableWindow(WinWindowFromID(hwnd, DID_OK), TRUE);
        return MRFROMLONG(0);
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == DID_OK) {
            // Reads the first selected index, then that entry's text into a 64-byte buffer, and
            // stores the text through the pointer saved at WM_INITDLG.
            const LONG selected = LONGFROMMR(WinSendDlgItemMsg(
                hwnd, kDriveList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
            char text[64] = "";
            WinSendDlgItemMsg(hwnd, kDriveList, LM_QUERYITEMTEXT,
                              MPFROM2SHORT(selected, sizeof text), MPFROMP(text));
            *static_cast<std::string *>(WinQueryWindowPtr(hwnd, QWL_USER)) = text;
        }
        // Passing OK on lets WinDefDlgProc end the dialog, so WinDlgBox returns DID_OK.
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

// Filled in by the second thread and read by the test only after joining it; each field stays 0 or
// empty until its step has run.
struct RunResults {
    HWND progress = NULLHANDLE;
    ULONG driveResult = 0;
    std::string chosen;
    ULONG question = 0;
    ULONG done = 0;
};

// The second thread, as the installer's run thread.
void runThread(HWND mainWindow, RunResults &results)
{
    // The thread needs its own anchor block and message queue before it can send messages or run
    // dialogs.
    const HAB hab = WinInitialize(0);
    const HMQ queue = WinCreateMsgQueue(hab, 0);
    // The send blocks until mainProc has created and shown the dialog on the main thread; the
    // dialog's handle comes back as the result.
    results.progress =
        static_cast<HWND>(LONGFROMMR(
            WinSendMsg(mainWindow, kCreateDialog, MPFROMLONG(kProgressDialog), nullptr)));
    // Stays in the modal loop until the script clicks OK; results.chosen goes in as the creation
    // parameter that driveProc writes to.
    results.driveResult = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, driveProc, NULLHANDLE,
                                    kDriveDialog, &results.chosen);
    results.question = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Are you sure you want to go on?",
                                     "Tolvane test", 0,
                                     MB_YESNO | MB_DEFBUTTON2 | MB_QUERY | MB_MOVEABLE);
    // Runs only after the question box has closed; the script's next wait looks for this text in
    // the progress dialog.
    WinSendMsg(results.progress, kProgress, MPFROMLONG(50), MPFROMP("Installing the files"));
    results.done = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "All done.", "Tolvane test", 0,
                                 MB_OK | MB_INFORMATION);
    // The progress dialog belongs to the main thread, so mainProc destroys it there.
    WinSendMsg(mainWindow, kDestroy, MPFROMHWND(results.progress), nullptr);
    WinDestroyMsgQueue(queue);
    WinTerminate(hab);
    // Posting WM_QUIT last makes the main thread's WinGetMsg return false, and only after
    // everything else this thread did.
    WinPostMsg(mainWindow, WM_QUIT, nullptr, nullptr);
}

bool isDark(uint32_t rgb)
{
    // A pixel counts as text ink when red, green and blue are each below 0x60, which the pale grey
    // face fails.
    return ((rgb >> 16) & 0xFF) < 0x60 && ((rgb >> 8) & 0xFF) < 0x60 && (rgb & 0xFF) < 0x60;
}

TEST(AutomationScenario, AScriptDrivesBothThreadsDialogsAndTakesAScreenshot)
{
    ASSERT_TRUE(kScenarioRegistered);
    PmThread pm;
    // The main window is an object window and is never shown; it exists to run mainProc on this
    // thread.
    WinRegisterClass(pm.hab(), "TestMainWindow", mainProc, 0, 0);
    const HWND mainWindow = WinCreateWindow(HWND_OBJECT, "TestMainWindow", "", 0, 0, 0, 0, 0,
                                            HWND_OBJECT, HWND_TOP, 0, nullptr, nullptr);
    ScratchDirectory scratch;
    const std::string screenshot = scratch.path("desktop.png");
    // The select step uses a blank where the entry has a TAB, and its trailing star matches the
    // rest of the entry; the screenshot is taken while All done. is on screen, before its OK is
    // clicked.
    writeFile(scratch.path("script"), "# the drive dialog, on the second thread\n"
                                      "wait Choose a drive\n"
                                      "select C: 1,234 KB free*\n"
                                      "click OK\n"
                                      "\n"
                                      "wait Are you sure*\n"
                                      "click Yes\n"
                                      "wait Installing the files\n"
                                      "wait All done.\n"
                                      "screenshot " + screenshot + "\n"
                                      "click OK\n");
    // The timeout is set only around start and removed right after, so it is not left in the
    // environment.
    setenv("OS2_AUTOMATION_TIMEOUT", "20", 1);
    // The shared_future turns true when every step was done; both the rescue thread and the final
    // check read it.
    std::shared_future<bool> script = pm::automation::start(scratch.path("script"));
    unsetenv("OS2_AUTOMATION_TIMEOUT");
    // Should a step fail, Escape ends the modal dialog, so that the test ends.
    std::thread rescue([script] {
        // get blocks until the script ends; on failure Escape is pressed 50 times, sleeping 100 ms
        // after each press, to end whatever dialog or box is still open.
        if (!script.get())
            for (int i = 0; i < 50; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(100)))
                pm::input::virtualKey(VK_ESC);
    });

    RunResults results;
    // The second thread starts only once the main window exists and the script is running, because
    // its first act is a send to that window.
    std::thread second(runThread, mainWindow, std::ref(results));
    QMSG message{};
    // This loop must run for the second thread's sends to mainProc to be answered; it ends on the
    // WM_QUIT that runThread posts last.
    while (WinGetMsg(pm.hab(), &message, NULLHANDLE, 0, 0))
        WinDispatchMsg(pm.hab(), &message);
    // Both threads are joined before any result is read.
    second.join();
    rescue.join();
    WinDestroyWindow(mainWindow);

    EXPECT_TRUE(script.get()) << "every step of the script was done";
    EXPECT_NE(results.progress, NULLHANDLE);
    EXPECT_EQ(results.driveResult, static_cast<ULONG>(DID_OK));
    EXPECT_EQ(results.chosen, "C:\t1,234 KB free  (EXT4)") << "the entry was selected by its text";
    EXPECT_EQ(results.question, static_cast<ULONG>(MBID_YES)) << "the script pressed Yes";
    EXPECT_EQ(results.done, static_cast<ULONG>(MBID_OK));

    const Picture picture = readPng(screenshot);
    // The screenshot covers the whole 1024 by 768 screen; its top right corner is expected to be
    // bare desktop.
    ASSERT_EQ(picture.width, 1024u);
    ASSERT_EQ(picture.height, 768u);
    EXPECT_EQ(picture.atFromBottom(1023, 767), display::kDesktopColor);

    // "All done." stands in a message box centred on the screen, the active
    // window: going down the middle column, its border comes first and then
    // its dark blue title bar.
    LONG y = 767;
    // Walks down column 512 from the top row to the first pixel that is not desktop colour, the
    // top edge of the window there.
    while (y > 0 && picture.atFromBottom(512, y) == display::kDesktopColor)
        --y;
    ASSERT_GT(y, 384) << "a window reaches above the middle of the screen";
    bool activeTitle = false;
    // Looks through ten rows from that edge for the title colour 0x000080, so that the border
    // above the title bar does not hide it.
    for (LONG below = y; below > y - 10; --below)
        activeTitle = activeTitle || picture.atFromBottom(512, below) == 0x000080;
    EXPECT_TRUE(activeTitle);

    // The modeless dialog, left of the box, shows the text the second thread sent it.
    const pm::PixelRect dialog = pm::dialogUnitsToPixels(10, 10, 240, 63);
    const pm::PixelRect text = pm::dialogUnitsToPixels(8, 24, 218, 8);
    int dark = 0;
    // Samples the first 60 pixel columns of the progress line over its full height, counting the
    // pixels dark enough to be text.
    for (LONG x = dialog.x + text.x; x < dialog.x + text.x + 60; ++x)
        for (LONG row = dialog.y + text.y; row < dialog.y + text.y + text.cy; ++row)
            dark += isDark(picture.atFromBottom(x, row));
    EXPECT_GT(dark, 20) << "text is drawn where the progress line is";
    // A point 10 pixels in from the dialog's right and bottom edges, near the bottom right corner.
    EXPECT_EQ(picture.atFromBottom(dialog.x + dialog.cx - 10, dialog.y + 10), 0xCCCCCCu)
        << "the dialog's pale grey face";
}

} // namespace
} // namespace os2::test
