/*
 * Converts a host directory entry's stat result into OS/2 search records: attribute bits from the
 * name and mode, sizes clamped to 32 bits, and times turned into OS/2 local dates and times.
 * LocalTimes caches the zone offset per quarter hour, and a search passes one LocalTimes to
 * fillFindRecord for every record it fills. civilDate turns a day count into a calendar date with
 * integer arithmetic only.
 */
#include "cp/file_attributes.h"

#include <cstring>
#include <ctime>

namespace os2::cp {

namespace {

// These bits keep an entry out of a search unless the search mask's low byte asks for them.
constexpr ULONG specialAttributes = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;

// Sizes of 4 GiB and more are reported as 0xFFFFFFFF, not wrapped.
ULONG clampedTo32Bits(unsigned long long value)
{
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<ULONG>(value);
}

// The date of a count of days since 1970-01-01 in the proleptic Gregorian
// calendar, by plain arithmetic.
void civilDate(long long days, int &year, int &month, int &day)
{
    // Counts days from 1 March of year 0, so the leap day falls at the end of its year; 146097 is
    // the number of days in 400 Gregorian years. Day 0 gives era 4, dayOfEra 135080, yearOfEra
    // 369, dayOfYear 306, monthFromMarch 10, hence 1970-01-01.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthFromMarch = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

} // namespace

long LocalTimes::offsetAt(time_t when)
{
    // Time zones change their offset only on a quarter hour.
    const time_t quarter = when >= 0 ? when / 900 : (when - 899) / 900;
    // The cache starts empty, and a time in another quarter hour replaces it; -1 and 0 fall in
    // quarters -1 and 0.
    if (!known_ || quarter != quarter_) {
        struct tm local {};
        localtime_r(&when, &local);
        offset_ = local.tm_gmtoff;
        quarter_ = quarter;
        known_ = true;
    }
    return offset_;
}

// OS/2 keeps local times from 1980 on, to two seconds.
void LocalTimes::convert(time_t when, FDATE &date, FTIME &time)
{
    const long long local = static_cast<long long>(when) + offsetAt(when);
    // Floor division, so a local time of -1 gives day -1 with 86399 seconds, not day 0 with -1.
    long long days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    long long seconds = local - days * 86400;
    int year = 0;
    int month = 0;
    int day = 0;
    civilDate(days, year, month, day);
    // Times before 1980 become midnight of 1 January 1980.
    if (year < 1980) {
        year = 1980;
        month = 1;
        day = 1;
        seconds = 0;
    }
    // The year is stored as an offset from 1980 of at most 127, so later years are set to 2107.
    if (year > 1980 + 127)
        year = 1980 + 127;
    date.year = static_cast<USHORT>(year - 1980);
    date.month = static_cast<USHORT>(month);
    date.day = static_cast<USHORT>(day);
    time.hours = static_cast<USHORT>(seconds / 3600);
    time.minutes = static_cast<USHORT>(seconds / 60 % 60);
    // Seconds are kept in halves, so 59 seconds are stored as 29.
    time.twosecs = static_cast<USHORT>(seconds % 60 / 2);
}

ULONG attributesOf(const std::string &name, const struct stat &status)
{
    ULONG attributes = FILE_NORMAL;
    if (S_ISDIR(status.st_mode))
        attributes |= FILE_DIRECTORY;
    // "." alone is too short to be hidden and ".." is excluded, so only names like ".profile" get
    // the hidden bit.
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= FILE_HIDDEN;
    // A folder its owner may not write cannot have its entries removed, as
    // a read-only file cannot be removed: both are read-only.
    if ((S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) && !(status.st_mode & S_IWUSR))
        attributes |= FILE_READONLY;
    return attributes;
}

bool attributesMatch(ULONG entryAttributes, ULONG searchMask)
{
    // The high byte of the mask holds the bits an entry must have: a mask with the directory bit
    // in both bytes reports directories only.
    const ULONG mustHave = (searchMask >> 8) & 0xFF;
    // Read-only and archive bits are not special, so they never keep an entry out unless the high
    // byte demands them.
    return (entryAttributes & specialAttributes & ~searchMask) == 0 && (entryAttributes & mustHave) == mustHave;
}

void fillFindRecord(FILEFINDBUF3 &record, const std::string &name, const struct stat &status, LocalTimes &times)
{
    // A lone record; a caller that chains records overwrites this with the distance to the next
    // one.
    record.oNextEntryOffset = 0;
    // The creation time is taken from the modification time.
    times.convert(status.st_mtime, record.fdateCreation, record.ftimeCreation);
    times.convert(status.st_atime, record.fdateLastAccess, record.ftimeLastAccess);
    times.convert(status.st_mtime, record.fdateLastWrite, record.ftimeLastWrite);
    const bool directory = S_ISDIR(status.st_mode);
    record.cbFile = directory ? 0 : clampedTo32Bits(status.st_size);
    // st_blocks counts 512-byte units.
    record.cbFileAlloc = directory ? 0 : clampedTo32Bits(static_cast<unsigned long long>(status.st_blocks) * 512);
    record.attrFile = attributesOf(name, status);
    record.cchName = static_cast<UCHAR>(name.size());
    // Copies the terminating NUL too, so achName needs room for name.size() + 1 bytes.
    std::memcpy(record.achName, name.c_str(), name.size() + 1);
}

} // namespace os2::cp
