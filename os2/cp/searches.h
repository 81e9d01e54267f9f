// The open directory searches, as far as the calls that change entries
// relative to a search need them.
#pragma once

#include <os2.h>

#include <functional>
#include <string>
#include <sys/stat.h>

namespace os2::cp {

struct SearchedDirectory {
    int descriptor;            // the directory that the search opened and listed
    bool readOnlyDrive;
    const std::string &lastName;     // the entry handed out last; empty before the first
    struct stat &lastStatus;         // its status as the search looked at it, kept up to date by the changes
};

// Calls `change` with the directory of the open search `handle`, while no
// other search call runs. 6 for a handle that is not open, and for a search
// of one exact name, which opened no directory.
APIRET changeInSearchedDirectory(HDIR handle, const std::function<APIRET(SearchedDirectory &)> &change);

// The status of an entry of a searched directory, from the search's own
// look at it when it was the last entry handed out; never through a link.
// 0 or the errno of the look.
int entryStatus(const SearchedDirectory &directory, const char *name, struct stat &status);

} // namespace os2::cp
