// Country information: the thousands separator is the user's own.
#include "base/diagnostics.h"
#include "base/environment.h"

#include <os2.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <string>

namespace {

constexpr char defaultSeparator = ','; // the OS/2 default country's

// The record holds one byte per separator. A separator that takes several
// bytes (U+202F, the narrow no-break space, in many locales) or a byte
// outside ASCII is a blank, which it looks like.
char oneByteSeparator(const char *text)
{
    if (!text || !*text)
        return '\0';
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if (first >= 0x80 || text[1] != '\0')
        return ' ';
    return text[0];
}

// OS2_THOUSANDS_SEPARATOR overrides the locale (empty: no separator), so
// that a run can choose its grouping whatever locales are installed.
char thousandsSeparator()
{
    if (const char *chosen = os2::environment::thousandsSeparator())
        return oneByteSeparator(chosen);
    // The empty name takes LC_ALL, LC_NUMERIC and LANG in their usual order.
    locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (!numeric)
        return defaultSeparator;
    const char separator = oneByteSeparator(nl_langinfo_l(THOUSEP, numeric));
    freelocale(numeric);
    return separator ? separator : defaultSeparator;
}

char decimalSeparator()
{
    locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (!numeric)
        return '.';
    const char separator = oneByteSeparator(nl_langinfo_l(RADIXCHAR, numeric));
    freelocale(numeric);
    return separator ? separator : '.';
}

} // namespace

APIRET APIENTRY DosQueryCtryInfo(ULONG cb, PCOUNTRYCODE pcc, PCOUNTRYINFO pci, PULONG pcbActual)
{
    if (!pcc || !pci || !pcbActual)
        return ERROR_INVALID_PARAMETER;
    if (pcc->country != 0 || pcc->codepage != 0) {
        os2::diagnostic("DosQueryCtryInfo: only the current country is known (asked for %lu/%lu)",
                        (unsigned long)pcc->country, (unsigned long)pcc->codepage);
        return ERROR_INVALID_PARAMETER;
    }
    COUNTRYINFO info{};
    info.country = 1;
    info.codepage = 850;
    info.fsDateFmt = 0; // month, day, year
    std::strcpy(info.szCurrency, "$");
    info.szThousandsSeparator[0] = thousandsSeparator();
    info.szDecimal[0] = decimalSeparator();
    info.szDateSeparator[0] = '-';
    info.szTimeSeparator[0] = ':';
    info.fsCurrencyFmt = 0;
    info.cDecimalPlace = 2;
    info.fsTimeFmt = 0;
    info.szDataSeparator[0] = ',';
    const ULONG copied = std::min<ULONG>(cb, sizeof info);
    std::memcpy(pci, &info, copied);
    *pcbActual = copied;
    return NO_ERROR;
}
