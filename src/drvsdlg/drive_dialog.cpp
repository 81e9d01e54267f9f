/*
 * Runs the drive selection dialog, which lists each drive with its free space and returns the
 * chosen drive's index. WM_INITDLG stores the caller's SELECTDRIVEPARAMS in the dialog's window
 * word, sets the title and task-list entry, writes the explanation, attaches an icon record to the
 * list box's window word and fills the list. UpdateDrivesList works in two passes: the first
 * queries every drive in the map and formats the largest free figure into szMaxFree, and the
 * second builds each entry from a template and stores an icon index as the entry's handle. Every
 * text built here passes through the two file-level buffers. OK reads the drive letter back from
 * the selected entry's text, and WM_DESTROY frees the icon record.
 */
#include "drvsdlg/drive_dialog.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "common/center_window.h"
#include "common/globals.h"
#include "common/messages.h"
#include "drvsdlg/drive_list_items.h"
#include "drvsdlg/format_number.h"
#include "drvsdlg/task_list_title.h"
#include "drvutils/drive_queries.h"
#include "resource_ids.h"

#define DRIVE_TEXT_SIZE 3       /* "C:" */
#define FIRST_DISKETTE_DRIVES 2 /* A: and B: */
// Free space is shown in units of 1024 bytes, so 5,242,880 bytes are shown as 5120 KB.
#define BYTES_PER_KB 1024.0

// These are indexes into the record's icon table, in the same order as its icon ids; ICON_NONE is
// stored as the handle of an entry that gets no icon, and the drawing code skips it.
#define ICON_FIXED 0
#define ICON_DISKETTE 1
#define ICON_CD 2
#define ICON_NETWORK 3
#define ICON_REMOVABLE 4
#define ICON_NONE (-1)

// LoadTemplate fills templateBuffer, and SubstituteMessage writes resultBuffer, which InsertEntry
// and SetExplanation then use.
static char templateBuffer[TEXTBUFSIZE];
static char resultBuffer[TEXTBUFSIZE];

// Each DRIVESTATE holds one drive's results from the first pass; rc decides in the second pass
// whether the drive gets a free-space entry, a Not Ready entry or none.
typedef struct _DRIVESTATE {
    BOOL fPresent;
    APIRET rc;
    double freeBytes;
    ULONG type;
    char driverName[DRIVER_NAME_SIZE];
} DRIVESTATE;

// When the resource string is missing, the built-in template is used instead, so an entry always
// has text.
static void LoadTemplate(HAB hab, HMODULE hmodRes, ULONG id, PCSZ builtIn)
{
    if (LoadResourceString(hab, hmodRes, id, templateBuffer, sizeof(templateBuffer)) == 0)
        strcpy(templateBuffer, builtIn);
}

// The order of the tests decides the icon: a remote drive shows the network icon whatever its
// driver is called, and a removable A: or B: shows a diskette while any later removable drive
// shows the removable icon.
static LONG IconIndexOf(LONG driveIndex, const DRIVESTATE *pDrive)
{
    if (pDrive->type == FSAT_REMOTEDRV)
        return ICON_NETWORK;
    if (strcmp(pDrive->driverName, "CDFS") == 0)
        return ICON_CD;
    if (QueryDriveRemoveable(driveIndex))
        return driveIndex < FIRST_DISKETTE_DRIVES ? ICON_DISKETTE : ICON_REMOVABLE;
    return ICON_FIXED;
}

// Adds resultBuffer as the new last entry and stores the icon index as its item handle, where
// DrawIcon reads it back.
static void InsertEntry(HWND hwndList, LONG iconIndex)
{
    LONG index =
        LONGFROMMR(WinSendMsg(hwndList, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(resultBuffer)));
    /* The handle goes to the entry just made, never to a neighbour when the
       list could not take the entry. */
    if (index >= 0)
        WinSendMsg(hwndList, LM_SETITEMHANDLE, MPFROMLONG(index), MPFROMLONG(iconIndex));
}

// The first pass must finish before any entry is made, because szMaxFree sets where every entry's
// figure ends.
void UpdateDrivesList(HWND hwndList, HWND hwndSubst, HMODULE hmodRes)
{
    DRIVESTATE drives[DRIVE_COUNT];
    HAB hab = WinQueryAnchorBlock(hwndList);
    double maxFree = 0.0;
    ULONG currentDisk = 0;
    ULONG driveMap = 0;

    memset(drives, 0, sizeof(drives));
    // Bit n of driveMap is set when drive n exists, counting A: as 0; for example, 0x0C means only
    // C: and D:.
    DosQueryCurrentDisk(&currentDisk, &driveMap);
    WinSendMsg(hwndList, LM_DELETEALL, MPVOID, MPVOID);

    for (LONG index = 0; index < DRIVE_COUNT; index++) {
        DRIVESTATE *pDrive = &drives[index];
        pDrive->fPresent = (driveMap & (1UL << index)) != 0;
        if (!pDrive->fPresent)
            continue;
        // A failed type query leaves its rc and skips the free-space query; only drives whose rc
        // is NO_ERROR count toward maxFree.
        pDrive->rc = QueryDriveType(index, &pDrive->type, pDrive->driverName, DRIVER_NAME_SIZE);
        if (pDrive->rc == NO_ERROR)
            pDrive->rc = QueryDriveFreeSpace(index, &pDrive->freeBytes);
        if (pDrive->rc == NO_ERROR && pDrive->freeBytes > maxFree)
            maxFree = pDrive->freeBytes;
    }
    // This is rounded down just as each entry's figure is, so szMaxFree matches the widest figure
    // that will be listed.
    FormatNumString(floor(maxFree / BYTES_PER_KB), szMaxFree, sizeof(szMaxFree), 0);

    char driveText[DRIVE_TEXT_SIZE];
    char figure[NUMBUFSIZE];
    figure[0] = '\0';
    // In the template, %0 is the drive, %1 the figure and %2 the driver's name; inserts[2] is
    // pointed at each drive's name in turn.
    PSZ inserts[3] = {driveText, figure, NULL};

    for (LONG index = 0; index < DRIVE_COUNT; index++) {
        DRIVESTATE *pDrive = &drives[index];
        driveText[0] = (char)('A' + index);
        driveText[1] = ':';
        driveText[2] = '\0';
        inserts[2] = pDrive->driverName;

        WinEnableWindowUpdate(hwndList, FALSE);
        // A drive that is absent, or that failed with any code other than ERROR_NOT_READY, gets no
        // entry at all.
        if (pDrive->fPresent && pDrive->rc == NO_ERROR) {
            FormatNumString(floor(pDrive->freeBytes / BYTES_PER_KB), figure, sizeof(figure), 0);
            LoadTemplate(hab, hmodRes, IDMSG_DRIVE_FREE, "%0\t%1 KB free  (%2)");
            SubstituteMessage(hwndSubst, templateBuffer, inserts, resultBuffer,
                              sizeof(resultBuffer));
            InsertEntry(hwndList, IconIndexOf(index, pDrive));
        } else if (pDrive->fPresent && pDrive->rc == ERROR_NOT_READY) {
            LoadTemplate(hab, hmodRes, IDMSG_DRIVE_NOT_READY, "%0\tNot Ready");
            SubstituteMessage(hwndSubst, templateBuffer, inserts, resultBuffer,
                              sizeof(resultBuffer));
            // A not-ready A: or B: still shows the diskette icon; any other not-ready drive is
            // shown without one.
            InsertEntry(hwndList, index < FIRST_DISKETTE_DRIVES ? ICON_DISKETTE : ICON_NONE);
        }
        WinEnableWindowUpdate(hwndList, TRUE);
    }
}

/* The need is shown rounded to the nearest kilobyte by the figure's
   formatting; only free space, which must never be overstated, is rounded
   down. */
static void SetExplanation(HWND hwnd, HAB hab, PSELECTDRIVEPARAMS pParams)
{
    // These texts are appended in this order after the sentence stating the need, each starting
    // where the previous text ends.
    static const ULONG appendedMessages[] = {
        IDMSG_SPACE_ADDITIONAL,
        IDMSG_SELECT_DRIVE,
        IDMSG_TEMP_EXPLAINED,
        IDMSG_EXPLANATION_END,
    };
    char figure[NUMBUFSIZE];
    PSZ inserts[1] = {figure};

    FormatNumString(pParams->bytesNeeded / BYTES_PER_KB, figure, sizeof(figure), 0);
    LoadResourceString(hab, pParams->hmodRes, IDMSG_SPACE_NEEDED, templateBuffer,
                       sizeof(templateBuffer));
    // length marks where the next text goes; each load adds its own length, or 0 when the text is
    // missing, and the room passed shrinks by what has already been written.
    LONG length = SubstituteMessage(pParams->hwndSubst, templateBuffer, inserts, resultBuffer,
                                    sizeof(resultBuffer));
    for (size_t i = 0; i < sizeof(appendedMessages) / sizeof(appendedMessages[0]); i++)
        length += LoadResourceString(hab, pParams->hmodRes, appendedMessages[i],
                                     resultBuffer + length, (LONG)sizeof(resultBuffer) - length);
    WinSetDlgItemText(hwnd, IDC_EXPLANATION, resultBuffer);
}

// Puts the dialog into the task list as visible and jumpable, under its title-bar title cut to fit
// szSwtitle.
static void AddTaskListEntry(HWND hwnd, PCSZ pszTitle)
{
    SWCNTRL entry;
    memset(&entry, 0, sizeof(entry));
    entry.hwnd = hwnd;
    WinQueryWindowProcess(hwnd, &entry.idProcess, NULL);
    entry.uchVisibility = SWL_VISIBLE;
    entry.fbJump = SWL_JUMPABLE;
    CopyTaskListTitle(entry.szSwtitle, sizeof(entry.szSwtitle), pszTitle);
    WinAddSwitchEntry(&entry);
}

static void InitDialog(HWND hwnd, PSELECTDRIVEPARAMS pParams)
{
    // The params pointer is stored first, because ConfirmDrive and the refresh command read it
    // back from QWL_USER.
    WinSetWindowPtr(hwnd, QWL_USER, pParams);
    HAB hab = WinQueryAnchorBlock(hwnd);
    CenterWindow(hwnd);
    WinSetWindowText(WinWindowFromID(hwnd, FID_TITLEBAR), pParams->pszTitle);
    AddTaskListEntry(hwnd, pParams->pszTitle);
    SetExplanation(hwnd, hab, pParams);

    /* Without its record the list still works: entries without icons,
       texts from the left edge. */
    HWND hwndList = WinWindowFromID(hwnd, IDC_DRIVELIST);
    PLISTBOXICONS pIcons = (PLISTBOXICONS)calloc(1, sizeof(LISTBOXICONS));
    if (pIcons == NULL)
        Log("Unable to allocate the icons of the drive list\n");
    // The record, or NULL, is stored before CreateListboxIcons runs, because that function finds
    // the record in the window word; every reader checks for NULL.
    WinSetWindowPtr(hwndList, QWL_USER, pIcons);
    CreateListboxIcons(hwndList, pParams->hmodRes);
    UpdateDrivesList(hwndList, pParams->hwndSubst, pParams->hmodRes);
    WinShowWindow(hwnd, TRUE);
}

// An entry whose text starts with a letter and a colon gives that letter's index, so "D:" gives 3;
// when nothing is selected, or the text is anything else, the dialog ends with DID_CANCEL.
static void ConfirmDrive(HWND hwnd)
{
    PSELECTDRIVEPARAMS pParams = (PSELECTDRIVEPARAMS)WinQueryWindowPtr(hwnd, QWL_USER);
    char text[NUMBUFSIZE];
    memset(text, 0, sizeof(text));

    LONG selected = LONGFROMMR(
        WinSendDlgItemMsg(hwnd, IDC_DRIVELIST, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), MPVOID));
    if (selected >= 0)
        WinSendDlgItemMsg(hwnd, IDC_DRIVELIST, LM_QUERYITEMTEXT,
                          MPFROM2SHORT(selected, sizeof(text)), MPFROMP(text));
    // Terminates the text even when it filled the buffer or no entry was read.
    text[sizeof(text) - 1] = '\0';

    if (text[0] >= 'A' && text[0] <= 'Z' && text[1] == ':') {
        *pParams->pDriveIndex = (ULONG)(text[0] - 'A');
        WinDismissDlg(hwnd, DID_OK);
    } else {
        WinDismissDlg(hwnd, DID_CANCEL);
    }
}

static void DestroyListboxIcons(HWND hwndList)
{
    PLISTBOXICONS pIcons = (PLISTBOXICONS)WinQueryWindowPtr(hwndList, QWL_USER);
    // The window word is cleared before the icons are destroyed, so a drawing message arriving
    // later finds no record and draws without icons.
    WinSetWindowPtr(hwndList, QWL_USER, NULL);
    if (pIcons == NULL)
        return;
    for (int index = 0; index < DRIVE_ICON_COUNT; index++)
        WinDestroyPointer(pIcons->hptrIcons[index]);
    free(pIcons);
}

MRESULT EXPENTRY fnwpSelectDrive(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        InitDialog(hwnd, (PSELECTDRIVEPARAMS)PVOIDFROMMP(mp2));
        return (MRESULT)FALSE;

    // The list box is owner-drawn: an entry's height and width come from laying it out without
    // drawing.
    case WM_MEASUREITEM:
        return MeasureListItem(WinWindowFromID(hwnd, IDC_DRIVELIST), SHORT1FROMMP(mp2));

    case WM_DRAWITEM:
        DrawListItem((POWNERITEM)PVOIDFROMMP(mp2), TRUE);
        return (MRESULT)TRUE;

    case WM_CONTROL:
        // OK becomes enabled only once an entry is selected.
        if (SHORT1FROMMP(mp1) == IDC_DRIVELIST && SHORT2FROMMP(mp1) == LN_SELECT) {
            WinEnableWindow(WinWindowFromID(hwnd, DID_OK), TRUE);
            return 0;
        }
        // Pressing Enter or double-clicking an entry acts as OK.
        if (SHORT1FROMMP(mp1) == IDC_DRIVELIST && SHORT2FROMMP(mp1) == LN_ENTER)
            WinSendMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_OK), MPVOID);
        break;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case IDC_UPDATELIST: {
            PSELECTDRIVEPARAMS pParams = (PSELECTDRIVEPARAMS)WinQueryWindowPtr(hwnd, QWL_USER);
            // A refresh rebuilds the list without a selection, so OK is disabled until a new entry
            // is selected.
            WinEnableWindow(WinWindowFromID(hwnd, DID_OK), FALSE);
            UpdateDrivesList(WinWindowFromID(hwnd, IDC_DRIVELIST), pParams->hwndSubst,
                             pParams->hmodRes);
            return 0;
        }
        case DID_OK:
            ConfirmDrive(hwnd);
            return 0;
        case DID_CANCEL:
            WinDismissDlg(hwnd, DID_CANCEL);
            return 0;
        }
        break;

    case WM_DESTROY:
        // Destroys the icons and frees the record that InitDialog allocated.
        DestroyListboxIcons(WinWindowFromID(hwnd, IDC_DRIVELIST));
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
