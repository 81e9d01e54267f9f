// Dialog 300 run modally on the test's thread with fnwpSelectDrive, seen
// through a dialog procedure that hands every message on unchanged and
// afterwards notes what a user would see: the entries of the list with
// their icon indexes, whether OK can be pressed, the explanation and the
// title, and where each entry was drawn on the screen.
#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <os2.h>

namespace tolvane::test {

struct ListEntry {
    std::string text;
    LONG iconIndex;

    bool operator==(const ListEntry &other) const
    {
        return text == other.text && iconIndex == other.iconIndex;
    }
};

void PrintTo(const ListEntry &entry, std::ostream *out);

// The dialog as it stood after WM_INITDLG ("initialised"), after each
// LN_SELECT ("selected") and after "Update List" ("updated").
struct DialogMoment {
    std::string after;
    bool okEnabled;
    std::vector<ListEntry> entries;
};

// Measured in the space the entries are drawn in.
struct ListFont {
    LONG averageCharWidth = 0;
    LONG blankWidth = 0;
    LONG iconColumn = 0; // the icon width the record holds, 0 without a record
    LONG textHeight = 0; // maximum ascender and descender
};

struct DriveDialogScene {
    double bytesNeeded = 0;
    std::vector<std::string> steps; // the user's part, as automation steps
    std::vector<std::string> textsToMeasure;
    // Runs on the dialog's thread after the first LN_SELECT has been handled.
    std::function<void()> afterFirstSelect;
    // The list's icon record cannot be allocated at initialisation.
    bool iconRecordAllocationFails = false;
};

struct DriveDialogRun {
    HWND dialog = 0;
    ULONG result = 0;
    ULONG driveIndex = 99; // untouched unless the dialog stores a drive
    std::vector<DialogMoment> moments;
    std::string explanation;
    std::string title;
    std::map<LONG, RECTL> rowsOnScreen; // item index to its row, screen coordinates
    ListFont font;
    std::map<std::string, LONG> textWidths; // of textsToMeasure, in the list's font
    bool scriptCompleted = false;
};

// Shows the dialog with the module, substitution window and title of the
// running test (SubstitutionWindow) while the steps act as the user.
DriveDialogRun runDriveDialog(const DriveDialogScene &scene);

} // namespace tolvane::test
