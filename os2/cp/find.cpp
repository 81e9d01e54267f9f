// Directory searches. Entries are never followed: a symbolic link, even one
// to a directory, is reported as a file, and no search lists the directory
// behind one, so that a recursive removal that walks a tree through these
// calls cannot leave it. A search keeps its directory open, and the calls
// of searches.h change its entries relative to it.
#include "base/diagnostics.h"
#include "cp/drive_table.h"
#include "cp/file_attributes.h"
#include "cp/path_resolution.h"
#include "cp/searches.h"
#include "cp/wildcards.h"

#include <os2.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace os2::cp;

namespace {

constexpr ULONG validMask = 0x37 | (0x37 << 8);

struct Search {
    // The directory of the entries, open from the scan on, so that each
    // entry is looked at, and changed, in the directory that was listed,
    // even if a link has taken that directory's name meanwhile.
    std::shared_ptr<DIR> directory;
    std::vector<std::string> names; // matching names, looked at one by one
    size_t next = 0;
    ULONG mask = 0;
    bool readOnlyDrive = false;
    std::optional<struct stat> lookedUp; // the status of a name looked up exactly
    LocalTimes times;
    size_t last = 0;        // one past the entry handed out last; 0 before the first
    struct stat lastStatus {}; // that entry's status
};

struct Searches {
    std::mutex mutex;
    std::map<HDIR, Search> open;
};

// Never destroyed: clean-up in the exit list searches directories.
Searches &searches()
{
    static Searches &instance = *new Searches;
    return instance;
}

HDIR unusedHandle(const std::map<HDIR, Search> &open)
{
    HDIR handle = HDIR_SYSTEM + 1;
    while (open.count(handle))
        ++handle;
    return handle;
}

struct Prepared {
    APIRET rc = NO_ERROR;
    Search search;
};

// The entries come in the order the directory gives them, unsorted, with
// "." and ".." first as on OS/2; a drive's root has neither. A name holding a
// backslash is listed like any other: it is one entry of this directory,
// and a caller that changes it relative to the search never joins it into
// a path.
Prepared list(int descriptor, bool root, const std::string &pattern, ULONG mask, bool readOnlyDrive)
{
    Prepared prepared;
    DIR *stream = descriptor >= 0 ? fdopendir(descriptor) : nullptr;
    if (!stream) {
        if (descriptor >= 0)
            close(descriptor);
        prepared.rc = ERROR_PATH_NOT_FOUND;
        return prepared;
    }
    std::vector<std::string> &names = prepared.search.names;
    size_t dotEntries = 0;
    const bool everything = pattern == "*" || pattern == "*.*";
    while (const dirent *entry = readdir(stream)) {
        const char *name = entry->d_name;
        const bool dot = name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
        if (dot && root)
            continue;
        if (!everything && !wildcardMatches(pattern, name))
            continue;
        names.emplace_back(name);
        if (dot)
            std::rotate(names.begin() + static_cast<std::ptrdiff_t>(dotEntries++), names.end() - 1, names.end());
    }
    prepared.search.directory.reset(stream, closedir);
    prepared.search.mask = mask;
    prepared.search.readOnlyDrive = readOnlyDrive;
    return prepared;
}

Prepared scan(const char *directoryPart, const std::string &pattern, ULONG mask)
{
    Prepared prepared;
    const ResolvedPath directory = resolveDrivePath(directoryPart);
    prepared.rc = directory.rc;
    if (prepared.rc != NO_ERROR)
        return prepared;
    const int descriptor = directory.exists
                               ? openDirectoryBelowRoot(directory.drive, directory.components.begin(),
                                                        directory.components.end())
                               : -1;
    return list(descriptor, directory.components.empty(), pattern, mask,
                driveTable()->drives[directory.drive].readOnly);
}

// A name without wildcards is looked up, never searched for.
Prepared lookUp(const char *searchName, ULONG mask)
{
    Prepared prepared;
    const ResolvedPath path = resolveDrivePath(searchName);
    prepared.rc = path.rc;
    if (prepared.rc != NO_ERROR || !path.exists || path.components.empty())
        return prepared;
    prepared.search.names.push_back(path.components.back());
    prepared.search.mask = mask;
    prepared.search.lookedUp = path.status;
    return prepared;
}

// Fills as many records as are wanted and fit; 18 when none is left, 111
// when not even one fits.
APIRET fill(Search &search, PVOID buffer, ULONG size, PULONG count)
{
    auto *bytes = static_cast<unsigned char *>(buffer);
    const ULONG wanted = *count;
    ULONG filled = 0;
    size_t offset = 0;
    size_t previous = 0;
    while (filled < wanted && search.next < search.names.size()) {
        const std::string &name = search.names[search.next];
        struct stat status {};
        bool present = true;
        if (search.lookedUp)
            status = *search.lookedUp; // no second look at a name just looked up
        else
            present = fstatat(dirfd(search.directory.get()), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
        if (!present || !attributesMatch(attributesOf(name, status), search.mask)) {
            ++search.next; // gone since the scan, or not asked for
            continue;
        }
        const size_t recordSize = offsetof(FILEFINDBUF3, achName) + name.size() + 1;
        if (offset + recordSize > size) {
            if (filled == 0)
                return ERROR_BUFFER_OVERFLOW;
            break;
        }
        FILEFINDBUF3 record{};
        fillFindRecord(record, name, status, search.times);
        search.last = search.next + 1;
        search.lastStatus = status;
        if (filled > 0) {
            const ULONG distance = static_cast<ULONG>(offset - previous);
            std::memcpy(bytes + previous, &distance, sizeof distance);
        }
        std::memcpy(bytes + offset, &record, recordSize);
        previous = offset;
        offset = (offset + recordSize + 3) & ~size_t{3};
        ++filled;
        ++search.next;
    }
    *count = filled;
    return filled == 0 ? ERROR_NO_MORE_FILES : NO_ERROR;
}

// Checks the arguments of a new search and ends an old one on its handle;
// 0 when the search may start.
APIRET beginSearch(Searches &table, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf, PULONG pcFileNames,
                   ULONG ulInfoLevel, const char *call)
{
    if (ulInfoLevel != FIL_STANDARD) {
        os2::diagnostic("%s: information level %lu is not supported", call, (unsigned long)ulInfoLevel);
        return ERROR_INVALID_LEVEL;
    }
    if (!phdir || !pfindbuf || !pcFileNames || *pcFileNames == 0 || (flAttribute & ~validMask))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(table.mutex);
    if (*phdir != HDIR_CREATE && *phdir != HDIR_SYSTEM && !table.open.count(*phdir))
        return ERROR_INVALID_HANDLE;
    // A new search on a handle in use ends the old one.
    if (*phdir != HDIR_CREATE)
        table.open.erase(*phdir);
    return NO_ERROR;
}

// Hands out the first records of a prepared search and keeps it open
// under its handle.
APIRET openSearch(Searches &table, Prepared &prepared, PHDIR phdir, PVOID pfindbuf, ULONG cbBuf,
                  PULONG pcFileNames)
{
    if (prepared.rc != NO_ERROR)
        return prepared.rc;
    const APIRET rc = fill(prepared.search, pfindbuf, cbBuf, pcFileNames);
    if (rc != NO_ERROR)
        return rc;
    std::lock_guard<std::mutex> lock(table.mutex);
    const HDIR handle = *phdir == HDIR_CREATE ? unusedHandle(table.open) : *phdir;
    table.open[handle] = std::move(prepared.search);
    *phdir = handle;
    return NO_ERROR;
}

} // namespace

APIRET APIENTRY DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf, ULONG cbBuf,
                             PULONG pcFileNames, ULONG ulInfoLevel)
{
    if (!pszFileSpec)
        return ERROR_INVALID_PARAMETER;
    Searches &table = searches();
    const APIRET rc = beginSearch(table, phdir, flAttribute, pfindbuf, pcFileNames, ulInfoLevel, "DosFindFirst");
    if (rc != NO_ERROR)
        return rc;
    const std::string searchName = pszFileSpec;
    const size_t separator = searchName.find_last_of("\\/");
    const size_t nameStart = separator != std::string::npos ? separator + 1
                             : (searchName.size() >= 2 && searchName[1] == ':') ? 2
                                                                     : 0;
    const std::string pattern = searchName.substr(nameStart);
    const bool searchesNames = hasWildcards(pattern) || pattern == "." || pattern == ".." || pattern.empty();
    Prepared prepared = searchesNames ? scan(searchName.substr(0, nameStart).c_str(), pattern, flAttribute)
                                      : lookUp(pszFileSpec, flAttribute);
    return openSearch(table, prepared, phdir, pfindbuf, cbBuf, pcFileNames);
}

APIRET APIENTRY Os2FindFirstIn(HDIR hdirParent, PCSZ pszDirName, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf,
                               ULONG cbBuf, PULONG pcFileNames, ULONG ulInfoLevel)
{
    if (!pszDirName || !*pszDirName)
        return ERROR_INVALID_PARAMETER;
    Searches &table = searches();
    APIRET rc = beginSearch(table, phdir, flAttribute, pfindbuf, pcFileNames, ulInfoLevel, "Os2FindFirstIn");
    if (rc != NO_ERROR)
        return rc;
    int descriptor = -1;
    bool readOnlyDrive = false;
    {
        std::lock_guard<std::mutex> lock(table.mutex);
        const auto parent = table.open.find(hdirParent);
        if (parent == table.open.end() || !parent->second.directory)
            return ERROR_INVALID_HANDLE;
        // Never through a link: a link in the directory's place is a file.
        descriptor = openat(dirfd(parent->second.directory.get()), pszDirName,
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        readOnlyDrive = parent->second.readOnlyDrive;
    }
    Prepared prepared = list(descriptor, false, "*", flAttribute, readOnlyDrive);
    return openSearch(table, prepared, phdir, pfindbuf, cbBuf, pcFileNames);
}

APIRET APIENTRY DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames)
{
    if (!pfindbuf || !pcFilenames || *pcFilenames == 0)
        return ERROR_INVALID_PARAMETER;
    Searches &table = searches();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.open.find(hDir);
    if (found == table.open.end())
        return ERROR_INVALID_HANDLE;
    return fill(found->second, pfindbuf, cbfindbuf, pcFilenames);
}

APIRET APIENTRY DosFindClose(HDIR hDir)
{
    Searches &table = searches();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.open.erase(hDir) ? NO_ERROR : ERROR_INVALID_HANDLE;
}

namespace os2::cp {

APIRET changeInSearchedDirectory(HDIR handle, const std::function<APIRET(SearchedDirectory &)> &change)
{
    static const std::string noEntry;
    Searches &table = searches();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.open.find(handle);
    if (found == table.open.end() || !found->second.directory)
        return ERROR_INVALID_HANDLE;
    Search &search = found->second;
    SearchedDirectory directory{dirfd(search.directory.get()), search.readOnlyDrive,
                                search.last > 0 ? search.names[search.last - 1] : noEntry, search.lastStatus};
    return change(directory);
}

int entryStatus(const SearchedDirectory &directory, const char *name, struct stat &status)
{
    if (!directory.lastName.empty() && directory.lastName == name) {
        status = directory.lastStatus;
        return 0;
    }
    return fstatat(directory.descriptor, name, &status, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

} // namespace os2::cp
