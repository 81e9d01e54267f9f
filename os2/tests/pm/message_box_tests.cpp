// Message boxes on a headless display with no script to answer them.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "pm/automation.h"
#include "pm_support.h"
#include "tests/support/scratch_directory.h"

namespace os2::test {
namespace {

// One row per style: the value WinMessageBox must return and the exact text it must write to the
// diagnostics.
struct BoxCase {
    ULONG style;
    ULONG result;
    const char *report;
};

// With no script, the box takes the MB_DEFBUTTONn button, or the first one when there is none or n
// is beyond the button count, as with OK/Cancel and DEFBUTTON3. Each box writes "caption: text",
// and boxes with more than one button also write "caption: answered X".
TEST(HeadlessMessageBox, AnswersWithTheDefaultButtonAndReportsTheText)
{
    PmThread pm;
    const BoxCase cases[] = {
        {MB_OK | MB_ERROR | MB_MOVEABLE, MBID_OK, "Setup: Disk full\n"},
        {MB_YESNO | MB_DEFBUTTON2 | MB_MOVEABLE, MBID_NO,
         "Setup: Disk full\nSetup: answered No\n"},
        {MB_YESNO | MB_QUERY, MBID_YES, "Setup: Disk full\nSetup: answered Yes\n"},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, MBID_CANCEL,
         "Setup: Disk full\nSetup: answered Cancel\n"},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2 | MB_WARNING, MBID_RETRY,
         "Setup: Disk full\nSetup: answered Retry\n"},
        {MB_OKCANCEL | MB_DEFBUTTON3, MBID_OK, "Setup: Disk full\nSetup: answered OK\n"},
        {MB_ENTER | MB_INFORMATION, MBID_ENTER, "Setup: Disk full\n"},
        {MB_CANCEL, MBID_CANCEL, "Setup: Disk full\n"},
    };
    // A fresh capture per row, so each row's text is compared on its own.
    for (const BoxCase &row : cases) {
        CapturedDiagnostics diagnostics;
        // The style is printed in hex on failure to identify the row.
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Disk full", "Setup", 0, row.style),
                  row.result)
            << std::hex << row.style;
        EXPECT_EQ(diagnostics.text(), row.report) << std::hex << row.style;
    }
}

// A null caption is reported with the prefix "Error", and the empty line between the two text
// lines is kept.
TEST(HeadlessMessageBox, KeepsTheLinesOfTheTextAndCallsAMissingCaptionError)
{
    CapturedDiagnostics diagnostics;
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "first\n\nsecond", nullptr, 0, MB_OK),
              static_cast<ULONG>(MBID_OK));
    EXPECT_EQ(diagnostics.text(), "Error: first\n\nsecond\n");
}

TEST(HeadlessMessageBox, WorksOnAThreadWithoutAQueue)
{
    // As a program's exit list may report its last error, after the queue is gone.
    CapturedDiagnostics diagnostics;
    // Written by the thread and read only after join, which orders the write before the read.
    ULONG result = 0;
    // A plain thread that never calls WinInitialize, so it has no message queue.
    std::thread([&] {
        result = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Not all files were removed.",
                               "Setup", 0, MB_OK | MB_ERROR);
    }).join();
    EXPECT_EQ(result, static_cast<ULONG>(MBID_OK));
    EXPECT_EQ(diagnostics.text(), "Setup: Not all files were removed.\n");
}

TEST(HeadlessMessageBox, RefusesAButtonSetItDoesNotKnow)
{
    CapturedDiagnostics diagnostics;
    // An unknown button-set value yields MBID_ERROR, together with a diagnostic containing "not
    // supported".
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "text", "caption", 0, 0x0009),
              static_cast<ULONG>(MBID_ERROR));
    EXPECT_NE(diagnostics.text().find("not supported"), std::string::npos);
}

// sentence labels the row in failure traces, and the script's first line waits for the box text
// before these steps run.
struct KeyCase {
    const char *sentence;
    ULONG style;
    const char *keys; // the script's steps once the box is shown
    ULONG result;
};

// Escape gives No on Yes/No even when Yes is the default, and Cancel wherever there is one.
// Abort/Retry/Ignore has neither, so Escape does nothing there and the script must click Ignore to
// close the box.
TEST(MessageBoxKeys, EscapeAnswersWithTheButtonThatChangesLeast)
{
    const KeyCase cases[] = {
        {"a Yes/No question is answered No", MB_YESNO | MB_QUERY, "key Escape\n", MBID_NO},
        {"No even when Yes is the default", MB_YESNO | MB_DEFBUTTON1, "key Escape\n", MBID_NO},
        {"Cancel where there is one", MB_YESNOCANCEL, "key Escape\n", MBID_CANCEL},
        {"Cancel on OK/Cancel", MB_OKCANCEL, "key Escape\n", MBID_CANCEL},
        {"a box with neither ignores Escape", MB_ABORTRETRYIGNORE,
         "key Escape\nclick Ignore\n", MBID_IGNORE},
    };
    PmThread pm;
    ScratchDirectory scratch;
    for (const KeyCase &row : cases) {
        SCOPED_TRACE(row.sentence);
        // The temporary stream is closed at the end of this statement, so the whole script is on
        // disk before start reads it.
        std::ofstream(scratch.path("script")) << "wait Disk full\n" << row.keys;
        std::shared_future<bool> script = pm::automation::start(scratch.path("script"));
        // Blocks until the running script answers the box.
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Disk full", "Setup", 0, row.style),
                  row.result);
        // Checked only after the box returns, so it reports whether the script completed its
        // steps.
        EXPECT_TRUE(script.get());
    }
}

} // namespace
} // namespace os2::test
