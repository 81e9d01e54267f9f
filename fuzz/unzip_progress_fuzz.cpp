// ReadUnzipProgress on arbitrary extraction output, following a member list
// that ReadPackageSize reads from an arbitrary listing: the input is the
// listing, a record separator byte (0x1E), and the extraction output. A
// window on the fuzzing thread stands where the main object window and the
// progress dialog stand, and checks every update it is sent.
#include <cstring>

#include "progress/progress_dialog.h"
#include "resource_ids.h"
#include "support/installer_setting.h"
#include "tolvane/child_runner.h"
#include "tolvane/progress_tracking.h"
#include "tolvane/unzip_commands.h"
#include "tolvane/windows.h"

using tolvane::fuzz::require;

namespace {

// memchr finds only the first separator, so any later 0x1E byte belongs to the extraction output.
const uint8_t separator = 0x1E;

// What the dialog has seen of one extraction run.
struct DialogRecord {
    // Members are compared by pointer, so the callback must pass the list entry's own name and not
    // a copy of it.
    PFILEENTRY expected = nullptr; // the member whose update comes next
    ULONG lastPercent = 0;
    bool created = false;
    bool finalSeen = false;
    bool destroyRequested = false;
};
// Global because the window procedure has no other way to reach it. It is reset at the start of
// each pass.
DialogRecord record;

MRESULT EXPENTRY dialogStandIn(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE_DIALOG: {
        const auto *control = static_cast<const CANCELCONTROL *>(PVOIDFROMMP(mp2));
        require(LONGFROMMP(mp1) == IDD_PROGRESS, "the progress dialog is asked for");
        require(control != nullptr && control->hmtxCancel != 0 && control->pfCancel != nullptr,
                "the dialog gets the cancel mutex and flag");
        record.created = true;
        return MRFROMLONG(hwnd);
    }
    case WM_PROGRESS_UPDATE: {
        const ULONG percent = ULONGFROMMP(mp1);
        const char *member = static_cast<const char *>(PVOIDFROMMP(mp2));
        // After the final update, any further update breaks the run.
        require(record.created && !record.finalSeen, "updates come while the dialog shows");
        require(percent <= 100, "the percentage is at most 100");
        // lastPercent starts at 0 each pass, so the first update may carry any percentage up to
        // 100.
        require(percent >= record.lastPercent, "the percentage never goes back");
        record.lastPercent = percent;
        // A null member marks the final update. It must carry 100, and it closes the window for
        // further updates.
        if (member == nullptr) {
            require(percent == 100, "the update without a member is the final 100");
            record.finalSeen = true;
        } else {
            require(record.expected != nullptr && member == record.expected->name,
                    "members are reported in listing order, each once");
            record.expected = record.expected->next;
        }
        return 0;
    }
    case WM_DESTROY_DIALOG:
        require(record.created && HWNDFROMMP(mp1) == hwnd, "the dialog shown is destroyed");
        record.destroyRequested = true;
        return 0;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

HWND dialogWindow()
{
    static HWND window = [] {
        const HWND substitution = tolvane::fuzz::InstallerSetting::get().substitutionWindow();
        WinRegisterClass(WinQueryAnchorBlock(substitution), "TOLVANEFUZZPROGRESS",
                         dialogStandIn, 0, 0);
        return WinCreateWindow(HWND_OBJECT, "TOLVANEFUZZPROGRESS", "", 0, 0, 0, 0, 0,
                               HWND_OBJECT, HWND_TOP, 0, nullptr, nullptr);
    }();
    require(window != 0, "the stand-in dialog exists");
    return window;
}

// Handles what the callback posted: the request to destroy the dialog.
void dispatchPosted(HWND window)
{
    const HAB anchorBlock = WinQueryAnchorBlock(window);
    QMSG qmsg;
    // WinGetMsg returns false once it retrieves WM_QUIT, which ends the loop after the callback's
    // posted messages have been dispatched.
    WinPostMsg(window, WM_QUIT, MPVOID, MPVOID);
    while (WinGetMsg(anchorBlock, &qmsg, 0, 0, 0))
        WinDispatchMsg(anchorBlock, &qmsg);
}

// The listing's result and message are ignored. Only the member list and the total feed the
// extraction run, with exit code 0.
PACKAGEINFO readListing(HWND window, const uint8_t *data, size_t size)
{
    PACKAGEINFO package = {0.0, nullptr};
    char message[MESSAGEBUFSIZE] = "";
    RESULTCODES results = {0, 0};
    FILE *stream = tolvane::fuzz::streamOf(data, size);
    ReadPackageSize(window, stream, message, sizeof message, &results, &package);
    fclose(stream);
    return package;
}

void releaseFileList(PFILEENTRY entry)
{
    while (entry != nullptr) {
        PFILEENTRY next = entry->next;
        free(entry->name);
        free(entry);
        entry = next;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const HWND window = dialogWindow();
    const uint8_t *end = data + size;
    // Without a separator there is no listing: the list stays empty and the whole input is
    // extraction output. Any member update then fails the listing-order check, because expected is
    // null.
    const uint8_t *split = static_cast<const uint8_t *>(memchr(data, separator, size));
    const uint8_t *output = split != nullptr ? split + 1 : data;
    PACKAGEINFO package =
        split != nullptr ? readListing(window, data, split - data) : PACKAGEINFO{0.0, nullptr};

    for (ULONG exitCode : {0u, 2u}) {
        // Each pass starts its expectations at the head of the same member list. The other fields
        // return to their defaults.
        record = DialogRecord{package.pFiles};
        PROGRESSINFO progress = {package.pFiles, package.totalBytes, window, 1};
        char message[MESSAGEBUFSIZE];
        std::memset(message, 0, sizeof message);
        RESULTCODES results = {0, exitCode};

        FILE *stream = tolvane::fuzz::streamOf(output, end - output);
        const int result =
            ReadUnzipProgress(window, stream, message, sizeof message, &results, &progress);
        fclose(stream);
        // Dispatched before the checks, since the destroy request arrives posted and sets
        // destroyRequested only when handled.
        dispatchPosted(window);

        // Exit code 0 must give 1, and exit code 2 must give 0.
        require(result == (exitCode == 0 ? 1 : 0), "the result follows the exit code");
        require(memchr(message, '\0', sizeof message) != nullptr,
                "the message ends within its buffer");
        // Even a failed run must send the final 100 and ask for the dialog's destruction.
        require(record.finalSeen, "the final 100 is sent");
        require(record.destroyRequested, "the dialog's destruction is requested");
    }
    // The list is shared by both passes, so it is freed only after the second one.
    releaseFileList(package.pFiles);
    return 0;
}
