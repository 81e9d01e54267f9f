/*
 * Runs the select-drive dialog modally through a wrapping dialog procedure that first hands each
 * message to fnwpSelectDrive and then records what the dialog shows: snapshots of the list and the
 * OK button, the title and explanation, and the screen rectangles and font measures of drawn rows.
 * runDriveDialog points the file-level activeProbe at a Probe holding the scene and the run being
 * filled. Every helper reads activeProbe, so they only work while runDriveDialog is on the stack.
 * The automation script lives exactly as long as the modal loop, so its steps act on the dialog
 * while it is up.
 */
#include "select_drive_probe.h"

#include "common/globals.h"
#include "drvsdlg/drive_dialog.h"
#include "drvsdlg/drive_list_items.h"
#include "failing_allocation.h"
#include "resource_ids.h"
#include "support/automation_script.h"

namespace tolvane::test {

// Tabs are printed as the two characters \t so that tab-separated columns of an entry stay
// readable on one line of a failure message.
void PrintTo(const ListEntry &entry, std::ostream *out)
{
    std::string shown;
    for (char c : entry.text)
        shown += c == '\t' ? std::string("\\t") : std::string(1, c);
    *out << "{\"" << shown << "\", icon " << entry.iconIndex << "}";
}

namespace {

// selectedBefore makes afterFirstSelect run once per dialog, however many LN_SELECT notifications
// follow.
struct Probe {
    const DriveDialogScene *scene;
    DriveDialogRun *run;
    bool selectedBefore = false;
};

// Non-null only inside runDriveDialog; the dialog procedure and helpers dereference it without a
// check.
Probe *activeProbe = nullptr;

std::string windowText(HWND hwnd)
{
    // The buffer starts empty, so a failed query still yields an empty string.
    char text[TEXTBUFSIZE] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

std::vector<ListEntry> listEntries(HWND list)
{
    std::vector<ListEntry> entries;
    // The count is read once; each entry's icon index is the item handle stored with that index.
    const LONG count = LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (LONG index = 0; index < count; ++index) {
        char text[TEXTBUFSIZE] = "";
        WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof text), MPFROMP(text));
        const LONG icon =
            LONGFROMMR(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMLONG(index), MPVOID));
        entries.push_back({text, icon});
    }
    return entries;
}

void noteMoment(HWND dialog, const std::string &after)
{
    // Called after fnwpSelectDrive has handled the message, so the snapshot shows the result of
    // that message.
    activeProbe->run->moments.push_back(
        {after, WinIsWindowEnabled(WinWindowFromID(dialog, DID_OK)) != FALSE,
         listEntries(WinWindowFromID(dialog, IDC_DRIVELIST))});
}

LONG widthIn(HPS hps, const std::string &text)
{
    // The query gives one start position per character plus the position past the last, hence size
    // + 1 points; the width is last minus first. For " " the two points are the start and end of
    // the blank.
    std::vector<POINTL> positions(text.size() + 1);
    GpiQueryCharStringPos(hps, 0, static_cast<LONG>(text.size()), text.c_str(), nullptr,
                          positions.data());
    return positions.back().x - positions.front().x;
}

void noteDrawnRow(const OWNERITEM &item)
{
    DriveDialogRun &run = *activeProbe->run;
    POINTL corners[2] = {{item.rclItem.xLeft, item.rclItem.yBottom},
                         {item.rclItem.xRight, item.rclItem.yTop}};
    // Row corners are converted from list-box coordinates to desktop coordinates; a row drawn
    // again overwrites its earlier rectangle.
    WinMapWindowPoints(item.hwnd, HWND_DESKTOP, corners, 2);
    run.rowsOnScreen[item.idItem] = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};

    FONTMETRICS metrics{};
    // Font measures are taken again on every recorded draw, so the last draw's values remain.
    GpiQueryFontMetrics(item.hps, sizeof metrics, &metrics);
    run.font.averageCharWidth = metrics.lAveCharWidth;
    run.font.textHeight = metrics.lMaxAscender + metrics.lMaxDescender;
    run.font.blankWidth = widthIn(item.hps, " ");
    const auto *icons = static_cast<PLISTBOXICONS>(WinQueryWindowPtr(item.hwnd, QWL_USER));
    // The icon record is read from the list window's QWL_USER word; without one, as when its
    // allocation fails, the column is 0.
    run.font.iconColumn = icons ? icons->cxIcon : 0;
    for (const std::string &text : activeProbe->scene->textsToMeasure)
        run.textWidths[text] = widthIn(item.hps, text);
}

MRESULT EXPENTRY probedSelectDrive(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_DRAWITEM) {
        const auto *item = static_cast<POWNERITEM>(PVOIDFROMMP(mp2));
        // Only draws whose selection state is unchanged are measured, so highlight-only redraws
        // are skipped.
        if (item->fsState == item->fsStateOld)
            noteDrawnRow(*item);
    }
    // Armed before forwarding WM_INITDLG so that the dialog's zero-filled LISTBOXICONS allocation
    // during initialisation is the one that fails.
    if (msg == WM_INITDLG && activeProbe->scene->iconRecordAllocationFails)
        failNextZeroFilledAllocation(sizeof(LISTBOXICONS));
    const MRESULT result = fnwpSelectDrive(hwnd, msg, mp1, mp2);

    switch (msg) {
    case WM_INITDLG:
        activeProbe->run->dialog = hwnd;
        noteMoment(hwnd, "initialised");
        activeProbe->run->explanation = windowText(WinWindowFromID(hwnd, IDC_EXPLANATION));
        activeProbe->run->title = windowText(WinWindowFromID(hwnd, FID_TITLEBAR));
        break;
    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == IDC_DRIVELIST && SHORT2FROMMP(mp1) == LN_SELECT) {
            noteMoment(hwnd, "selected");
            // selectedBefore is set after the hook, so the hook sees only the first selection.
            if (!activeProbe->selectedBefore && activeProbe->scene->afterFirstSelect)
                activeProbe->scene->afterFirstSelect();
            activeProbe->selectedBefore = true;
        }
        break;
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == IDC_UPDATELIST)
            noteMoment(hwnd, "updated");
        break;
    }
    return result;
}

} // namespace

DriveDialogRun runDriveDialog(const DriveDialogScene &scene)
{
    DriveDialogRun run;
    Probe probe{&scene, &run};
    activeProbe = &probe;
    // driveIndex points into the run, so a drive the dialog stores lands there; otherwise the
    // default of 99 remains.
    SELECTDRIVEPARAMS params = {scene.bytesNeeded, &run.driveIndex, hwndSubStr, hmod, title};
    {
        // The inner scope ends the script before activeProbe is cleared; completed() is read while
        // the script still exists.
        AutomationScript user(scene.steps);
        run.result = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, probedSelectDrive, hmod, IDD_SELECTDRIVE,
                               &params);
        run.scriptCompleted = user.completed();
    }
    activeProbe = nullptr;
    return run;
}

} // namespace tolvane::test
