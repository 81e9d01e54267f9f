#include "cp/file_attributes.h"

#include <cstring>
#include <ctime>

namespace os2::cp {

namespace {

constexpr ULONG specialAttributes = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;

ULONG clampedTo32Bits(unsigned long long value)
{
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<ULONG>(value);
}

// OS/2 keeps local times from 1980 on, to two seconds.
void toDateAndTime(time_t when, FDATE &date, FTIME &time)
{
    struct tm local {};
    localtime_r(&when, &local);
    if (local.tm_year < 80) {
        local = {};
        local.tm_year = 80;
        local.tm_mday = 1;
    }
    if (local.tm_year > 80 + 127)
        local.tm_year = 80 + 127;
    date.year = static_cast<USHORT>(local.tm_year - 80);
    date.month = static_cast<USHORT>(local.tm_mon + 1);
    date.day = static_cast<USHORT>(local.tm_mday);
    time.hours = static_cast<USHORT>(local.tm_hour);
    time.minutes = static_cast<USHORT>(local.tm_min);
    time.twosecs = static_cast<USHORT>(local.tm_sec / 2);
}

} // namespace

ULONG attributesOf(const std::string &name, const struct stat &status)
{
    ULONG attributes = FILE_NORMAL;
    if (S_ISDIR(status.st_mode))
        attributes |= FILE_DIRECTORY;
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= FILE_HIDDEN;
    if (S_ISREG(status.st_mode) && !(status.st_mode & S_IWUSR))
        attributes |= FILE_READONLY;
    return attributes;
}

bool attributesMatch(ULONG entryAttributes, ULONG searchMask)
{
    const ULONG mustHave = (searchMask >> 8) & 0xFF;
    return (entryAttributes & specialAttributes & ~searchMask) == 0 && (entryAttributes & mustHave) == mustHave;
}

void fillFindRecord(FILEFINDBUF3 &record, const std::string &name, const struct stat &status)
{
    record.oNextEntryOffset = 0;
    toDateAndTime(status.st_mtime, record.fdateCreation, record.ftimeCreation);
    toDateAndTime(status.st_atime, record.fdateLastAccess, record.ftimeLastAccess);
    toDateAndTime(status.st_mtime, record.fdateLastWrite, record.ftimeLastWrite);
    const bool directory = S_ISDIR(status.st_mode);
    record.cbFile = directory ? 0 : clampedTo32Bits(status.st_size);
    record.cbFileAlloc = directory ? 0 : clampedTo32Bits(static_cast<unsigned long long>(status.st_blocks) * 512);
    record.attrFile = attributesOf(name, status);
    record.cchName = static_cast<UCHAR>(name.size());
    std::memcpy(record.achName, name.c_str(), name.size() + 1);
}

} // namespace os2::cp
