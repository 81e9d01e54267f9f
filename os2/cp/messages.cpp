// DosGetMessage on our own system message file, kept in code.

#include "cp/message_texts.h"

#include <os2.h>

#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr const char *systemMessageFile = "OSO001.MSG";
constexpr ULONG maximumInserts = 9;

// The file is named alone or with a directory in front of it.
bool namesSystemMessageFile(const char *file)
{
    const char *name = file;
    for (const char *c = file; *c; ++c)
        if (*c == '\\' || *c == '/' || *c == ':')
            name = c + 1;
    return strcasecmp(name, systemMessageFile) == 0;
}

// %1 to %9 take the inserts; a number beyond those given stays as it is.
std::string withInserts(const char *text, PCHAR *inserts, ULONG count)
{
    std::string message;
    for (const char *c = text; *c; ++c) {
        if (c[0] == '%' && c[1] >= '1' && c[1] <= '9') {
            const ULONG index = static_cast<ULONG>(c[1] - '1');
            if (index < count) {
                message += inserts[index] ? inserts[index] : "";
                ++c;
                continue;
            }
        }
        message += *c;
    }
    return message;
}

} // namespace

extern "C" {

APIRET APIENTRY DosGetMessage(PCHAR *pTable, ULONG cTable, PCHAR pBuf, ULONG cbBuf, ULONG msgnumber, PCSZ pszFile,
                              PULONG pcbMsg)
{
    if (!pBuf || !pcbMsg || !pszFile || (cTable > 0 && !pTable))
        return ERROR_INVALID_PARAMETER;
    if (cTable > maximumInserts)
        return ERROR_MR_INV_IVCOUNT;
    if (!namesSystemMessageFile(pszFile))
        return ERROR_FILE_NOT_FOUND;
    const char *text = os2::cp::systemMessageText(msgnumber);
    if (!text)
        return ERROR_MR_MID_NOT_FOUND;
    const std::string message = withInserts(text, pTable, cTable);
    // The length is returned, as OS/2 does; a NUL is added only where the
    // buffer has room to spare, for callers that treat it as a string.
    const bool fits = message.size() <= cbBuf;
    *pcbMsg = fits ? static_cast<ULONG>(message.size()) : cbBuf;
    std::memcpy(pBuf, message.data(), *pcbMsg);
    if (*pcbMsg < cbBuf)
        pBuf[*pcbMsg] = '\0';
    return fits ? NO_ERROR : ERROR_MR_MSG_TOO_LONG;
}

} // extern "C"
