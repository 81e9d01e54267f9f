/* How an entry of the drive list looks: icon, drive, aligned figure. */
#ifndef TOLVANE_DRIVE_LIST_ITEMS_H
#define TOLVANE_DRIVE_LIST_ITEMS_H

#include <os2.h>

#define DRIVE_ICON_COUNT 5

typedef struct _LISTBOXICONS {
    LONG cxIcon;
    LONG cyIcon;
    ULONG fsDraw;
    HPOINTER hptrIcons[DRIVE_ICON_COUNT];
} LISTBOXICONS, *PLISTBOXICONS;

extern char szMaxFree[30];

void CreateListboxIcons(HWND hwndList, HMODULE hmodRes);
LONG GetListItemHeight(HWND hwndList, HPS hps);
MRESULT MeasureListItem(HWND hwndList, LONG itemIndex);
BOOL DrawListItem(POWNERITEM pOwnerItem, BOOL fDraw);

#endif
