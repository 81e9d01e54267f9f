/*
 * Reports a modal dialog nobody can answer through the diagnostic handle. It finds the dialog
 * among the text scene's windows and lays out its contents at a fixed 100 columns with the
 * terminal text helpers. Then come each mapped drive letter with its root directory, and advice
 * that depends on whether OS2_DRIVES sets the drives. The whole text goes out one line per
 * diagnostic call.
 */
#include "display/unanswered_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/diagnostics.h"
#include "base/environment.h"
#include "cp/drive_table.h"
#include "display/terminal_text.h"
#include "display/text_scene.h"

namespace os2::display {

namespace {

constexpr int kColumns = 100;

// Where the drives are on this machine, so that the figures in the dialog
// can be matched to directories.
std::string driveRoots()
{
    std::string text;
    const std::shared_ptr<const cp::DriveTable> table = cp::driveTable();
    for (int index = 0; index < cp::driveCount; ++index) {
        const cp::Drive *drive = table->find(index);
        // Only drives in the drive map are listed, by letter from A: upward.
        if (drive && drive->inDriveMap)
            text += std::string("  ") + static_cast<char>('A' + index) + ":  " + drive->root + "\n";
    }
    return text;
}

std::string advice()
{
    const std::string roomAdvice =
        environment::drives()
            ? "The drives are those that OS2_DRIVES names; bind one with more room there."
            : "Drive C: is the directory that TMPDIR names (/tmp when it is not set): for room "
              "for temporary files, set TMPDIR to a directory on a filesystem with more room.";
    return "To answer it, run the program in a terminal or where a window can be shown "
           "(DISPLAY or WAYLAND_DISPLAY), or give it an automation script (OS2_AUTOMATION). " +
           roomAdvice;
}

} // namespace

void explainUnansweredDialog(HWND dialog)
{
    std::string dialogSays;
    for (const TextWindow &window : textScene()) {
        // If the dialog is not among the visible top-level windows, dialogSays stays empty and
        // only the explanation is written.
        if (window.hwnd == dialog)
            dialogSays = terminal::contents(window, kColumns);
    }
    const std::string text =
        terminal::wrapped("A dialog waits for a choice, and nobody can make it: no window can be "
                          "shown, there is no terminal (standard error a terminal, and a "
                          "controlling terminal), and no automation script runs. The dialog says:",
                          kColumns) +
        dialogSays + "\nThe drives:\n" + driveRoots() + terminal::wrapped(advice(), kColumns);
    // A line at a time: the diagnostic handle takes lines of a bounded length.
    for (size_t start = 0; start < text.size();) {
        // find gives npos at the end, which min turns into the text's length, so a last line
        // without a line feed is still written.
        const size_t end = std::min(text.find('\n', start), text.size());
        diagnostic("%s", text.substr(start, end - start).c_str());
        start = end + 1;
    }
}

} // namespace os2::display
