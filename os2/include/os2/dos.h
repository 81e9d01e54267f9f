/*
 * Control Program calls (files, drives, programs, threads, semaphores,
 * system values), national language support and message retrieval.
 *
 * File handles are the host's descriptors, so handle 1 is standard output
 * and a C stream can be opened on any handle.
 */
#ifndef OS2_DOS_H
#define OS2_DOS_H

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Return codes. */
#define NO_ERROR 0
#define ERROR_INVALID_FUNCTION 1
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_DRIVE 15
#define ERROR_CURRENT_DIRECTORY 16
#define ERROR_NOT_SAME_DEVICE 17
#define ERROR_NO_MORE_FILES 18
#define ERROR_WRITE_PROTECT 19
#define ERROR_NOT_READY 21
#define ERROR_GEN_FAILURE 31
#define ERROR_SHARING_VIOLATION 32
#define ERROR_NOT_SUPPORTED 50
#define ERROR_FILE_EXISTS 80
#define ERROR_CANNOT_MAKE 82
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INTERRUPT 95
#define ERROR_TOO_MANY_SEMAPHORES 100
#define ERROR_SEM_OWNER_DIED 105
#define ERROR_BROKEN_PIPE 109
#define ERROR_OPEN_FAILED 110
#define ERROR_BUFFER_OVERFLOW 111
#define ERROR_DISK_FULL 112
#define ERROR_SEM_TIMEOUT 121
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_INVALID_NAME 123
#define ERROR_INVALID_LEVEL 124
#define ERROR_WAIT_NO_CHILDREN 128
#define ERROR_CHILD_NOT_COMPLETE 129
#define ERROR_NEGATIVE_SEEK 131
#define ERROR_SEEK_ON_DEVICE 132
#define ERROR_NO_CHILD_PROCESS 184
#define ERROR_INVALID_EXE_SIGNATURE 191
#define ERROR_BAD_EXE_FORMAT 193
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_NOT_OWNER 288
#define ERROR_SEM_BUSY 301
#define ERROR_INVALID_PROCID 303
#define ERROR_MR_MSG_TOO_LONG 316
#define ERROR_MR_MID_NOT_FOUND 317
#define ERROR_MR_UN_ACC_MSGF 318
#define ERROR_MR_INV_IVCOUNT 320
#define ERROR_TIMEOUT 640

/* File attributes; MUST_HAVE_ bits are the same shifted left by 8. */
#define FILE_NORMAL 0x0000
#define FILE_READONLY 0x0001
#define FILE_HIDDEN 0x0002
#define FILE_SYSTEM 0x0004
#define FILE_DIRECTORY 0x0010
#define FILE_ARCHIVED 0x0020
#define MUST_HAVE_READONLY (FILE_READONLY << 8)
#define MUST_HAVE_HIDDEN (FILE_HIDDEN << 8)
#define MUST_HAVE_SYSTEM (FILE_SYSTEM << 8)
#define MUST_HAVE_DIRECTORY (FILE_DIRECTORY << 8)
#define MUST_HAVE_ARCHIVED (FILE_ARCHIVED << 8)

/* DosOpen: open actions (fsOpenFlags). */
#define OPEN_ACTION_FAIL_IF_EXISTS 0x0000
#define OPEN_ACTION_OPEN_IF_EXISTS 0x0001
#define OPEN_ACTION_REPLACE_IF_EXISTS 0x0002
#define OPEN_ACTION_FAIL_IF_NEW 0x0000
#define OPEN_ACTION_CREATE_IF_NEW 0x0010

/* DosOpen: open mode (fsOpenMode). */
#define OPEN_ACCESS_READONLY 0x0000
#define OPEN_ACCESS_WRITEONLY 0x0001
#define OPEN_ACCESS_READWRITE 0x0002
#define OPEN_SHARE_DENYREADWRITE 0x0010
#define OPEN_SHARE_DENYWRITE 0x0020
#define OPEN_SHARE_DENYREAD 0x0030
#define OPEN_SHARE_DENYNONE 0x0040
#define OPEN_FLAGS_NOINHERIT 0x0080
#define OPEN_FLAGS_FAIL_ON_ERROR 0x2000
#define OPEN_FLAGS_WRITE_THROUGH 0x4000
#define OPEN_FLAGS_DASD 0x8000

/* DosOpen: action taken. */
#define FILE_EXISTED 1
#define FILE_CREATED 2
#define FILE_TRUNCATED 3

/* DosSetFilePtr methods. */
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

typedef struct _EAOP2 EAOP2, *PEAOP2; /* extended attributes are never passed */

APIRET APIENTRY DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile,
                        ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode, PEAOP2 peaop2);
APIRET APIENTRY DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual);
APIRET APIENTRY DosWrite(HFILE hFile, const void *pBuffer, ULONG cbWrite, PULONG pcbActual);
APIRET APIENTRY DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, PULONG ibActual);
APIRET APIENTRY DosClose(HFILE hFile);
APIRET APIENTRY DosDelete(PCSZ pszFile);
APIRET APIENTRY DosCreateDir(PCSZ pszDirName, PEAOP2 peaop2);
APIRET APIENTRY DosDeleteDir(PCSZ pszDir);

/* Directory searches. */
#define HDIR_SYSTEM 1
#define HDIR_CREATE ((HDIR)0xFFFFFFFF)
#define FIL_STANDARD 1

typedef struct _FDATE {
    USHORT day : 5;
    USHORT month : 4;
    USHORT year : 7; /* since 1980 */
} FDATE;

typedef struct _FTIME {
    USHORT twosecs : 5;
    USHORT minutes : 6;
    USHORT hours : 5;
} FTIME;

typedef struct _FILEFINDBUF3 {
    ULONG oNextEntryOffset;
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONG cbFile;
    ULONG cbFileAlloc;
    ULONG attrFile;
    UCHAR cchName;
    CHAR achName[CCHMAXPATHCOMP];
} FILEFINDBUF3, *PFILEFINDBUF3;

APIRET APIENTRY DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf,
                             ULONG cbBuf, PULONG pcFileNames, ULONG ulInfoLevel);
APIRET APIENTRY DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames);
APIRET APIENTRY DosFindClose(HDIR hDir);

/* Handles and pipes. A target of 0xFFFFFFFF asks for a new handle. */
#define HF_NEWHANDLE ((HFILE)0xFFFFFFFF)
APIRET APIENTRY DosDupHandle(HFILE hFile, PHFILE pHfile);
APIRET APIENTRY DosCreatePipe(PHFILE phfRead, PHFILE phfWrite, ULONG cb);
/* Raises the number of handles the process may hold by *pcbReqCount (as far
   as the system lets it) and tells the number it may now hold. */
APIRET APIENTRY DosSetRelMaxFH(PLONG pcbReqCount, PULONG pcbCurMaxFH);

/* Drives, directories and file systems. Disk numbers are 1 for A:. */
APIRET APIENTRY DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical);
APIRET APIENTRY DosSetDefaultDisk(ULONG disknum);
APIRET APIENTRY DosSetCurrentDir(PCSZ pszDir);
APIRET APIENTRY DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf);

#define FSAIL_QUERYNAME 1
#define FSAT_CHARDEV 1
#define FSAT_PSEUDODEV 2
#define FSAT_LOCALDRV 3
#define FSAT_REMOTEDRV 4

typedef struct _FSQBUFFER2 {
    USHORT iType;
    USHORT cbName;
    USHORT cbFSDName;
    USHORT cbFSAData;
    UCHAR szName[1]; /* then szFSDName at 9 + cbName, then the attach data */
    UCHAR szFSDName[1];
    UCHAR rgFSAData[1];
} FSQBUFFER2, *PFSQBUFFER2;

APIRET APIENTRY DosQueryFSAttach(PCSZ pszDeviceName, ULONG ulOrdinal, ULONG ulFSAInfoLevel,
                                 PFSQBUFFER2 pfsqb, PULONG pcbBuffLength);

#define FSIL_ALLOC 1

typedef struct _FSALLOCATE {
    ULONG idFileSystem;
    ULONG cSectorUnit;
    ULONG cUnit;
    ULONG cUnitAvail;
    USHORT cbSector;
} FSALLOCATE, *PFSALLOCATE;

APIRET APIENTRY DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf);

#define IOCTL_DISK 8
#define DSK_BLOCKREMOVABLE 0x20

APIRET APIENTRY DosDevIOCtl(HFILE hDevice, ULONG category, ULONG function, PVOID pParams,
                            ULONG cbParmLenMax, PULONG pcbParmLen, PVOID pData,
                            ULONG cbDataLenMax, PULONG pcbDataLen);

/* Hard-error pop-ups. */
#define FERR_DISABLEHARDERR 0
#define FERR_ENABLEHARDERR 1
#define FERR_DISABLEEXCEPTION 2
APIRET APIENTRY DosError(ULONG error);

/* Programs. */
#define EXEC_SYNC 0
#define EXEC_ASYNC 1
#define EXEC_ASYNCRESULT 2
#define EXEC_TRACE 3
#define EXEC_BACKGROUND 4

#define TC_EXIT 0
#define TC_HARDERROR 1
#define TC_TRAP 2
#define TC_KILLPROCESS 3
#define TC_EXCEPTION 4

typedef struct _RESULTCODES {
    ULONG codeTerminate;
    ULONG codeResult;
} RESULTCODES, *PRESULTCODES;

APIRET APIENTRY DosExecPgm(PCHAR pObjname, LONG cbObjname, ULONG execFlag, PCSZ pArg,
                           PCSZ pEnv, PRESULTCODES pRes, PCSZ pName);

#define DCWA_PROCESS 0
#define DCWA_PROCESSTREE 1
#define DCWW_WAIT 0
#define DCWW_NOWAIT 1
APIRET APIENTRY DosWaitChild(ULONG action, ULONG option, PRESULTCODES pres, PPID ppid, PID pid);

#define DKP_PROCESSTREE 0
#define DKP_PROCESS 1
APIRET APIENTRY DosKillProcess(ULONG action, PID pid);

/* Process and thread information. */
typedef struct _PIB {
    ULONG pib_ulpid;
    ULONG pib_ulppid;
    HMODULE pib_hmte;
    PCHAR pib_pchcmd;
    PCHAR pib_pchenv; /* NAME=value NUL ... NUL */
    ULONG pib_flstatus;
    ULONG pib_ultype;
} PIB, *PPIB;

typedef struct _TIB2 {
    ULONG tib2_ultid;
    ULONG tib2_ulpri;
} TIB2, *PTIB2;

typedef struct _TIB {
    PVOID tib_pexchain;
    PVOID tib_pstack;
    PVOID tib_pstacklimit;
    PTIB2 tib_ptib2;
    ULONG tib_version;
    ULONG tib_ordinal;
} TIB, *PTIB;

APIRET APIENTRY DosGetInfoBlocks(PTIB *pptib, PPIB *pppib);
APIRET APIENTRY DosQueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch);

/* Threads. The stack size is a lower bound: the layer's own work on a
   thread (fonts, dialog loops, PNG writing) needs more than OS/2 code asks. */
typedef void(APIENTRY *PFNTHREAD)(ULONG_PTR);
#define CREATE_READY 0
#define CREATE_SUSPENDED 1
#define STACK_SPARSE 0
#define STACK_COMMITTED 2
APIRET APIENTRY DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG_PTR param, ULONG flag,
                                ULONG cbStack);

APIRET APIENTRY DosSleep(ULONG msec);

/* Mutex semaphores. */
#define DC_SEM_SHARED 1
#define SEM_INDEFINITE_WAIT ((ULONG)0xFFFFFFFF)
#define SEM_IMMEDIATE_RETURN 0
APIRET APIENTRY DosCreateMutexSem(PCSZ pszName, PHMTX phmtx, ULONG flAttr, BOOL32 fState);
APIRET APIENTRY DosRequestMutexSem(HMTX hmtx, ULONG ulTimeout);
APIRET APIENTRY DosReleaseMutexSem(HMTX hmtx);
APIRET APIENTRY DosCloseMutexSem(HMTX hmtx);

/* System values. */
#define QSV_BOOT_DRIVE 5
#define QSV_MS_COUNT 14
APIRET APIENTRY DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf);

/* The high-resolution timer: a count of ticks, at the rate
   DosTmrQueryFreq gives, from an unspecified start. */
typedef struct _QWORD {
    ULONG ulLo;
    ULONG ulHi;
} QWORD, *PQWORD;
APIRET APIENTRY DosTmrQueryTime(PQWORD pqwTmrTime);
APIRET APIENTRY DosTmrQueryFreq(PULONG pulTmrFreq);

/* National language support. */
typedef struct _COUNTRYCODE {
    ULONG country;
    ULONG codepage;
} COUNTRYCODE, *PCOUNTRYCODE;

typedef struct _COUNTRYINFO {
    ULONG country;
    ULONG codepage;
    ULONG fsDateFmt;
    CHAR szCurrency[5];
    CHAR szThousandsSeparator[2]; /* offset 17 */
    CHAR szDecimal[2];
    CHAR szDateSeparator[2];
    CHAR szTimeSeparator[2];
    UCHAR fsCurrencyFmt;
    UCHAR cDecimalPlace;
    UCHAR fsTimeFmt;
    USHORT abReserved1[2];
    CHAR szDataSeparator[2];
    USHORT abReserved2[5];
} COUNTRYINFO, *PCOUNTRYINFO;

APIRET APIENTRY DosQueryCtryInfo(ULONG cb, PCOUNTRYCODE pcc, PCOUNTRYINFO pci, PULONG pcbActual);

/* Message retrieval from the system message file. */
APIRET APIENTRY DosGetMessage(PCHAR *pTable, ULONG cTable, PCHAR pBuf, ULONG cbBuf, ULONG msgnumber,
                              PCSZ pszFile, PULONG pcbMsg);

#ifdef __cplusplus
}
#endif

#endif
