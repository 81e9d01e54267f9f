// The OS/2 view of a host directory entry: attribute bits and dates.
#pragma once

#include <os2.h>

#include <string>
#include <sys/stat.h>

namespace os2::cp {

// From lstat: a link is a plain file; a name starting with "." is hidden;
// a regular file its owner may not write is read-only.
ULONG attributesOf(const std::string &name, const struct stat &status);

// Whether a search with this attribute mask reports an entry with these
// attributes: hidden, system and directory entries only when asked for, and
// every "must have" bit present.
bool attributesMatch(ULONG entryAttributes, ULONG searchMask);

void fillFindRecord(FILEFINDBUF3 &record, const std::string &name, const struct stat &status);

} // namespace os2::cp
