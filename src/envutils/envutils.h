/* The private environment block handed to the install program. */
#ifndef TOLVANE_ENVUTILS_H
#define TOLVANE_ENVUTILS_H

#include <os2.h>

int InitEnv(void);
PSZ GetLocalEnvironment(void);
PSZ GetEnvironmentVariable(PCSZ pszName);
int SetEnvironmentVariable(PCSZ pszName, PCSZ pszValue);
PSZ scanenv(PSZ pszBlock, PCSZ pszName);
ULONG envlen(PCSZ pszBlock);

#endif
