/*
 * Basic OS/2 types as the installer uses them: 32-bit ULONG and LONG, handles
 * as 32-bit numbers, message parameters wide enough to carry a pointer.
 */
#ifndef OS2_TYPES_H
#define OS2_TYPES_H

#include <stddef.h>
#include <stdint.h>

typedef uint32_t ULONG;
typedef int32_t LONG;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint8_t UCHAR;
typedef uint8_t BYTE;
typedef char CHAR;
/* A BOOL is 32 bits wide and any nonzero value counts as true, so test it against FALSE rather
   than comparing it with TRUE. */
typedef ULONG BOOL;
typedef ULONG BOOL32;
typedef void VOID;

/* Thread parameters and item handles that must be able to carry a pointer. */
typedef uintptr_t ULONG_PTR;

typedef char *PSZ;
typedef const char *PCSZ;
typedef char *PCHAR;
typedef char *PCH;
typedef const char *PCCH;
typedef void *PVOID;
typedef ULONG *PULONG;
typedef LONG *PLONG;
typedef USHORT *PUSHORT;
typedef BYTE *PBYTE;
typedef BOOL *PBOOL;

typedef ULONG APIRET;

#define APIENTRY
#define EXPENTRY

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
/* A handle of 0 means none or failure: WinCreateMsgQueue returns it when it refuses, and
   WinTerminate and WinDestroyMsgQueue reject it. */
#define NULLHANDLE ((ULONG)0)

typedef ULONG LHANDLE;
typedef LHANDLE HFILE;
typedef HFILE *PHFILE;
typedef LHANDLE HDIR;
typedef HDIR *PHDIR;
typedef LHANDLE HMODULE;
typedef HMODULE *PHMODULE;
typedef ULONG PID;
typedef PID *PPID;
typedef ULONG TID;
typedef TID *PTID;
typedef LHANDLE HMTX;
typedef HMTX *PHMTX;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HWND;
typedef HWND *PHWND;
typedef LHANDLE HPS;
typedef LHANDLE HRGN;
typedef HRGN *PHRGN;
typedef LHANDLE HPOINTER;
typedef LHANDLE HSWITCH;
typedef LHANDLE HPROGRAM;

/* MPARAM and MRESULT are pointers so that MPFROMP can carry a full pointer; the number macros
   below go through uintptr_t to fill them. */
typedef void *MPARAM;
typedef void *MRESULT;

typedef struct _POINTL {
    LONG x;
    LONG y;
} POINTL, *PPOINTL;

/* Inclusive-exclusive for window and device work: xRight is the width. */
typedef struct _RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
} RECTL, *PRECTL;

typedef struct _SIZEL {
    LONG cx;
    LONG cy;
} SIZEL, *PSIZEL;

/* Message parameter packing. */
#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(void *)(p))
#define MPFROMHWND(h) ((MPARAM)(uintptr_t)(ULONG)(h))
/* The value is narrowed to ULONG before it is widened, so it is zero-extended: MPFROMLONG(-1)
   holds 0xFFFFFFFF even where pointers are 64 bits, and LONGFROMMP turns it back into -1. */
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
/* The first short goes in the low word: MPFROM2SHORT(3, 5) holds 0x00050003, so SHORT1FROMMP gives
   3 and SHORT2FROMMP gives 5. */
#define MPFROM2SHORT(s1, s2) ((MPARAM)(uintptr_t)(((ULONG)(USHORT)(s1)) | ((ULONG)(USHORT)(s2) << 16)))
#define PVOIDFROMMP(mp) ((void *)(mp))
#define HWNDFROMMP(mp) ((HWND)(uintptr_t)(mp))
#define LONGFROMMP(mp) ((LONG)(ULONG)(uintptr_t)(mp))
#define ULONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))
#define SHORT1FROMMP(mp) ((USHORT)(uintptr_t)(mp))
/* Casting to USHORT after the shift keeps only bits 16 to 31, even when the parameter is 64 bits
   wide. */
#define SHORT2FROMMP(mp) ((USHORT)((uintptr_t)(mp) >> 16))

#define MRFROMP(p) ((MRESULT)(void *)(p))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) ((MRESULT)(uintptr_t)(((ULONG)(USHORT)(s1)) | ((ULONG)(USHORT)(s2) << 16)))
#define PVOIDFROMMR(mr) ((void *)(mr))
#define LONGFROMMR(mr) ((LONG)(ULONG)(uintptr_t)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(uintptr_t)(mr))
#define SHORT2FROMMR(mr) ((USHORT)((uintptr_t)(mr) >> 16))

/* The low word comes first, so MAKEULONG(0x1234, 0xABCD) is 0xABCD1234; LOUSHORT and HIUSHORT
   split it back into its halves. */
#define MAKEULONG(l, h) ((ULONG)(((USHORT)(l)) | ((ULONG)((USHORT)(h))) << 16))
#define LOUSHORT(l) ((USHORT)((ULONG)(l)))
#define HIUSHORT(l) ((USHORT)(((ULONG)(l) >> 16) & 0xffff))

#define CCHMAXPATH 260
#define CCHMAXPATHCOMP 256

#endif
