/* Figures grouped with the country's thousands separator. */
#ifndef TOLVANE_FORMAT_NUMBER_H
#define TOLVANE_FORMAT_NUMBER_H

#include <os2.h>

#define NUMBUFSIZE 30

PSZ FormatNumString(double value, PSZ pszBuffer, int cbBuffer, int minWidth);

#endif
