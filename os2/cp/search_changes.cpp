// Deleting entries and resetting their attributes relative to the directory
// that a search opened and listed. A tree is removed through these without
// ever naming an entry by a path: no path grows past the system's limit, a
// name holding a backslash stays one name, and no directory is reached
// again by its name, which a link may have taken since it was listed.
#include "cp/current_directory.h"
#include "base/diagnostics.h"
#include "cp/errors.h"
#include "cp/file_attributes.h"
#include "cp/searches.h"

#include <os2.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace os2::cp;

namespace {

constexpr mode_t writeBits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr ULONG settableAttributes = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;

bool isEntryName(PCSZ name)
{
    return name && *name && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

} // namespace

APIRET APIENTRY Os2DeleteIn(HDIR hdir, PCSZ pszName)
{
    if (!isEntryName(pszName))
        return ERROR_INVALID_PARAMETER;
    return changeInSearchedDirectory(hdir, [&](SearchedDirectory &directory) -> APIRET {
        struct stat status {};
        if (const int error = entryStatus(directory, pszName, status); error != 0)
            return errorFromErrno(error);
        // As DosDelete: a link is deleted as the link; a directory and a
        // read-only file are refused.
        if (S_ISDIR(status.st_mode) || (attributesOf(pszName, status) & FILE_READONLY) || directory.readOnlyDrive)
            return ERROR_ACCESS_DENIED;
        return unlinkat(directory.descriptor, pszName, 0) == 0 ? NO_ERROR : errorFromErrno(errno);
    });
}

APIRET APIENTRY Os2DeleteDirIn(HDIR hdir, PCSZ pszName)
{
    if (!isEntryName(pszName))
        return ERROR_INVALID_PARAMETER;
    return changeInSearchedDirectory(hdir, [&](SearchedDirectory &directory) -> APIRET {
        struct stat status {};
        if (fstatat(directory.descriptor, pszName, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(status.st_mode))
            return ERROR_PATH_NOT_FOUND; // a link, even one to a directory, is not a directory here
        if (isCurrentDirectory(status))
            return ERROR_CURRENT_DIRECTORY;
        if (directory.readOnlyDrive)
            return ERROR_ACCESS_DENIED;
        return unlinkat(directory.descriptor, pszName, AT_REMOVEDIR) == 0 ? NO_ERROR : errorFromErrno(errno);
    });
}

APIRET APIENTRY Os2SetAttributesIn(HDIR hdir, PCSZ pszName, ULONG flAttribute)
{
    // "." is the searched directory itself, whose read-only attribute keeps
    // its entries from being removed.
    const bool itself = pszName && std::strcmp(pszName, ".") == 0;
    if (!(isEntryName(pszName) || itself) || (flAttribute & ~settableAttributes))
        return ERROR_INVALID_PARAMETER;
    return changeInSearchedDirectory(hdir, [&](SearchedDirectory &directory) -> APIRET {
        struct stat status {};
        if (const int error = entryStatus(directory, pszName, status); error != 0)
            return errorFromErrno(error);
        const ULONG present = attributesOf(pszName, status);
        // Hidden follows from the name and the directory bit from the kind
        // of entry; neither can be set on the host, nor can a system bit.
        constexpr ULONG fixed = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;
        if ((flAttribute & fixed) != (present & fixed)) {
            os2::diagnostic("Os2SetAttributesIn: attributes 0x%lx cannot be given to %s",
                            (unsigned long)flAttribute, pszName);
            return ERROR_ACCESS_DENIED;
        }
        // A link has no read-only attribute of its own to change.
        if (S_ISLNK(status.st_mode) || (flAttribute & FILE_READONLY) == (present & FILE_READONLY))
            return NO_ERROR;
        if (directory.readOnlyDrive)
            return ERROR_ACCESS_DENIED;
        const mode_t mode = (flAttribute & FILE_READONLY) ? (status.st_mode & ~writeBits) : (status.st_mode | S_IWUSR);
        if (fchmodat(directory.descriptor, pszName, mode & 07777, AT_SYMLINK_NOFOLLOW) != 0)
            return errorFromErrno(errno);
        if (directory.lastName == pszName)
            directory.lastStatus.st_mode = mode;
        return NO_ERROR;
    });
}
