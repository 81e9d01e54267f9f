/*
 * Presentation Manager: windows, message queues, dialogs, controls, message
 * boxes, string resources, pointers and the task list.
 */
#ifndef OS2_WIN_H
#define OS2_WIN_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef MRESULT(EXPENTRY *PFNWP)(HWND, ULONG, MPARAM, MPARAM);

#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

/* Messages. */
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_SETWINDOWPARAMS 0x000B
#define WM_ACTIVATE 0x000D
#define WM_SETFOCUS 0x000F
#define WM_COMMAND 0x0020
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_CONTROL 0x0030
#define WM_DRAWITEM 0x0036
#define WM_MEASUREITEM 0x0037
#define WM_INITDLG 0x003B
#define WM_SUBSTITUTESTRING 0x003C
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_CHAR 0x007A
#define WM_USER 0x1000

/* WM_CHAR: flags in the low word of mp1, virtual key in the high word of mp2. */
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SHIFT 0x0008
#define KC_KEYUP 0x0040
#define VK_TAB 0x06
#define VK_ENTER 0x09
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_UP 0x16
#define VK_DOWN 0x18
#define VK_NEWLINE 0x08

typedef struct _QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
    ULONG reserved;
} QMSG, *PQMSG;

/* WM_SETWINDOWPARAMS: WinSetWindowText stores the text, then sends this
   with WPM_TEXT so that the window can show the new text. */
#define WPM_TEXT 0x0001
#define WPM_CCHTEXT 0x0008
typedef struct _WNDPARAMS {
    ULONG fsStatus;
    ULONG cchText;
    PSZ pszText;
    ULONG cbPresParams;
    PVOID pPresParams;
    ULONG cbCtlData;
    PVOID pCtlData;
} WNDPARAMS, *PWNDPARAMS;

/* Window styles. */
#define WS_VISIBLE 0x80000000UL
#define WS_DISABLED 0x40000000UL
#define WS_CLIPCHILDREN 0x20000000UL
#define WS_CLIPSIBLINGS 0x10000000UL
#define WS_PARENTCLIP 0x08000000UL
#define WS_SAVEBITS 0x04000000UL
#define WS_SYNCPAINT 0x02000000UL
#define WS_GROUP 0x00010000UL
#define WS_TABSTOP 0x00020000UL

/* Frames. */
#define FS_DLGBORDER 0x00000080UL
#define FCF_TITLEBAR 0x00000001UL
#define FCF_SYSMENU 0x00000002UL
#define FCF_MENU 0x00000004UL
#define FCF_MINBUTTON 0x00000010UL
#define FCF_MAXBUTTON 0x00000020UL
#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_CLIENT 0x8008

/* Control data of WC_FRAME: the frame creates the frame controls named by
   flCreateFlags when it is created. */
typedef struct _FRAMECDATA {
    USHORT cb;
    ULONG flCreateFlags;
    USHORT hmodResources;
    USHORT idResources;
} FRAMECDATA, *PFRAMECDATA;

/* Title bars: mp1 TRUE draws the active look. */
#define TBM_SETHILITE 0x01E3
#define TBM_QUERYHILITE 0x01E4

/* Static text. */
#define SS_TEXT 0x0001UL
#define DT_LEFT 0x0000UL
#define DT_TOP 0x0000UL
#define DT_CENTER 0x0100UL
#define DT_RIGHT 0x0200UL
#define DT_VCENTER 0x0400UL
#define DT_BOTTOM 0x0800UL
#define DT_WORDBREAK 0x4000UL

/* Push buttons. */
#define BS_PUSHBUTTON 0x0000UL
#define BS_DEFAULT 0x0400UL
#define BN_CLICKED 1
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_OTHER 0

/* List boxes. */
#define LS_MULTIPLESEL 0x0001UL
#define LS_OWNERDRAW 0x0002UL
#define LS_NOADJUSTPOS 0x0004UL
#define LS_HORZSCROLL 0x0008UL

#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161
#define LM_SETTOPINDEX 0x0162
#define LM_DELETEITEM 0x0163
#define LM_SELECTITEM 0x0164
#define LM_QUERYSELECTION 0x0165
#define LM_SETITEMTEXT 0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168
#define LM_SETITEMHANDLE 0x0169
#define LM_QUERYITEMHANDLE 0x016A
#define LM_SEARCHSTRING 0x016B
#define LM_SETITEMHEIGHT 0x016C
#define LM_QUERYTOPINDEX 0x016D
#define LM_DELETEALL 0x016E

#define LIT_MEMERROR (-2)
#define LIT_ERROR (-3)
#define LIT_NONE (-1)
#define LIT_FIRST (-1)
#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_SORTDESCENDING (-3)

#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5

/* Owner drawing (list box items and slider parts). */
typedef struct _OWNERITEM {
    HWND hwnd;
    HPS hps;
    ULONG fsState;
    ULONG fsAttribute;
    ULONG fsStateOld;
    ULONG fsAttributeOld;
    RECTL rclItem;
    LONG idItem;
    ULONG hItem;
} OWNERITEM, *POWNERITEM;

/* Sliders. */
#define SLS_HORIZONTAL 0x00000000UL
#define SLS_CENTER 0x00000000UL
#define SLS_HOMELEFT 0x00000000UL
#define SLS_BUTTONSLEFT 0x00000000UL
#define SLS_OWNERDRAW 0x00000040UL
#define SLS_READONLY 0x00000080UL
#define SLS_RIBBONSTRIP 0x00000100UL

#define SLM_QUERYSLIDERINFO 0x036C
#define SLM_SETSLIDERINFO 0x0371

#define SMA_SHAFTDIMENSIONS 0x0000
#define SMA_SHAFTPOSITION 0x0001
#define SMA_SLIDERARMDIMENSIONS 0x0002
#define SMA_SLIDERARMPOSITION 0x0003
#define SMA_RANGEVALUE 0x0000
#define SMA_INCREMENTVALUE 0x0001

#define SLN_CHANGE 1
#define SLN_SLIDERTRACK 2

#define SDA_RIBBONSTRIP 1
#define SDA_SLIDERSHAFT 2
#define SDA_BACKGROUND 3
#define SDA_SLIDERARM 4

typedef struct _SLDCDATA {
    ULONG cbSize;
    USHORT usScale1Increments;
    USHORT usScale1Spacing;
    USHORT usScale2Increments;
    USHORT usScale2Spacing;
} SLDCDATA, *PSLDCDATA;

/* Presentation parameters. */
#define PP_FOREGROUNDCOLOR 1L
#define PP_FOREGROUNDCOLORINDEX 2L
#define PP_BACKGROUNDCOLOR 3L
#define PP_BACKGROUNDCOLORINDEX 4L
#define PP_HILITEFOREGROUNDCOLOR 5L
#define PP_HILITEFOREGROUNDCOLORINDEX 6L
#define PP_HILITEBACKGROUNDCOLOR 7L
#define PP_HILITEBACKGROUNDCOLORINDEX 8L
#define PP_DISABLEDFOREGROUNDCOLOR 9L
#define PP_DISABLEDFOREGROUNDCOLORINDEX 10L

typedef struct _PARAM {
    ULONG id;
    ULONG cb;
    BYTE ab[4];
} PARAM, *NPPARAM;

typedef struct _PRESPARAMS {
    ULONG cb; /* bytes of the PARAM records that follow */
    PARAM aparam[1];
} PRESPARAMS, *PPRESPARAMS;

/* Predefined window classes. */
#define WC_FRAME ((PCSZ)(uintptr_t)0xffff0001UL)
#define WC_BUTTON ((PCSZ)(uintptr_t)0xffff0003UL)
#define WC_STATIC ((PCSZ)(uintptr_t)0xffff0005UL)
#define WC_LISTBOX ((PCSZ)(uintptr_t)0xffff0007UL)
#define WC_TITLEBAR ((PCSZ)(uintptr_t)0xffff0009UL)
#define WC_SLIDER ((PCSZ)(uintptr_t)0xffff0026UL)

/* Window words. */
#define QWL_USER 0
#define QWP_USER 0

/* Dialogs and message boxes. */
#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xFFFF

#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008
#define MB_NOICON 0x0000
#define MB_QUERY 0x0010
#define MB_WARNING 0x0020
#define MB_INFORMATION 0x0030
#define MB_ERROR 0x0040
#define MB_ICONHAND MB_ERROR
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_HELP 0x2000
#define MB_MOVEABLE 0x4000

#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_HELP 8
#define MBID_ENTER 9
#define MBID_ERROR 0xFFFF

/* Window positioning. */
#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_ACTIVATE 0x0080

/* System values. */
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXICON 38
#define SV_CYICON 39

/* Pointers. */
#define DP_NORMAL 0x0000
#define DP_HALFTONED 0x0001
#define DP_INVERTED 0x0002
#define DP_MINI 0x0004

/* Task list. */
#define MAXNAMEL 60
#define SWL_INVISIBLE 0x01
#define SWL_GRAYED 0x02
#define SWL_VISIBLE 0x04
#define SWL_NOTJUMPABLE 0x01
#define SWL_JUMPABLE 0x02

typedef struct _SWCNTRL {
    HWND hwnd;
    HWND hwndIcon;
    HPROGRAM hprog;
    PID idProcess;
    ULONG idSession;
    ULONG uchVisibility;
    ULONG fbJump;
    CHAR szSwtitle[MAXNAMEL + 4];
    ULONG bProgType;
} SWCNTRL, *PSWCNTRL;

/* Anchor blocks and queues. */
HAB APIENTRY WinInitialize(ULONG flOptions);
BOOL APIENTRY WinTerminate(HAB hab);
HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq);
HAB APIENTRY WinQueryAnchorBlock(HWND hwnd);

/* Windows and messages. */
BOOL APIENTRY WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                               ULONG cbWindowData);
HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x,
                              LONG y, LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind,
                              ULONG id, PVOID pCtlData, PVOID pPresParams);
BOOL APIENTRY WinDestroyWindow(HWND hwnd);
BOOL APIENTRY WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst,
                        ULONG msgFilterLast);
MRESULT APIENTRY WinDispatchMsg(HAB hab, PQMSG pqmsg);
BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* Window words hold a full pointer at any offset, whatever the class asked for. */
BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index);

BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText);
LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCHAR pchBuffer);
BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL APIENTRY WinIsWindowEnabled(HWND hwnd);
BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow);
BOOL APIENTRY WinIsWindowVisible(HWND hwnd);
BOOL APIENTRY WinEnableWindowUpdate(HWND hwnd, BOOL fEnable);
BOOL APIENTRY WinInvalidateRect(HWND hwnd, const RECTL *prcl, BOOL fIncludeChildren);
BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy,
                              ULONG fl);
BOOL APIENTRY WinQueryWindowProcess(HWND hwnd, PPID ppid, PTID ptid);
HWND APIENTRY WinWindowFromID(HWND hwndParent, ULONG id);
HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd);
LONG APIENTRY WinQuerySysValue(HWND hwndDeskTop, LONG iSysValue);

#define QW_PARENT 5
#define QW_OWNER 4

#define QWS_ID (-1)
#define QWL_STYLE (-2)
USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, LONG index);

BOOL APIENTRY WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
HWND APIENTRY WinQueryFocus(HWND hwndDesktop);
BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);

/* Painting. */
HPS APIENTRY WinGetPS(HWND hwnd);
BOOL APIENTRY WinReleasePS(HPS hps);
HPS APIENTRY WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL APIENTRY WinEndPaint(HPS hps);

/* Inverts every pixel of the rectangle within the space's clipping; list
   boxes show their selection this way. */
BOOL APIENTRY WinInvertRect(HPS hps, const RECTL *prcl);

/* One line of text in a rectangle, with DT_* alignment. The line ends at a
   line feed; with DT_WORDBREAK also after the last whole word that fits.
   Returns the number of characters used, line feed and blanks at the break
   included, so that a caller draws a paragraph by calling it again for the
   rest one line lower; a cchText of -1 means up to the terminating NUL. */
LONG APIENTRY WinDrawText(HPS hps, LONG cchText, PCCH lpchText, PRECTL prcl, LONG clrFore,
                          LONG clrBack, ULONG flCmd);

/* Dialogs. */
HWND APIENTRY WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                         ULONG idDlg, PVOID pCreateParams);
ULONG APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                         ULONG idDlg, PVOID pCreateParams);
BOOL APIENTRY WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT APIENTRY WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
MRESULT APIENTRY WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
ULONG APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                             ULONG idWindow, ULONG flStyle);

/* Strings. */
LONG APIENTRY WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);
LONG APIENTRY WinSubstituteStrings(HWND hwnd, PCSZ pszSrc, LONG cchDstMax, PSZ pszDst);

/* Pointers (icons). */
HPOINTER APIENTRY WinLoadPointer(HWND hwndDeskTop, HMODULE hmod, ULONG idres);
BOOL APIENTRY WinDestroyPointer(HPOINTER hptr);
BOOL APIENTRY WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG fs);

/* Task list. */
HSWITCH APIENTRY WinAddSwitchEntry(PSWCNTRL pswctl);

#ifdef __cplusplus
}
#endif

#endif
