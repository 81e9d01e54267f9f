// WinSubstituteStrings: "%0" to "%9" are replaced by the text that hwnd
// answers to WM_SUBSTITUTESTRING (mp1 = the digit); a 0 answer inserts
// nothing; "%%" is one "%"; any other "%x" is copied as it stands. An
// inserted text is never itself searched for placeholders.
#include <os2.h>

#include <cstring>

extern "C" LONG APIENTRY WinSubstituteStrings(HWND hwnd, PCSZ pszSrc, LONG cchDstMax, PSZ pszDst)
{
    if (pszSrc == nullptr || pszDst == nullptr || cchDstMax <= 0)
        return 0;
    const LONG room = cchDstMax - 1;
    LONG written = 0;
    const auto append = [&](const char *text, size_t length) {
        while (length-- > 0 && written < room)
            pszDst[written++] = *text++;
    };
    for (const char *at = pszSrc; *at != '\0' && written < room;) {
        if (at[0] != '%' || at[1] == '\0') {
            append(at, 1);
            ++at;
        } else if (at[1] == '%') {
            append("%", 1);
            at += 2;
        } else if (at[1] >= '0' && at[1] <= '9') {
            const MRESULT reply =
                WinSendMsg(hwnd, WM_SUBSTITUTESTRING, MPFROMSHORT(at[1] - '0'), nullptr);
            if (const auto *text = static_cast<const char *>(PVOIDFROMMR(reply)))
                append(text, std::strlen(text));
            at += 2;
        } else {
            append(at, 2);
            at += 2;
        }
    }
    pszDst[written] = '\0';
    return written;
}
