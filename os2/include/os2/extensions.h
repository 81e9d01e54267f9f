/*
 * The calls of this layer that OS/2 does not have, all in one place: each
 * stands for something that OS/2 does by other means, or that the installer
 * could not do on Linux through the OS/2 calls alone. Their names begin with
 * Os2 so that no reader takes them for the system's.
 */
#ifndef OS2_EXTENSIONS_H
#define OS2_EXTENSIONS_H

#include "resources.h"
#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Registers the resources of the running program's own module (the module
   DosGetInfoBlocks reports). Safe to call from a static initialiser.
   Why: on OS/2 the linker binds the resources into the module file; here
   the program carries them as tables and hands them over at start-up. */
BOOL APIENTRY Os2RegisterProgramResources(const MODULERESOURCES *pResources);

/* The process id of a child that a DosExecPgm with EXEC_SYNC, on any
   thread, is waiting for, or 0 when there is none.
   Why: a program that must end such a child from another thread would look
   it up among its children with DosQuerySysState, which this layer does not
   offer. */
PID APIENTRY Os2QuerySynchronousChild(void);

/* The entries of an open search's directory, named by their names alone and
   reached through the directory that the search opened and listed. They do
   what DosFindFirst (listing every entry), DosDelete, DosDeleteDir and
   DosSetPathInfo's attribute change do with the joined path; the attribute
   change also takes ".", the searched directory itself. A search of
   one exact name has no directory: these calls refuse it with
   ERROR_INVALID_HANDLE.
   Why: a removal of a whole tree cannot use the joined path on Linux: it
   outgrows CCHMAXPATH in a deep tree, a host name may hold a backslash, and
   a directory found again by its path may meanwhile be a symbolic link to
   somewhere else. */
APIRET APIENTRY Os2FindFirstIn(HDIR hdirParent, PCSZ pszDirName, PHDIR phdir, ULONG flAttribute,
                               PVOID pfindbuf, ULONG cbBuf, PULONG pcFileNames, ULONG ulInfoLevel);
APIRET APIENTRY Os2DeleteIn(HDIR hdir, PCSZ pszName);
APIRET APIENTRY Os2DeleteDirIn(HDIR hdir, PCSZ pszName);
APIRET APIENTRY Os2SetAttributesIn(HDIR hdir, PCSZ pszName, ULONG flAttribute);

#ifdef __cplusplus
}
#endif

#endif
