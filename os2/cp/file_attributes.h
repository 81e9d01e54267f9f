// The OS/2 view of a host directory entry: attribute bits and dates.
#pragma once

#include <os2.h>

#include <ctime>
#include <string>
#include <sys/stat.h>

namespace os2::cp {

// From lstat: a link is a plain file; a name starting with "." is hidden;
// a regular file or a directory its owner may not write is read-only.
ULONG attributesOf(const std::string &name, const struct stat &status);

// Whether a search with this attribute mask reports an entry with these
// attributes: hidden, system and directory entries only when asked for, and
// every "must have" bit present.
bool attributesMatch(ULONG entryAttributes, ULONG searchMask);

// Host times as OS/2's local dates and times. The time zone's offset is
// looked up once for each quarter of an hour met, not for every time, since
// a search hands out thousands of records whose times mostly lie together.
class LocalTimes {
public:
    void convert(time_t when, FDATE &date, FTIME &time);

private:
    long offsetAt(time_t when);

    bool known_ = false;
    time_t quarter_ = 0;
    long offset_ = 0;
};

void fillFindRecord(FILEFINDBUF3 &record, const std::string &name, const struct stat &status, LocalTimes &times);

} // namespace os2::cp
