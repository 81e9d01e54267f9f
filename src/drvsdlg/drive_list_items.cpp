#include "drvsdlg/drive_list_items.h"

#include <string.h>

#include "resource_ids.h"

#define ITEM_TEXT_SIZE 100
#define FIRST_PART_LENGTH 2 /* "C:" */

char szMaxFree[30];

static const USHORT driveIconIds[DRIVE_ICON_COUNT] = {
    IDI_DRIVE_FIXED, IDI_DRIVE_DISKETTE, IDI_DRIVE_CD, IDI_DRIVE_NETWORK, IDI_DRIVE_REMOVABLE,
};

static PLISTBOXICONS QueryListboxIcons(HWND hwndList)
{
    return (PLISTBOXICONS)WinQueryWindowPtr(hwndList, QWL_USER);
}

void CreateListboxIcons(HWND hwndList, HMODULE hmodRes)
{
    PLISTBOXICONS pIcons = QueryListboxIcons(hwndList);

    /* Without a record the list still gets the height of its font. */
    if (pIcons != NULL) {
        for (int index = 0; index < DRIVE_ICON_COUNT; index++)
            pIcons->hptrIcons[index] = WinLoadPointer(HWND_DESKTOP, hmodRes, driveIconIds[index]);
        pIcons->cxIcon = WinQuerySysValue(HWND_DESKTOP, SV_CXICON) / 2;
        pIcons->cyIcon = WinQuerySysValue(HWND_DESKTOP, SV_CYICON) / 2;
        pIcons->fsDraw = DP_MINI;
    }

    HPS hps = WinGetPS(hwndList);
    LONG height = GetListItemHeight(hwndList, hps);
    WinReleasePS(hps);
    WinSendMsg(hwndList, LM_SETITEMHEIGHT, MPFROMLONG(height), MPVOID);
}

LONG GetListItemHeight(HWND hwndList, HPS hps)
{
    FONTMETRICS metrics;
    memset(&metrics, 0, sizeof(metrics));
    GpiQueryFontMetrics(hps, sizeof(metrics), &metrics);
    LONG textHeight = metrics.lMaxAscender + metrics.lMaxDescender;

    /* One pixel above and one below a centred icon. */
    PLISTBOXICONS pIcons = QueryListboxIcons(hwndList);
    if (pIcons != NULL && pIcons->cyIcon + 2 > textHeight)
        return pIcons->cyIcon + 2;
    return textHeight;
}

MRESULT MeasureListItem(HWND hwndList, LONG itemIndex)
{
    OWNERITEM item;
    memset(&item, 0, sizeof(item));
    item.hwnd = hwndList;
    item.hps = WinGetPS(hwndList);
    item.idItem = itemIndex;

    LONG height = GetListItemHeight(hwndList, item.hps);
    DrawListItem(&item, FALSE);
    POINTL end = {0, 0};
    GpiQueryCurrentPosition(item.hps, &end);
    WinReleasePS(item.hps);
    return MRFROM2SHORT(height, end.x);
}

static LONG TextWidth(HPS hps, PCCH text, LONG length)
{
    POINTL positions[ITEM_TEXT_SIZE + 1];
    if (length <= 0)
        return 0;
    if (length > ITEM_TEXT_SIZE)
        length = ITEM_TEXT_SIZE;
    memset(positions, 0, sizeof(positions));
    GpiQueryCharStringPos(hps, 0, length, text, NULL, positions);
    return positions[length].x - positions[0].x;
}

static BOOL IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

static BOOL IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

/* Printable 7-bit characters other than letters, digits and space, so that
   comma, full stop and apostrophe separators belong to the figure. */
static BOOL IsPunctuation(char c)
{
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

static void DrawString(HPS hps, LONG x, LONG y, PCCH text, LONG length)
{
    POINTL origin = {x, y};
    if (length > 0)
        GpiCharStringAt(hps, &origin, length, text);
}

static void MoveTo(HPS hps, LONG x, LONG y)
{
    POINTL position = {x, y};
    GpiSetCurrentPosition(hps, &position);
}

/* Clips the presentation space to the item's row across the whole list and
   erases it, so that the icon is drawn on a clean row. Returns the row
   region (none when it cannot be made); *phrgnOld receives the clip region
   that was in force. */
static HRGN ClipToRow(POWNERITEM pItem, PHRGN phrgnOld)
{
    RECTL rclRow;
    WinQueryWindowRect(pItem->hwnd, &rclRow);
    rclRow.yBottom = pItem->rclItem.yBottom;
    rclRow.yTop = pItem->rclItem.yTop;

    HRGN hrgnRow = GpiCreateRegion(pItem->hps, 1, &rclRow);
    *phrgnOld = NULLHANDLE;
    /* Erasing without the row's clip would wipe the whole list. */
    if (hrgnRow == NULLHANDLE)
        return NULLHANDLE;
    GpiSetClipRegion(pItem->hps, NULLHANDLE, phrgnOld);
    if (*phrgnOld != NULLHANDLE)
        GpiCombineRegion(pItem->hps, hrgnRow, hrgnRow, *phrgnOld, CRGN_AND);
    GpiSetClipRegion(pItem->hps, hrgnRow, NULL);
    GpiErase(pItem->hps);
    return hrgnRow;
}

static void DrawIcon(POWNERITEM pItem, PLISTBOXICONS pIcons, LONG itemHeight, PHRGN phrgnRow,
                     PHRGN phrgnOld)
{
    LONG iconIndex =
        LONGFROMMR(WinSendMsg(pItem->hwnd, LM_QUERYITEMHANDLE, MPFROMLONG(pItem->idItem), MPVOID));
    if (iconIndex == -1)
        return;

    *phrgnRow = ClipToRow(pItem, phrgnOld);
    /* An index from outside the table names no icon, but the row is
       erased like that of any entry with an icon. */
    if (iconIndex >= 0 && iconIndex < DRIVE_ICON_COUNT)
        WinDrawPointer(pItem->hps, pItem->rclItem.xLeft,
                       pItem->rclItem.yBottom + (itemHeight - pIcons->cyIcon) / 2,
                       pIcons->hptrIcons[iconIndex], pIcons->fsDraw);
}

/* Lays out "X:", TAB, figure or status: the figures of all entries end at
   the same x, a status text starts two average character widths before
   that edge. Returns the x at which the rest of the text ends. */
static LONG LayOutTwoColumns(HPS hps, BOOL fDraw, LONG x0, LONG y, PCCH text, PCCH rest,
                             const FONTMETRICS *pMetrics)
{
    if (fDraw)
        DrawString(hps, x0, y, text, FIRST_PART_LENGTH);

    while (IsBlank(*rest))
        rest++;
    LONG restLength = (LONG)strlen(rest);
    LONG maxFreeWidth = TextWidth(hps, szMaxFree, (LONG)strlen(szMaxFree));
    LONG averageWidth = pMetrics->lAveCharWidth;
    LONG x;

    if (IsDigit(rest[0])) {
        LONG figureLength = 0;
        while (IsDigit(rest[figureLength]) || IsPunctuation(rest[figureLength]))
            figureLength++;
        x = x0 + 4 * averageWidth + maxFreeWidth - TextWidth(hps, rest, figureLength);
    } else {
        x = x0 + 2 * averageWidth + maxFreeWidth;
    }

    if (fDraw)
        DrawString(hps, x, y, rest, restLength);
    return x + TextWidth(hps, rest, restLength);
}

BOOL DrawListItem(POWNERITEM pItem, BOOL fDraw)
{
    /* Selection emphasis is left to the list box. */
    if (pItem->fsState != pItem->fsStateOld)
        return fDraw;

    HPS hps = pItem->hps;
    PLISTBOXICONS pIcons = QueryListboxIcons(pItem->hwnd);
    LONG itemHeight = GetListItemHeight(pItem->hwnd, hps);
    FONTMETRICS metrics;
    memset(&metrics, 0, sizeof(metrics));
    GpiQueryFontMetrics(hps, sizeof(metrics), &metrics);
    LONG blankWidth = TextWidth(hps, " ", 1);

    HRGN hrgnRow = NULLHANDLE;
    HRGN hrgnOld = NULLHANDLE;
    if (fDraw && pIcons != NULL)
        DrawIcon(pItem, pIcons, itemHeight, &hrgnRow, &hrgnOld);

    /* The icon column stays free also for entries without an icon. */
    LONG x0 = pItem->rclItem.xLeft + (pIcons != NULL ? pIcons->cxIcon + blankWidth : 0);
    LONG y = pItem->rclItem.yBottom + metrics.lMaxDescender +
             (itemHeight - metrics.lMaxAscender - metrics.lMaxDescender) / 2;

    char text[ITEM_TEXT_SIZE];
    memset(text, 0, sizeof(text));
    LONG length = LONGFROMMR(WinSendMsg(pItem->hwnd, LM_QUERYITEMTEXT,
                                        MPFROM2SHORT(pItem->idItem, sizeof(text)), MPFROMP(text)));
    /* An entry whose text cannot be had is laid out as an empty one. */
    if (length < 0)
        length = 0;
    if (length >= (LONG)sizeof(text))
        length = (LONG)sizeof(text) - 1;
    text[length] = '\0';

    PCCH tab = strchr(text, '\t');
    LONG endX;
    if (tab != NULL && tab - text == FIRST_PART_LENGTH && text[1] == ':' && tab[1] != '\0') {
        endX = LayOutTwoColumns(hps, fDraw, x0, y, text, tab + 1, &metrics);
    } else {
        if (fDraw)
            DrawString(hps, x0, y, text, length);
        endX = x0 + TextWidth(hps, text, length);
    }
    if (!fDraw)
        MoveTo(hps, endX, y);

    if (hrgnRow != NULLHANDLE) {
        GpiSetClipRegion(hps, hrgnOld, NULL);
        GpiDestroyRegion(hps, hrgnRow);
    }
    return fDraw;
}
