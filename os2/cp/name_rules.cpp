/*
 * Decides whether a drive accepts a new file name. checkNewName refuses every name on a read-only
 * drive, then names with reserved characters, and then, on FAT drives only, names that isShortName
 * finds are not in 8.3 form.
 */
#include "cp/name_rules.h"

#include <cstring>

namespace os2::cp {

namespace {

bool hasReservedCharacter(const std::string &name)
{
    // Any control character below 0x20 also makes the name reserved.
    for (unsigned char c : name)
        if (c < 0x20 || std::strchr("<>:\"|?*", c))
            return true;
    return false;
}

} // namespace

bool isShortName(const std::string &name)
{
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    // Example: "README.TXT" passes. "a.b.c" fails because its extension holds a dot, and
    // "LONGNAME1.C" fails because its base has nine characters. The next check refuses "NAME.", a
    // dot with no extension after it.
    if (base.empty() || base.size() > 8 || extension.size() > 3 || extension.find('.') != std::string::npos)
        return false;
    if (dot != std::string::npos && extension.empty())
        return false;
    for (unsigned char c : name)
        if (c == ' ' || std::strchr("+,;=[]", c))
            return false;
    return true;
}

APIRET checkNewName(const Drive &drive, const std::string &name)
{
    if (drive.readOnly)
        return ERROR_ACCESS_DENIED;
    if (hasReservedCharacter(name))
        return ERROR_INVALID_NAME;
    if (drive.isFat() && !isShortName(name))
        return ERROR_FILENAME_EXCED_RANGE;
    return NO_ERROR;
}

} // namespace os2::cp
