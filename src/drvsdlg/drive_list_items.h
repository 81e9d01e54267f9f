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

/* Loads the drive icons of hmodRes into the list box's window word and sets
   its item height to fit them; the dialog destroys them with the list. */
void CreateListboxIcons(HWND hwndList, HMODULE hmodRes);

/* The height of one entry: the text's, or an icon's and a pixel above and
   below, whichever is more. */
LONG GetListItemHeight(HWND hwndList, HPS hps);

/* The answer to WM_MEASUREITEM for entry itemIndex: its height and width. */
MRESULT MeasureListItem(HWND hwndList, LONG itemIndex);

/* Lays out an entry (icon, drive, figure aligned with the others) and
   draws it when fDraw is TRUE; returns TRUE when the entry was drawn, so
   that the list box draws nothing over it. */
BOOL DrawListItem(POWNERITEM pOwnerItem, BOOL fDraw);

#endif
