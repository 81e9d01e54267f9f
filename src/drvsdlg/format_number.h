/* Figures grouped with the country's thousands separator. */
#ifndef TOLVANE_FORMAT_NUMBER_H
#define TOLVANE_FORMAT_NUMBER_H

#include <os2.h>

#define NUMBUFSIZE 30

/* Writes value, rounded to a whole number and grouped by the country's
   thousands separator, right-aligned in at least minWidth characters, into
   pszBuffer (cbBuffer bytes, always terminated). A figure of NUMBUFSIZE
   digits or more is written as none rather than as a different number.
   Returns pszBuffer. */
PSZ FormatNumString(double value, PSZ pszBuffer, int cbBuffer, int minWidth);

#endif
