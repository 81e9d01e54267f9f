#include "drvsdlg/format_number.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

static char ThousandsSeparator(void)
{
    COUNTRYCODE country = {0, 0};
    COUNTRYINFO info;
    ULONG cbInfo = 0;

    memset(&info, 0, sizeof(info));
    if (DosQueryCtryInfo(sizeof(info), &country, &info, &cbInfo) != NO_ERROR)
        return '\0';
    return info.szThousandsSeparator[0];
}

PSZ FormatNumString(double value, PSZ pszBuffer, int cbBuffer, int minWidth)
{
    char digits[NUMBUFSIZE];
    char separator = ThousandsSeparator();
    int length = 0;

    if (cbBuffer < 1)
        return pszBuffer;

    /* A figure too long for the working buffer would come out cut at its
       low-order end, a different number; it is shown as no figure at all. */
    if (snprintf(digits, sizeof(digits), "%0.0f", value) >= (int)sizeof(digits))
        digits[0] = '\0';
    strrev(digits);

    for (int position = 0; digits[position] != '\0' && length < cbBuffer - 1; position++) {
        /* Only digits are grouped: a minus sign gets no separator before it. */
        if (position > 0 && position % 3 == 0 && separator != '\0' &&
            isdigit((unsigned char)digits[position])) {
            pszBuffer[length++] = separator;
            if (length >= cbBuffer - 1)
                break;
        }
        pszBuffer[length++] = digits[position];
    }
    while (length < cbBuffer - 1 && length < minWidth)
        pszBuffer[length++] = ' ';

    pszBuffer[length] = '\0';
    return strrev(pszBuffer);
}
