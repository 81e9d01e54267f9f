/* Removes a directory tree; returns the first failure, 0 when all is gone. */
#ifndef TOLVANE_ZAPDIR_H
#define TOLVANE_ZAPDIR_H

#include <os2.h>

/* Removes pszPath, an absolute directory below a drive's root, with all it
   holds, read-only entries too; goes on past a failure and returns the
   first one, 0 when all is gone, ERROR_INVALID_PARAMETER for any other
   path. */
USHORT zapdir(PCSZ pszPath);

#endif
