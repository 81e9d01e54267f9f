// Opening, reading, writing and deleting files.
#include "base/diagnostics.h"
#include "base/system_calls.h"
#include "cp/drive_devices.h"
#include "cp/drive_table.h"
#include "cp/errors.h"
#include "cp/free_space.h"
#include "cp/name_rules.h"
#include "cp/path_resolution.h"

#include <os2.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace os2::cp;

namespace {

// The low three bits of an open mode choose the access.
constexpr ULONG accessMask = 0x0007;
// These bits choose the sharing mode, which is checked for range and then ignored.
constexpr ULONG shareMask = 0x0070;

// OS/2 keeps a read-only attribute that stops writes and deletion for
// everybody; the host's nearest equivalent is a file its owner may not write.
bool isReadOnlyFile(const struct stat &status)
{
    // Only regular files; directories are refused before this is asked.
    return S_ISREG(status.st_mode) && !(status.st_mode & S_IWUSR);
}

int hostAccessFlags(ULONG access)
{
    // validRequest has already refused values above read-write, so the default case is read-only
    // access.
    switch (access) {
    case OPEN_ACCESS_WRITEONLY:
        return O_WRONLY;
    case OPEN_ACCESS_READWRITE:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

// Gives the file its initial size with real blocks behind it, so that a
// drive without that much room refuses it now and not half-way through.
APIRET reserve(const Drive &drive, int descriptor, ULONG size)
{
    // A size of 0 reserves nothing, so a replaced file stays empty.
    if (size == 0)
        return NO_ERROR;
    // The simulated free space is checked first, since the host disk may have more room than the
    // drive claims.
    if (drive.simulatedFreeBytes && size > *drive.simulatedFreeBytes)
        return ERROR_DISK_FULL;
    // posix_fallocate returns its error number rather than setting errno.
    const int error = posix_fallocate(descriptor, 0, size);
    return error == 0 ? NO_ERROR : errorFromErrno(error);
}

// The fields of a DosOpen call after decoding: ifExists is the low nibble of the open flags,
// createIfNew comes from the high nibble.
struct OpenRequest {
    ULONG access;
    bool inheritable;
    bool writeThrough;
    ULONG ifExists;
    bool createIfNew;
    ULONG size;
    ULONG attributes;
};

APIRET openExisting(const Drive &drive, const ResolvedPath &path, const OpenRequest &request, HFILE &handle,
                    ULONG &action)
{
    // Refused before anything on the host is looked at.
    if (request.ifExists == OPEN_ACTION_FAIL_IF_EXISTS)
        return ERROR_FILE_EXISTS;
    // stat follows links, so a link to a directory is refused too; if stat fails, target stays
    // zeroed, counts as writable, and open reports the error.
    struct stat target {};
    if (stat(path.hostPath.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
        return ERROR_ACCESS_DENIED;
    const bool replace = request.ifExists == OPEN_ACTION_REPLACE_IF_EXISTS;
    // Replacing truncates, so it counts as a write even with read-only access.
    const bool writes = request.access != OPEN_ACCESS_READONLY || replace;
    if (writes && (drive.readOnly || isReadOnlyFile(target)))
        return ERROR_ACCESS_DENIED;
    const int flags = hostAccessFlags(request.access) | (replace ? O_TRUNC : 0) |
                      (request.inheritable ? 0 : O_CLOEXEC) | (request.writeThrough ? O_DSYNC : 0);
    const int descriptor = open(path.hostPath.c_str(), flags);
    if (descriptor < 0)
        return errorFromErrno(errno);
    // Only a replacement gets the requested size; opening an existing file otherwise ignores it.
    if (replace) {
        const APIRET rc = reserve(drive, descriptor, request.size);
        // The descriptor is closed, but the truncation open already made stays.
        if (rc != NO_ERROR) {
            close(descriptor);
            return rc;
        }
    }
    handle = static_cast<HFILE>(descriptor);
    action = replace ? FILE_TRUNCATED : FILE_EXISTED;
    return NO_ERROR;
}

APIRET createNew(const Drive &drive, const ResolvedPath &path, const OpenRequest &request, HFILE &handle,
                 ULONG &action)
{
    // Without create-if-new, a missing file is an error.
    if (!request.createIfNew)
        return ERROR_FILE_NOT_FOUND;
    // Hidden and system are properties of names and places on the host,
    // which a new file cannot be given.
    if (request.attributes & (FILE_HIDDEN | FILE_SYSTEM)) {
        os2::diagnostic("DosOpen: a new file cannot be made hidden or system (%s)", path.hostPath.c_str());
        return ERROR_NOT_SUPPORTED;
    }
    // The last component is checked before anything is created, so a refused name leaves nothing
    // behind.
    const APIRET nameRc = checkNewName(drive, path.components.back());
    if (nameRc != NO_ERROR)
        return nameRc;
    // Checked before the file exists, so a request too large for the simulated drive creates
    // nothing.
    if (drive.simulatedFreeBytes && request.size > *drive.simulatedFreeBytes)
        return ERROR_DISK_FULL;
    // O_EXCL with O_NOFOLLOW: whatever took the name since the lookup, a
    // dangling or planted link included, is neither replaced nor followed.
    const int flags = hostAccessFlags(request.access) | O_CREAT | O_EXCL | O_NOFOLLOW |
                      (request.inheritable ? 0 : O_CLOEXEC) | (request.writeThrough ? O_DSYNC : 0);
    // The process umask still trims 0666.
    const int descriptor = open(path.hostPath.c_str(), flags, 0666);
    if (descriptor < 0)
        return errorFromErrno(errno);
    const APIRET rc = reserve(drive, descriptor, request.size);
    if (rc != NO_ERROR) {
        close(descriptor);
        // The file made a moment ago is removed, so a failed creation leaves no empty file.
        unlink(path.hostPath.c_str());
        return rc;
    }
    // Write permission is dropped only after the space is reserved, and the descriptor already
    // open for writing keeps writing.
    if (request.attributes & FILE_READONLY) {
        struct stat status {};
        if (fstat(descriptor, &status) == 0)
            fchmod(descriptor, status.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
    }
    handle = static_cast<HFILE>(descriptor);
    action = FILE_CREATED;
    return NO_ERROR;
}

// Accepts only flags within the low byte, an if-exists action no higher than replace, an if-new
// action of fail or create, access up to read-write and a sharing mode in range. Fail in both
// cases is refused, since such a call could do nothing: OPEN_ACTION_CREATE_IF_NEW |
// OPEN_ACTION_REPLACE_IF_EXISTS passes.
bool validRequest(ULONG fsOpenFlags, ULONG fsOpenMode)
{
    const ULONG ifExists = fsOpenFlags & 0x0F;
    const ULONG ifNew = fsOpenFlags & 0xF0;
    const ULONG share = fsOpenMode & shareMask;
    return (fsOpenFlags & ~0xFFu) == 0 && ifExists <= OPEN_ACTION_REPLACE_IF_EXISTS &&
           (ifNew == OPEN_ACTION_FAIL_IF_NEW || ifNew == OPEN_ACTION_CREATE_IF_NEW) &&
           (ifExists != OPEN_ACTION_FAIL_IF_EXISTS || ifNew != OPEN_ACTION_FAIL_IF_NEW) &&
           (fsOpenMode & accessMask) <= OPEN_ACCESS_READWRITE && share >= OPEN_SHARE_DENYREADWRITE &&
           share <= OPEN_SHARE_DENYNONE;
}

} // namespace

APIRET APIENTRY DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute,
                        ULONG fsOpenFlags, ULONG fsOpenMode, PEAOP2 peaop2)
{
    if (!pszFileName || !phf || !pulAction)
        return ERROR_INVALID_PARAMETER;
    if (peaop2) {
        os2::diagnostic("DosOpen: extended attributes are not supported (%s)", pszFileName);
        return ERROR_NOT_SUPPORTED;
    }
    // Worked out before the device branch, which needs it too.
    const bool inheritable = !(fsOpenMode & OPEN_FLAGS_NOINHERIT);
    // Drive devices skip the flag checks and the path resolution below.
    if (fsOpenMode & OPEN_FLAGS_DASD) {
        const APIRET rc = openDriveDevice(pszFileName, inheritable, *phf);
        if (rc == NO_ERROR)
            *pulAction = FILE_EXISTED;
        return rc;
    }
    if (!validRequest(fsOpenFlags, fsOpenMode))
        return ERROR_INVALID_PARAMETER;
    const ResolvedPath path = resolveDrivePath(pszFileName);
    if (path.rc != NO_ERROR)
        return path.rc;
    // A path with no components names a drive's root, which cannot be opened as a file.
    if (path.components.empty())
        return ERROR_ACCESS_DENIED; // a drive's root directory
    const auto table = driveTable();
    const Drive &drive = table->drives[path.drive];
    // Sharing modes are accepted and not enforced: the host has no
    // mandatory sharing between processes.
    const OpenRequest request{fsOpenMode & accessMask,
                              inheritable,
                              (fsOpenMode & OPEN_FLAGS_WRITE_THROUGH) != 0,
                              fsOpenFlags & 0x0F,
                              (fsOpenFlags & 0xF0) == OPEN_ACTION_CREATE_IF_NEW,
                              cbFile,
                              ulAttribute};
    ULONG action = 0;
    HFILE handle = 0;
    // The outputs are written only on success.
    const APIRET rc = path.exists ? openExisting(drive, path, request, handle, action)
                                  : createNew(drive, path, request, handle, action);
    if (rc == NO_ERROR) {
        *phf = handle;
        *pulAction = action;
    }
    return rc;
}

APIRET APIENTRY DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual)
{
    // A null buffer is allowed only for a count of 0; at end of file the call succeeds with 0
    // bytes read.
    if (!pcbActual || (!pBuffer && cbRead > 0))
        return ERROR_INVALID_PARAMETER;
    const ssize_t count = os2::retryInterrupted([&] { return read(static_cast<int>(hFile), pBuffer, cbRead); });
    if (count < 0) {
        *pcbActual = 0;
        return errorFromErrno(errno);
    }
    *pcbActual = static_cast<ULONG>(count);
    return NO_ERROR;
}

APIRET APIENTRY DosWrite(HFILE hFile, const void *pBuffer, ULONG cbWrite, PULONG pcbActual)
{
    if (!pcbActual || (!pBuffer && cbWrite > 0))
        return ERROR_INVALID_PARAMETER;
    // writeAll reports how many bytes it wrote; a short count means errno holds the cause.
    const size_t written = os2::writeAll(static_cast<int>(hFile), pBuffer, cbWrite);
    *pcbActual = static_cast<ULONG>(written);
    // The partial count is handed back even when an error is returned.
    return written < cbWrite ? errorFromErrno(errno) : NO_ERROR;
}

APIRET APIENTRY DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, PULONG ibActual)
{
    int whence;
    switch (method) {
    case FILE_BEGIN:
        whence = SEEK_SET;
        break;
    case FILE_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_END:
        whence = SEEK_END;
        break;
    default:
        return ERROR_INVALID_FUNCTION;
    }
    // A negative offset from the start is refused before the host sees it; from the current
    // position or the end, lseek's EINVAL gives the same error.
    if (method == FILE_BEGIN && ib < 0)
        return ERROR_NEGATIVE_SEEK;
    const off_t position = lseek(static_cast<int>(hFile), ib, whence);
    if (position < 0)
        return errno == EINVAL ? ERROR_NEGATIVE_SEEK : errorFromErrno(errno);
    if (ibActual)
        *ibActual = position > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<ULONG>(position);
    return NO_ERROR;
}

APIRET APIENTRY DosClose(HFILE hFile)
{
    // The drive-device record for this handle is dropped before the descriptor number is released.
    forgetDriveDevice(hFile);
    // Linux releases the descriptor even when close is interrupted.
    if (close(static_cast<int>(hFile)) != 0 && errno != EINTR)
        return errorFromErrno(errno);
    return NO_ERROR;
}

APIRET APIENTRY DosDelete(PCSZ pszFile)
{
    const ResolvedPath path = resolveDrivePath(pszFile);
    if (path.rc != NO_ERROR)
        return path.rc;
    if (!path.exists)
        return ERROR_FILE_NOT_FOUND;
    // A link is deleted as the link; its target is never looked at.
    if (path.components.empty() || S_ISDIR(path.status.st_mode) || isReadOnlyFile(path.status))
        return ERROR_ACCESS_DENIED;
    // The drive's read-only flag is checked after the entry's own status.
    if (driveTable()->drives[path.drive].readOnly)
        return ERROR_ACCESS_DENIED;
    if (unlink(path.hostPath.c_str()) != 0)
        return errorFromErrno(errno);
    return NO_ERROR;
}
