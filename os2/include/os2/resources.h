/*
 * Resources of a module: the string table, dialog templates and pointers
 * (icons) that a program carries. A program registers them for its own
 * module once at start-up (Os2RegisterProgramResources, os2/extensions.h);
 * WinLoadString, WinLoadDlg, WinDlgBox and
 * WinLoadPointer then find them by module handle and id.
 */
#ifndef OS2_RESOURCES_H
#define OS2_RESOURCES_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _STRINGRES {
    ULONG id;
    PCSZ text;
} STRINGRES;

typedef struct _PRESPARAMRES {
    ULONG id;    /* PP_* */
    ULONG value; /* an RGB value 0xRRGGBB or a colour index */
} PRESPARAMRES;

/* One window of a dialog template; positions and sizes in dialog units,
   x and y from the lower left of the parent. The first item is the frame. */
typedef struct _DLGITEMRES {
    PCSZ pszClass; /* WC_* or a registered class name */
    ULONG id;
    PCSZ pszText;
    ULONG flStyle;
    SHORT x, y, cx, cy;
    ULONG flCreateFlags; /* frame only: FCF_* */
    const void *pCtlData;
    const PRESPARAMRES *pPresParams;
    ULONG cPresParams;
} DLGITEMRES;

typedef struct _DLGTEMPLATERES {
    ULONG id;
    const DLGITEMRES *pItems;
    ULONG cItems;
} DLGTEMPLATERES;

/* One image of a pointer: cx * cy pixels 0xAARRGGBB, top row first. */
typedef struct _POINTERIMAGERES {
    ULONG cx, cy;
    const ULONG *pixels;
} POINTERIMAGERES;

/* A pointer in several sizes; drawing picks the size that fits best. */
typedef struct _POINTERRES {
    ULONG id;
    const POINTERIMAGERES *pImages;
    ULONG cImages;
} POINTERRES;

typedef struct _MODULERESOURCES {
    const STRINGRES *pStrings;
    ULONG cStrings;
    const DLGTEMPLATERES *const *ppDialogs;
    ULONG cDialogs;
    const POINTERRES *pPointers;
    ULONG cPointers;
    /* The module's name, as a NAME statement gives it: what the desktop
       calls the program's windows (their class). NULL: not given. */
    PCSZ pszModuleName;
    /* The pointer among pPointers that stands for the program on the
       desktop; 0: none. */
    ULONG idIcon;
} MODULERESOURCES;

#ifdef __cplusplus
}
#endif

#endif
