/*
 * Hosts the progress dialog the way the installer does. The test's thread dispatches the dialog's
 * messages, while a second thread with a message queue of its own sends WM_PROGRESS_UPDATE and
 * reads back the slider arm, the member line and screenshots of the shaft. host runs that second
 * thread's part, ends the dispatch loop with WM_QUIT, joins the thread and destroys the dialog, so
 * every check on the live dialog belongs inside the part. The cancel tests share the fixture's
 * mutex and flag with the dialog through CANCELCONTROL. One test uses the calloc hook to make the
 * dialog's first zero-filled allocation fail.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "common/center_window.h"
#include "common/globals.h"
#include "failing_allocation.h"
#include "progress/progress_dialog.h"
#include "resource_ids.h"
#include "support/automation_script.h"
#include "support/captured_log.h"
#include "support/message_box_capture.h"
#include "support/host_files.h"
#include "support/screenshot_image.h"
#include "support/substitution_window.h"
#include "tolvane/progress_tracking.h"
#include "tolvane/windows.h"

using namespace tolvane::test;

namespace {

// Exact colours of the done and undone parts of the bar. Comparisons against them are strict, so
// anti-aliased text pixels never match.
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kWhite = 0xFFFFFF;

// The run thread's side: it has a message queue of its own, as the
// installer's run thread has, and sends to the dialog across threads.
class RunThreadSide {
public:
    explicit RunThreadSide(HWND dialog) : dialog_(dialog)
    {
        // Sending to a window of another thread needs an anchor block and message queue on the
        // sending thread.
        hab_ = WinInitialize(0);
        queue_ = WinCreateMsgQueue(hab_, 0);
    }
    ~RunThreadSide()
    {
        WinDestroyMsgQueue(queue_);
        WinTerminate(hab_);
    }

    void update(ULONG percent, const char *member)
    {
        // WinSendMsg returns only after the dialog's thread has handled the update, so reads right
        // after it see the new state. A null member empties the member line.
        WinSendMsg(dialog_, WM_PROGRESS_UPDATE, MPFROMLONG(percent), MPFROMP(member));
    }

    std::string memberLine() const
    {
        char text[CCHMAXPATH] = "";
        WinQueryWindowText(WinWindowFromID(dialog_, IDC_PROGRESS_FILE), sizeof text, text);
        return text;
    }

    HWND slider() const { return WinWindowFromID(dialog_, IDC_PROGRESS_SLIDER); }

    // Pixels from home and the whole range of the arm.
    std::pair<LONG, LONG> arm() const
    {
        // Low half: the arm's position in pixels from home. High half: the whole range, which
        // equals the position once the bar is full.
        const MRESULT reply =
            WinSendMsg(slider(), SLM_QUERYSLIDERINFO,
                       MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE), MPVOID);
        return {SHORT1FROMMR(reply), SHORT2FROMMR(reply)};
    }

    // The shaft in screen coordinates.
    RECTL shaftOnScreen() const
    {
        const MRESULT position =
            WinSendMsg(slider(), SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SHAFTPOSITION, 0), MPVOID);
        const MRESULT size =
            WinSendMsg(slider(), SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SHAFTDIMENSIONS, 0), MPVOID);
        POINTL corners[2] = {{SHORT1FROMMR(position), SHORT2FROMMR(position)},
                             {SHORT1FROMMR(position) + SHORT1FROMMR(size),
                              SHORT2FROMMR(position) + SHORT2FROMMR(size)}};
        // The shaft's position is relative to the slider. Mapping it to the desktop puts it in the
        // screenshot's coordinates.
        WinMapWindowPoints(slider(), HWND_DESKTOP, corners, 2);
        return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }

private:
    HWND dialog_;
    HAB hab_ = 0;
    HMQ queue_ = 0;
};

// The installer's arrangement: the main thread (the test's) hosts the
// progress dialog and dispatches its messages until the run thread's part
// is over; the run thread (a second thread) sends the updates.
class ProgressDialogTest : public ::testing::Test {
protected:
    ProgressDialogTest()
    {
        // Created unowned, so the dialog and the extraction side can both take it. control_ hands
        // the dialog the mutex and the address of cancelFlag_.
        DosCreateMutexSem(nullptr, &cancelMutex_, 0, FALSE);
        control_ = {cancelMutex_, &cancelFlag_};
    }
    ~ProgressDialogTest() override { DosCloseMutexSem(cancelMutex_); }

    HWND createDialog(ULONG id, PVOID creationData)
    {
        // Returns 0 without centring or showing when the dialog fails to load.
        const HWND dialog =
            WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, fnwpProgressDlgProc, hmod, id, creationData);
        if (dialog != 0) {
            CenterWindow(dialog);
            WinShowWindow(dialog, TRUE);
        }
        return dialog;
    }

    // Runs the run thread's part while this thread dispatches, then
    // destroys the dialog.
    void host(HWND dialog, const std::function<void(RunThreadSide &)> &runThreadPart)
    {
        // The inner scope destroys the thread's queue before WM_QUIT is posted. WM_QUIT makes
        // WinGetMsg return FALSE; without it the loop below would never end.
        std::thread runThread([&] {
            {
                RunThreadSide side(dialog);
                runThreadPart(side);
            }
            WinPostMsg(dialog, WM_QUIT, MPVOID, MPVOID);
        });
        QMSG message;
        // Dispatches on the anchor block of the substitution window's thread, which is this
        // thread.
        const HAB hab = WinQueryAnchorBlock(hwndSubStr);
        while (WinGetMsg(hab, &message, 0, 0, 0))
            WinDispatchMsg(hab, &message);
        runThread.join();
        WinDestroyWindow(dialog);
    }

    SubstitutionWindow mainThread_{"Tolvane Progress Test"};
    ScratchDirectory pictures_;
    HMTX cancelMutex_ = 0;
    ULONG cancelFlag_ = 0;
    CANCELCONTROL control_{};
};

struct BarPicture {
    ScreenshotImage image;
    RECTL shaft;

    LONG middleRow() const { return (shaft.yBottom + shaft.yTop) / 2; }
    // A row of the shaft below the text.
    LONG lowRow() const { return shaft.yBottom + 1; }

    // Where the blue box of the part done ends, on a row without text.
    LONG blueUntil() const
    {
        // Stops at the first pixel that is not exactly kBlue. With no part done that is xLeft
        // itself.
        LONG x = shaft.xLeft;
        while (x < shaft.xRight && image.rgb(x, lowRow()) == kBlue)
            ++x;
        return x;
    }

    // Pixels of the shaft in the colour, and the columns they lie in.
    int count(bool (*matches)(uint32_t), LONG from, LONG to) const
    {
        int found = 0;
        for (LONG y = shaft.yBottom; y < shaft.yTop; ++y)
            for (LONG x = from; x < to; ++x)
                found += matches(image.rgb(x, y)) ? 1 : 0;
        return found;
    }
};

bool isBluish(uint32_t rgb)
{
    // Blue channel above 0x80 and red and green below, which catches the antialiased blue of the
    // text.
    return (rgb & 0xFF) > 0x80 && ((rgb >> 8) & 0xFF) < 0x80 && ((rgb >> 16) & 0xFF) < 0x80;
}

bool isWhitish(uint32_t rgb)
{
    return (rgb & 0xFF) > 0x80 && ((rgb >> 8) & 0xFF) > 0x80 && ((rgb >> 16) & 0xFF) > 0x80;
}

bool isNotBlue(uint32_t rgb)
{
    return rgb != kBlue;
}

bool isNotWhite(uint32_t rgb)
{
    return rgb != kWhite;
}

BarPicture pictureOfBar(RunThreadSide &side, const std::string &path)
{
    EXPECT_TRUE(takeScreenshot(path));
    return {ScreenshotImage(path), side.shaftOnScreen()};
}

TEST_F(ProgressDialogTest, fillsTheBarFromTheLeftAndShowsThePercentageAndTheMember)
{
    const HWND dialog = createDialog(IDD_PROGRESS, &control_);
    ASSERT_NE(dialog, 0u);

    host(dialog, [&](RunThreadSide &side) {
        const BarPicture atStart = pictureOfBar(side, pictures_.path("progress-0.png"));
        const LONG shaftLength = atStart.shaft.xRight - atStart.shaft.xLeft;
        const LONG centre = (atStart.shaft.xLeft + atStart.shaft.xRight) / 2;
        // The arm is at home and the member line empty before any update.
        EXPECT_EQ(side.arm().first, 0);
        EXPECT_EQ(atStart.blueUntil(), atStart.shaft.xLeft)
            << "no part is done before the first update";
        EXPECT_GT(atStart.count(isBluish, centre - 20, centre + 20), 0) << "\"0%\" in blue";
        // Left of the centre region no blue appears, so the bar itself holds nothing done.
        EXPECT_EQ(atStart.count(isBluish, atStart.shaft.xLeft, centre - 20), 0);
        EXPECT_EQ(side.memberLine(), "");

        side.update(42, "docs/readme.txt");
        const BarPicture at42 = pictureOfBar(side, pictures_.path("progress-42.png"));
        // Integer arithmetic, the way the arm is set: for a 250-pixel shaft, 250 * 42 / 100 = 105.
        EXPECT_EQ(side.arm().first, shaftLength * 42 / 100);
        EXPECT_NEAR(at42.blueUntil(), at42.shaft.xLeft + shaftLength * 42 / 100, 3)
            << "the ribbon strip ends at the arm";
        EXPECT_GT(at42.count(isBluish, centre - 20, centre + 20), 0) << "\"42%\" in blue on white";
        EXPECT_EQ(side.memberLine(), "docs/readme.txt");

        side.update(100, nullptr);
        const BarPicture atEnd = pictureOfBar(side, pictures_.path("progress-100.png"));
        EXPECT_EQ(side.arm().first, side.arm().second) << "the arm stands at the end of the shaft";
        EXPECT_GE(atEnd.blueUntil(), atEnd.shaft.xRight - 3);
        EXPECT_GT(atEnd.count(isWhitish, centre - 20, centre + 20), 0)
            << "\"100%\" in white on blue";
        // At 100% the white text sits around the centre, and the rest of the bar left of it is
        // blue.
        EXPECT_EQ(atEnd.count(isWhitish, atEnd.shaft.xLeft, centre - 25), 0);
        EXPECT_EQ(side.memberLine(), "") << "the final update carries no member";
    });
}

TEST_F(ProgressDialogTest, drawsTheBarWithoutTextWhenThePercentageFormatIsMissing)
{
    // The template comes from the program's module; the format is looked
    // for in hmod, which names no module here.
    const HMODULE programModule = hmod;
    // Only the dialog's creation sees this handle. The template is loaded from programModule,
    // passed explicitly, and hmod is restored as soon as WinLoadDlg returns.
    hmod = 0x7E57;
    const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, fnwpProgressDlgProc, programModule,
                                   IDD_PROGRESS, &control_);
    hmod = programModule;
    ASSERT_NE(dialog, 0u);
    CenterWindow(dialog);
    WinShowWindow(dialog, TRUE);

    host(dialog, [&](RunThreadSide &side) {
        side.update(42, "docs/readme.txt");
        const BarPicture bar = pictureOfBar(side, pictures_.path("progress-no-text.png"));
        const LONG ribbonEnd = bar.shaft.xLeft + side.arm().first;
        // Three pixels on either side of the ribbon's end are left out, allowing for the edge.
        // Everywhere else each side is one colour, so no text was drawn.
        EXPECT_EQ(bar.count(isNotBlue, bar.shaft.xLeft, ribbonEnd - 3), 0) << "a plain blue box";
        EXPECT_EQ(bar.count(isNotWhite, ribbonEnd + 3, bar.shaft.xRight), 0) << "a plain white box";
    });
}

// A window with a text that the user's script can wait for.
class Marker {
public:
    // A static text window created visible, so a script step can wait for its text.
    explicit Marker(const char *text)
        : window_(WinCreateWindow(HWND_DESKTOP, WC_STATIC, text, WS_VISIBLE | SS_TEXT, 0, 0, 150,
                                  20, 0, HWND_TOP, 1, nullptr, nullptr))
    {
    }
    ~Marker() { WinDestroyWindow(window_); }
    Marker(const Marker &) = delete;
    Marker &operator=(const Marker &) = delete;

private:
    HWND window_;
};

struct MutexPass {
    bool heldDuringQuestion = false;
    // 99 stands for a flag never read, since the pass only reads it once it holds the mutex.
    ULONG flagWhenReleased = 99;
};

// The extraction's pass through the cancel mutex after a line of output,
// made while the question is open: it waits until the dialog holds the
// mutex, tells the script that it waits ("extraction waits"), and reads the
// flag as soon as it gets the mutex.
MutexPass passMutexDuringQuestion(HMTX mutex, const ULONG &flag)
{
    MutexPass pass;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // An immediate request succeeds while nobody holds the mutex and is released at once. The loop
    // ends when a request fails because the dialog holds the mutex, or after 10 s with
    // heldDuringQuestion still false.
    while (DosRequestMutexSem(mutex, SEM_IMMEDIATE_RETURN) == NO_ERROR) {
        DosReleaseMutexSem(mutex);
        if (std::chrono::steady_clock::now() > deadline)
            return pass;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pass.heldDuringQuestion = true;
    // Shown only while this thread blocks on the mutex, and destroyed when the function returns.
    Marker waiting("extraction waits");
    DosRequestMutexSem(mutex, SEM_INDEFINITE_WAIT);
    // Read while holding the mutex, so the value is the one the dialog left when it released it.
    pass.flagWhenReleased = flag;
    DosReleaseMutexSem(mutex);
    return pass;
}

struct CancelCase {
    const char *behaviour;
    const char *answer;
    ULONG flag;
};

class CancelQuestion : public ProgressDialogTest,
                       public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelQuestion, isAskedUnderTheMutexAndOnlyYesSetsTheFlag)
{
    const CancelCase &row = GetParam();
    const HWND dialog = createDialog(IDD_PROGRESS, &control_);
    ASSERT_NE(dialog, 0u);

    host(dialog, [&](RunThreadSide &side) {
        side.update(30, "bin/setup");
        // The script ends only once the answer has got through, since a
        // question still open when a script ends is answered with No.
        AutomationScript user({"click Cancel",
                               "wait Are you sure you want to cancel the installation program?",
                               "wait extraction waits", std::string("click ") + row.answer,
                               "wait extraction got the mutex"});
        const MutexPass pass = passMutexDuringQuestion(cancelMutex_, cancelFlag_);
        {
            Marker passed("extraction got the mutex");
            // The script's last step waits for this marker, so it must exist until completion is
            // checked.
            EXPECT_TRUE(user.completed());
        }
        EXPECT_TRUE(pass.heldDuringQuestion);
        EXPECT_EQ(pass.flagWhenReleased, row.flag) << "the flag stands when the mutex is released";
        EXPECT_EQ(side.memberLine(), "bin/setup") << "the dialog itself is left unchanged";
        // Only after No does the extraction go on and the dialog keep taking updates.
        if (row.flag == 0) {
            side.update(60, "bin/readme");
            EXPECT_EQ(side.memberLine(), "bin/readme") << "the extraction goes on";
        }
    });
}

const CancelCase cancelCases[] = {
    {"No", "No", 0},
    {"Yes", "Yes", 1},
};

INSTANTIATE_TEST_SUITE_P(Answers, CancelQuestion, ::testing::ValuesIn(cancelCases),
                         [](const auto &info) { return std::string(info.param.behaviour); });

// The progress dialog whose window data cannot be allocated: the first
// allocation it makes at WM_INITDLG fails.
MRESULT EXPENTRY progressDialogWithoutMemory(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Arms the hook before the dialog's own WM_INITDLG handling runs. The hook is per thread, and
    // this is the dispatching thread, so the dialog's first one-object calloc fails.
    if (msg == WM_INITDLG)
        failNextZeroFilledAllocation(kAnySize);
    return fnwpProgressDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(ProgressDialogTest, withoutWindowDataStaysAtTheStartAndAsksNothing)
{
    CapturedLog log;
    MessageBoxCapture messageBoxes;
    const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, progressDialogWithoutMemory, hmod,
                                   IDD_PROGRESS, &control_);
    ASSERT_NE(dialog, 0u);
    WinShowWindow(dialog, TRUE);

    host(dialog, [&](RunThreadSide &side) {
        side.update(42, "docs/readme.txt");
        // Without window data the update is ignored: the arm stays home and the member line stays
        // empty.
        EXPECT_EQ(side.arm().first, 0);
        EXPECT_EQ(side.memberLine(), "");
        // The screenshot step gives whatever Cancel opened time to show before the script ends.
        AutomationScript user({"click Cancel", "screenshot " + pictures_.path("asked.png")});
        EXPECT_TRUE(user.completed());
    });

    EXPECT_EQ(messageBoxes.text(), "") << "Cancel asks nothing";
    // The flag stays 0 because nothing was asked or answered.
    EXPECT_EQ(cancelFlag_, 0u);
    EXPECT_EQ(log.text(), "Unable to allocate the data of the progress dialog\n");
}

std::string titleBarText(HWND dialog)
{
    char text[CCHMAXPATH] = "";
    WinQueryWindowText(WinWindowFromID(dialog, FID_TITLEBAR), sizeof text, text);
    return text;
}

TEST_F(ProgressDialogTest, carriesTheTitleInItsTitleBar)
{
    const HWND dialog = createDialog(IDD_PROGRESS, &control_);
    ASSERT_NE(dialog, 0u);

    EXPECT_EQ(titleBarText(dialog), "Tolvane Progress Test");
    WinDestroyWindow(dialog);
}

TEST_F(ProgressDialogTest, showsTheRemovalNoticeWithoutTitleBarOrWindowData)
{
    const HWND notice = createDialog(IDD_REMOVING, nullptr);
    ASSERT_NE(notice, 0u);
    // The removal notice has no title bar, and it is created with no creation data.
    EXPECT_EQ(WinWindowFromID(notice, FID_TITLEBAR), 0u);
    char text[CCHMAXPATH] = "";
    WinQueryWindowText(notice, sizeof text, text);
    EXPECT_STREQ(text, "Tolvane Progress Test") << "its window text is set all the same";

    host(notice, [&](RunThreadSide &) {
        // The script waits until the notice's text is on screen before host ends it.
        AutomationScript user({"wait Removing temporary files..."});
        EXPECT_TRUE(user.completed());
    });
}

} // namespace
