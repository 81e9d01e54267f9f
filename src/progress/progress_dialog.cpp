#include "progress/progress_dialog.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "common/globals.h"
#include "common/messages.h"
#include "resource_ids.h"

#define PERCENT_TEXT_SIZE 16
#define CONFIRM_TEXT_SIZE 80
#define FULL_PERCENT 100

typedef struct _PROGRESSDATA {
    RECTL rclShaft; /* slider-window coordinates */
    ULONG percentDone;
    HMTX hmtxCancel;
    PULONG pfCancel;
} PROGRESSDATA, *PPROGRESSDATA;

static char szPercentFormat[PERCENT_TEXT_SIZE];

/* The format comes from the string table and is handed to the formatted
   print: anything but one "%d" among plain characters and "%%" could read
   arguments that are not there, so such a format counts as missing. */
static BOOL IsPercentFormat(PCSZ format)
{
    int conversions = 0;
    for (PCSZ p = format; *p != '\0'; p++) {
        if (*p != '%')
            continue;
        p++;
        if (*p == 'd')
            conversions++;
        else if (*p != '%')
            return FALSE;
    }
    return conversions == 1;
}

static void LoadPercentFormat(HAB hab)
{
    LoadResourceString(hab, hmod, IDMSG_PERCENT_FORMAT, szPercentFormat, sizeof(szPercentFormat));
    if (!IsPercentFormat(szPercentFormat))
        szPercentFormat[0] = '\0';
}

static void InitProgressDialog(HWND hwnd, PCANCELCONTROL pControl)
{
    PPROGRESSDATA pData = (PPROGRESSDATA)calloc(1, sizeof(PROGRESSDATA));
    LoadPercentFormat(WinQueryAnchorBlock(hwnd));
    if (pData == NULL) {
        /* The dialog then shows the bar at 0% and cannot cancel; the
           extraction itself goes on. */
        Log("Unable to allocate the data of the progress dialog\n");
        return;
    }
    pData->hmtxCancel = pControl->hmtxCancel;
    pData->pfCancel = pControl->pfCancel;
    pData->percentDone = 0;
    WinSetWindowPtr(hwnd, QWP_USER, pData);

    /* The shaft fills the slider's whole height, so that the bar and its
       text have all the room. */
    HWND hwndSlider = WinWindowFromID(hwnd, IDC_PROGRESS_SLIDER);
    RECTL rclSlider;
    WinQueryWindowRect(hwndSlider, &rclSlider);
    WinSendMsg(hwndSlider, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SHAFTDIMENSIONS, 0),
               MPFROMLONG(rclSlider.yTop - rclSlider.yBottom));
    MRESULT dimensions =
        WinSendMsg(hwndSlider, SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SHAFTDIMENSIONS, 0), MPVOID);
    MRESULT position =
        WinSendMsg(hwndSlider, SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SHAFTPOSITION, 0), MPVOID);
    pData->rclShaft.xLeft = SHORT1FROMMR(position);
    pData->rclShaft.yBottom = SHORT2FROMMR(position);
    pData->rclShaft.xRight = pData->rclShaft.xLeft + SHORT1FROMMR(dimensions);
    pData->rclShaft.yTop = pData->rclShaft.yBottom + SHORT2FROMMR(dimensions);
}

static void UpdateProgress(HWND hwnd, PPROGRESSDATA pData, ULONG percent, PCSZ pszName)
{
    /* A percentage past the end would put the arm beyond the shaft. */
    if (percent > FULL_PERCENT)
        percent = FULL_PERCENT;
    pData->percentDone = percent;

    HWND hwndSlider = WinWindowFromID(hwnd, IDC_PROGRESS_SLIDER);
    WinInvalidateRect(hwndSlider, &pData->rclShaft, FALSE);
    ULONG shaftLength = (ULONG)(pData->rclShaft.xRight - pData->rclShaft.xLeft);
    WinSendMsg(hwndSlider, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE),
               MPFROMLONG(shaftLength * percent / FULL_PERCENT));
    WinSetDlgItemText(hwnd, IDC_PROGRESS_FILE, pszName != NULL ? pszName : "");
}

/* Asked while holding the cancel mutex, so that the extraction, which
   passes through it after every line, stands still until the answer. A
   mutex that cannot be had means there is no extraction left to cancel. */
static void ConfirmCancel(HWND hwnd, PPROGRESSDATA pData)
{
    if (DosRequestMutexSem(pData->hmtxCancel, SEM_INDEFINITE_WAIT) != NO_ERROR)
        return;

    char text[CONFIRM_TEXT_SIZE];
    LoadMessage(hwnd, IDMSG_CONFIRM_CANCEL, text, sizeof(text));

    if (WinMessageBox(HWND_DESKTOP, hwnd, text, title, 0,
                      MB_YESNO | MB_DEFBUTTON2 | MB_MOVEABLE | MB_NOICON) == MBID_YES)
        *pData->pfCancel = 1;
    DosReleaseMutexSem(pData->hmtxCancel);
}

LONG DrawPercentDone(POWNERITEM pOwnerItem, ULONG percent, LONG boxColor, LONG textColor)
{
    HPS hps = pOwnerItem->hps;
    POINTL lowerLeft = {pOwnerItem->rclItem.xLeft, pOwnerItem->rclItem.yBottom};
    POINTL upperRight = {pOwnerItem->rclItem.xRight, pOwnerItem->rclItem.yTop};

    GpiSetCurrentPosition(hps, &lowerLeft);
    GpiSetColor(hps, boxColor);
    GpiBox(hps, DRO_OUTLINEFILL, &upperRight, 0, 0);
    GpiSetColor(hps, textColor);
    GpiSetBackColor(hps, boxColor);

    if (szPercentFormat[0] == '\0')
        return GPI_OK;
    char text[PERCENT_TEXT_SIZE];
    snprintf(text, sizeof(text), szPercentFormat, (int)percent);
    LONG length = (LONG)strlen(text);

    RECTL rclWindow;
    FONTMETRICS metrics;
    POINTL textBox[TXTBOX_COUNT];
    WinQueryWindowRect(pOwnerItem->hwnd, &rclWindow);
    memset(&metrics, 0, sizeof(metrics));
    GpiQueryFontMetrics(hps, sizeof(metrics), &metrics);
    memset(textBox, 0, sizeof(textBox));
    GpiQueryTextBox(hps, length, text, TXTBOX_COUNT, textBox);

    /* Centred in the whole slider window, so that both parts draw the same
       text at the same place, each in its own colours. */
    LONG width = rclWindow.xRight - rclWindow.xLeft;
    LONG height = rclWindow.yTop - rclWindow.yBottom;
    POINTL origin;
    origin.x = (textBox[TXTBOX_BOTTOMLEFT].x + width - textBox[TXTBOX_BOTTOMRIGHT].x) / 2;
    origin.y = (height - metrics.lMaxBaselineExt) / 2 + metrics.lLowerCaseDescent;
    return GpiCharStringAt(hps, &origin, length, text);
}

static MRESULT DrawSliderPart(PPROGRESSDATA pData, POWNERITEM pOwnerItem)
{
    ULONG percent = pData != NULL ? pData->percentDone : 0;
    switch (pOwnerItem->idItem) {
    case SDA_RIBBONSTRIP:
        DrawPercentDone(pOwnerItem, percent, CLR_BLUE, CLR_WHITE);
        return (MRESULT)TRUE;
    case SDA_SLIDERSHAFT:
        DrawPercentDone(pOwnerItem, percent, CLR_WHITE, CLR_BLUE);
        return (MRESULT)TRUE;
    default:
        return (MRESULT)FALSE;
    }
}

MRESULT EXPENTRY fnwpProgressDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    PPROGRESSDATA pData = (PPROGRESSDATA)WinQueryWindowPtr(hwnd, QWP_USER);

    switch (msg) {
    case WM_INITDLG:
        WinSetWindowText(hwnd, title);
        if (mp2 != NULL)
            InitProgressDialog(hwnd, (PCANCELCONTROL)PVOIDFROMMP(mp2));
        return 0;

    case WM_DRAWITEM:
        if (SHORT1FROMMP(mp1) == IDC_PROGRESS_SLIDER)
            return DrawSliderPart(pData, (POWNERITEM)PVOIDFROMMP(mp2));
        return (MRESULT)FALSE;

    /* Cancel is the only command; any other is ignored, so that no stray
       command can end the dialog while the extraction still reports. */
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == DID_CANCEL && pData != NULL)
            ConfirmCancel(hwnd, pData);
        return 0;

    case WM_PROGRESS_UPDATE:
        if (pData != NULL)
            UpdateProgress(hwnd, pData, ULONGFROMMP(mp1), (PCSZ)PVOIDFROMMP(mp2));
        return 0;

    case WM_DESTROY:
        WinSetWindowPtr(hwnd, QWP_USER, NULL);
        free(pData);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
