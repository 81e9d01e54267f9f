/* Temporary names that nothing else on the disk carries, and the place of the
   unzip program's temporary file. */
#ifndef TOLVANE_TEMP_NAMES_H
#define TOLVANE_TEMP_NAMES_H

#include <os2.h>

#define TEMP_PREFIX "TEMP"
#define LONG_TEMP_PREFIX "_T_E_M_P_"

PSZ GetTempSuffix(void);
APIRET CreateTempFile(PSZ pszPath, ULONG cbPath, PCSZ pszDir, PCSZ pszPrefix, ULONG cbInitial,
                      PHFILE phFile);
APIRET CreateTempDir(PSZ pszPath, ULONG cbPath, PCSZ pszDir, PCSZ pszPrefix);
HFILE MakeTempFile(PSZ pszPath, ULONG cbInitial);

#endif
