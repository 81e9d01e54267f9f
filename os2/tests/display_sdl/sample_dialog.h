// The dialog of the real-window tests, from a template registered with the
// program's resources: a frame with system menu, title bar and minimise
// button, a list box of three entries, a Show button that
// writes the choice into a text, OK (the default button) and Cancel.
#pragma once

#include <os2.h>

#include <functional>
#include <string>

namespace os2::test {

inline const std::string kSampleTitle = "Display Check";
// The module name that the program registers with its resources, and with it
// a 16x16 icon.
inline const char *const kSampleProgramName = "displaycheck";
inline const char *const kSampleEntries[] = {"Alpha", "Beta", "Gamma"};
constexpr ULONG kEntryList = 201;
constexpr ULONG kChoiceText = 202;
constexpr ULONG kShowButton = 203;
// Every window of the dialog below its frame, by its id.
constexpr ULONG kSampleWindowIds[] = {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX, kEntryList,
                                      kChoiceText,  kShowButton, DID_OK,     DID_CANCEL};

// OK, or Enter or a double click on an entry, ends the dialog with this
// plus the index of the selected entry.
constexpr ULONG kChosenBase = 10;

struct SampleDialogOptions {
    // Where to write, once the dialog shows, the screen point (PM
    // coordinates) of the first entry's row as "x y"; empty: nowhere.
    std::string entryPointPath;
    // Runs on a thread of its own after Show has put the choice into the
    // text, with the dialog's handle; the text then says "Captured".
    std::function<void(HWND)> afterShow;
};

// A PM program: anchor block, queue and WinDlgBox on the calling thread.
ULONG runSampleDialog(const SampleDialogOptions &options);

} // namespace os2::test
