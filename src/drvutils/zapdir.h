/* Removes a directory tree; returns the first failure, 0 when all is gone. */
#ifndef TOLVANE_ZAPDIR_H
#define TOLVANE_ZAPDIR_H

#include <os2.h>

USHORT zapdir(PCSZ pszPath);

#endif
