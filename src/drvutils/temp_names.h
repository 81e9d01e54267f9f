/* Temporary names that nothing else on the disk carries, and the place of the
   unzip program's temporary file. */
#ifndef TOLVANE_TEMP_NAMES_H
#define TOLVANE_TEMP_NAMES_H

#include <os2.h>

#define TEMP_PREFIX "TEMP"
#define LONG_TEMP_PREFIX "_T_E_M_P_"

/* A new random suffix "XXXX.XXX" of digits and capitals, in a static
   buffer that the next call overwrites; seeded once per process. */
PSZ GetTempSuffix(void);

/* Creates a new file pszDir\pszPrefixXXXX.XXX (pszDir NULL: the current
   directory), cbInitial bytes large and open for reading and writing in
   *phFile, and leaves its name in pszPath (cbPath bytes). Never opens a
   file that exists; returns the system's code, ERROR_NO_MORE_FILES when
   every name drawn was taken. */
APIRET CreateTempFile(PSZ pszPath, ULONG cbPath, PCSZ pszDir, PCSZ pszPrefix, ULONG cbInitial,
                      PHFILE phFile);

/* As CreateTempFile, for a new directory. */
APIRET CreateTempDir(PSZ pszPath, ULONG cbPath, PCSZ pszDir, PCSZ pszPrefix);

/* Creates the unzip program's temporary file in the first place that takes
   it: TMP, TEMP, the fixed local drives' roots, the boot drive's root, the
   current directory. Returns its handle and leaves its full path in pszPath
   (CCHMAXPATH bytes); 0 and an empty path after a message when there is no
   place. */
HFILE MakeTempFile(PSZ pszPath, ULONG cbInitial);

#endif
