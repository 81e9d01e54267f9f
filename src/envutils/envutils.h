/* The private environment block handed to the install program. */
#ifndef TOLVANE_ENVUTILS_H
#define TOLVANE_ENVUTILS_H

#include <os2.h>

/* Copies the process environment into the private block, with room to
   grow; 1 on success, 0 without memory (the old block, if any, stays). */
int InitEnv(void);

/* The private block, made by InitEnv on first use; NULL without memory. */
PSZ GetLocalEnvironment(void);

/* The value of pszName in the private block; NULL when it is not there or
   empty. The pointer lasts until the next SetEnvironmentVariable. */
PSZ GetEnvironmentVariable(PCSZ pszName);

/* Sets pszName to pszValue in the private block, or removes it when
   pszValue is NULL or empty; 1 on success, 0 without memory. */
int SetEnvironmentVariable(PCSZ pszName, PCSZ pszValue);

/* The entry "pszName=..." of the block pszBlock; NULL when there is none. */
PSZ scanenv(PSZ pszBlock, PCSZ pszName);

/* The bytes of the block's entries, without its final terminator. */
ULONG envlen(PCSZ pszBlock);

/* A new block (malloc) with the entries of pszBlock but those of the count
   names; NULL without memory. */
PSZ CopyEnvironmentWithout(PCSZ pszBlock, const PCSZ *names, ULONG count);

#endif
