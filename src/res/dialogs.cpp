/* The dialog templates: progress (101), removal notice (200) and drive
   selection (300). Positions and sizes are dialog units from the lower left
   of the parent; the first item of each template is its frame. */
#include "res/resources.h"

#include "resource_ids.h"

#define NO_FRAME_CONTROLS 0UL

/* The frame of both modeless dialogs stays hidden until the main window has
   centred it and shows it. */
#define MODELESS_FRAME_STYLE (WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER)
#define LEFT_TEXT_STYLE (WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT)

static const SLDCDATA progressSliderData = {
    sizeof(SLDCDATA), 2, 0, 0, 0, /* scale 1: two increments, automatic spacing; no scale 2 */
};

static const PRESPARAMRES progressSliderColors[] = {
    {PP_FOREGROUNDCOLOR, 0xFEFEFE},
    {PP_BACKGROUNDCOLOR, 0xFEFEFE},
    {PP_HILITEFOREGROUNDCOLOR, 0x0000FE},
    {PP_DISABLEDFOREGROUNDCOLOR, 0x0000FE},
};

static const DLGITEMRES progressItems[] = {
    {WC_FRAME, IDD_PROGRESS, "", MODELESS_FRAME_STYLE, 7, 57, 240, 63, FCF_TITLEBAR, NULL, NULL,
     0},
    {WC_STATIC, IDC_PROGRESS_CAPTION, "Extracting installation files...", LEFT_TEXT_STYLE, 8, 48,
     220, 8, 0, NULL, NULL, 0},
    {WC_BUTTON, DID_CANCEL, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 101, 5, 40, 14, 0,
     NULL, NULL, 0},
    {WC_STATIC, IDC_PROGRESS_FILE, "", LEFT_TEXT_STYLE, 8, 38, 218, 8, 0, NULL, NULL, 0},
    {WC_SLIDER, IDC_PROGRESS_SLIDER, "",
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | SLS_HORIZONTAL | SLS_HOMELEFT | SLS_OWNERDRAW |
         SLS_READONLY | SLS_RIBBONSTRIP,
     8, 22, 223, 13, 0, &progressSliderData, progressSliderColors,
     sizeof(progressSliderColors) / sizeof(progressSliderColors[0])},
};

static const DLGITEMRES removingItems[] = {
    {WC_FRAME, IDD_REMOVING, "", MODELESS_FRAME_STYLE, 58, 94, 144, 19, NO_FRAME_CONTROLS, NULL,
     NULL, 0},
    {WC_STATIC, IDC_REMOVING_TEXT, "Removing temporary files...",
     WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER, 9, 6, 127, 8, 0, NULL, NULL, 0},
};

/* The position (67, -39) is replaced by centring when the dialog starts. */
static const DLGITEMRES selectDriveItems[] = {
    {WC_FRAME, IDD_SELECTDRIVE, "", WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER, 67,
     -39, 226, 209, FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON, NULL, NULL, 0},
    {WC_LISTBOX, IDC_DRIVELIST, "",
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | LS_OWNERDRAW | LS_HORZSCROLL, 9, 23, 208, 77, 0, NULL,
     NULL, 0},
    {WC_BUTTON, DID_OK, "OK",
     WS_VISIBLE | WS_DISABLED | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT, 14, 5, 49, 14,
     0, NULL, NULL, 0},
    {WC_BUTTON, DID_CANCEL, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 74, 5, 49, 14, 0,
     NULL, NULL, 0},
    {WC_BUTTON, IDC_UPDATELIST, "Update List", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 148, 5, 63,
     14, 0, NULL, NULL, 0},
    {WC_STATIC, IDC_EXPLANATION, "",
     WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK, 10, 102, 206, 101, 0, NULL,
     NULL, 0},
};

#define ITEM_COUNT(items) (sizeof(items) / sizeof((items)[0]))

static const DLGTEMPLATERES progressDialog = {IDD_PROGRESS, progressItems,
                                              ITEM_COUNT(progressItems)};
static const DLGTEMPLATERES removingDialog = {IDD_REMOVING, removingItems,
                                              ITEM_COUNT(removingItems)};
static const DLGTEMPLATERES selectDriveDialog = {IDD_SELECTDRIVE, selectDriveItems,
                                                 ITEM_COUNT(selectDriveItems)};

const DLGTEMPLATERES *const tolvaneDialogs[] = {
    &progressDialog,
    &removingDialog,
    &selectDriveDialog,
};

const ULONG tolvaneDialogCount = ITEM_COUNT(tolvaneDialogs);
