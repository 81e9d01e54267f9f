/*
 * Defines a sample dialog in static resources registered at load time, and runs it modally in a PM
 * session of its own. At WM_INITDLG the dialog procedure keeps the options pointer in QWL_USER,
 * fills the list and posts kShown, which writes the first entry's position once the dialog is up.
 * Show displays the choice and runs afterShow on a detached thread; that thread then posts
 * kCaptured, which sets the text "Captured" for a script to wait on. OK, or Enter in the list,
 * ends the dialog with kChosenBase plus the selected index.
 */
#include "sample_dialog.h"

#include <cstdio>
#include <thread>

#include "pm/automation_scene.h"

namespace os2::test {

namespace {

constexpr ULONG kSampleDialog = 9101;
// Both private messages lie above WM_USER, clear of PM's own.
constexpr ULONG kShown = WM_USER + 1;    // the dialog is on the screen
constexpr ULONG kCaptured = WM_USER + 2; // afterShow has returned

const DLGITEMRES kSampleItems[] = {
    {WC_FRAME, kSampleDialog, "Display Check", WS_VISIBLE | FS_DLGBORDER, 60, 60, 180, 120,
     FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON, nullptr, nullptr, 0},
    {WC_LISTBOX, kEntryList, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP, 8, 30, 100, 72, 0, nullptr,
     nullptr, 0},
    {WC_STATIC, kChoiceText, "Nothing chosen yet",
     WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK, 114, 70, 60, 32, 0, nullptr,
     nullptr, 0},
    {WC_BUTTON, kShowButton, "Show", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 114, 46, 50, 14, 0,
     nullptr, nullptr, 0},
    {WC_BUTTON, DID_OK, "OK", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT, 8, 6,
     40, 14, 0, nullptr, nullptr, 0},
    {WC_BUTTON, DID_CANCEL, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 56, 6, 40, 14, 0,
     nullptr, nullptr, 0},
};
// The item count is derived from the array, so adding an item needs no other change.
const DLGTEMPLATERES kSampleTemplate = {kSampleDialog, kSampleItems,
                                        sizeof kSampleItems / sizeof kSampleItems[0]};
const DLGTEMPLATERES *const kSampleTemplates[] = {&kSampleTemplate};
constexpr ULONG kSampleIcon = 1;
constexpr ULONG kIconSide = 16;
// A plain square is enough for the desktop to have an icon to show.
const struct IconPixels {
    ULONG pixels[kIconSide * kIconSide];
    // A constexpr constructor fills every pixel at compile time.
    constexpr IconPixels() : pixels()
    {
        for (ULONG &pixel : pixels)
            pixel = 0xFF2040C0;
    }
} kIconPixels;
const POINTERIMAGERES kIconImage = {kIconSide, kIconSide, kIconPixels.pixels};
const POINTERRES kSamplePointers[] = {{kSampleIcon, &kIconImage, 1}};
const MODULERESOURCES kSampleResources = {nullptr, 0, kSampleTemplates, 1, kSamplePointers, 1,
                                          kSampleProgramName, kSampleIcon};
// Registration runs during static initialisation, before any test calls runSampleDialog.
[[maybe_unused]] const BOOL kSampleRegistered = Os2RegisterProgramResources(&kSampleResources);

LONG selectedEntry(HWND dialog)
{
    // Asks for the first selected item from the start; showChoice treats a negative result as
    // nothing selected.
    return LONGFROMMR(
        WinSendDlgItemMsg(dialog, kEntryList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
}

ULONG chosenResult(HWND dialog)
{
    // A selection at index 1 gives kChosenBase + 1.
    return kChosenBase + static_cast<ULONG>(selectedEntry(dialog));
}

void writeEntryPoint(HWND dialog, const std::string &path)
{
    const HWND list = WinWindowFromID(dialog, kEntryList);
    const std::optional<POINTL> point = pm::automation::listEntryPoint(list, kSampleEntries[0]);
    // Without a point no file appears, and the waiting test fails on its position.
    if (!point)
        return;
    // Whole or not at all: the test reads it as soon as it is there.
    const std::string partial = path + ".partial";
    if (FILE *file = std::fopen(partial.c_str(), "w")) {
        std::fprintf(file, "%ld %ld\n", static_cast<long>(point->x), static_cast<long>(point->y));
        std::fclose(file);
        std::rename(partial.c_str(), path.c_str());
    }
}

void showChoice(HWND dialog, const SampleDialogOptions &options)
{
    const LONG selected = selectedEntry(dialog);
    // Builds the label from the selected entry's text, or the default label when nothing is
    // selected.
    const std::string text = selected >= 0 ? std::string(kSampleEntries[selected]) + " was chosen"
                                           : std::string("Nothing chosen yet");
    WinSetDlgItemText(dialog, kChoiceText, text.c_str());
    if (!options.afterShow)
        return;
    // A detached thread keeps the dialog's message loop running while afterShow waits for the
    // automation to settle. The thread captures the dialog handle and a copy of afterShow, not the
    // options.
    std::thread([dialog, afterShow = options.afterShow] {
        afterShow(dialog);
        WinPostMsg(dialog, kCaptured, nullptr, nullptr);
    }).detach();
}

MRESULT EXPENTRY sampleDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Null until WM_INITDLG stores it; only later messages dereference it.
    const auto *options =
        reinterpret_cast<const SampleDialogOptions *>(WinQueryWindowPtr(hwnd, QWL_USER));
    switch (msg) {
    case WM_INITDLG:
        // mp2 carries the create parameters that runSampleDialog passes to WinDlgBox.
        WinSetWindowPtr(hwnd, QWL_USER, PVOIDFROMMP(mp2));
        for (const char *entry : kSampleEntries)
            WinSendDlgItemMsg(hwnd, kEntryList, LM_INSERTITEM, MPFROMSHORT(LIT_END),
                              MPFROMP(entry));
        // Posted rather than handled here, so it runs after initialisation, once the dialog is
        // shown.
        WinPostMsg(hwnd, kShown, nullptr, nullptr);
        // FALSE leaves the choice of initial focus to PM.
        return MRFROMLONG(FALSE);
    case kShown:
        if (!options->entryPointPath.empty())
            writeEntryPoint(hwnd, options->entryPointPath);
        return nullptr;
    case kCaptured:
        WinSetDlgItemText(hwnd, kChoiceText, "Captured");
        return nullptr;
    case WM_CONTROL:
        // Enter on a list entry ends the dialog just as OK does.
        if (SHORT1FROMMP(mp1) == kEntryList && SHORT2FROMMP(mp1) == LN_ENTER)
            WinDismissDlg(hwnd, chosenResult(hwnd));
        return nullptr;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case kShowButton:
            showChoice(hwnd, *options);
            return nullptr;
        case DID_OK:
            WinDismissDlg(hwnd, chosenResult(hwnd));
            return nullptr;
        // Cancel and the frame's Close fall through to WinDefDlgProc, which ends the dialog with
        // DID_CANCEL.
        default:
            break;
        }
        break;
    default:
        break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

} // namespace

ULONG runSampleDialog(const SampleDialogOptions &options)
{
    const HAB hab = WinInitialize(0);
    // The queue must exist before WinDlgBox runs its modal loop.
    const HMQ queue = WinCreateMsgQueue(hab, 0);
    // WinDlgBox returns only once the dialog is dismissed, with the value given to WinDismissDlg.
    // The cast only fits the non-const parameter pointer; the procedure only reads the options.
    const ULONG result = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, sampleDialogProc, NULLHANDLE,
                                   kSampleDialog, const_cast<SampleDialogOptions *>(&options));
    WinDestroyMsgQueue(queue);
    WinTerminate(hab);
    return result;
}

} // namespace os2::test
