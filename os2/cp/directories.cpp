// Creating and removing directories.
#include "cp/current_directory.h"
#include "base/diagnostics.h"
#include "cp/drive_table.h"
#include "cp/errors.h"
#include "cp/name_rules.h"
#include "cp/path_resolution.h"

#include <os2.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace os2::cp;

APIRET APIENTRY DosCreateDir(PCSZ pszDirName, PEAOP2 peaop2)
{
    if (!pszDirName)
        return ERROR_INVALID_PARAMETER;
    if (peaop2) {
        os2::diagnostic("DosCreateDir: extended attributes are not supported (%s)", pszDirName);
        return ERROR_NOT_SUPPORTED;
    }
    const ResolvedPath path = resolveDrivePath(pszDirName);
    if (path.rc != NO_ERROR)
        return path.rc;
    // Anything under the name, a link that leads nowhere included, means the
    // name is taken: callers that make unique names then draw another one.
    if (path.exists)
        return ERROR_FILE_EXISTS;
    const APIRET nameRc = checkNewName(driveTable()->drives[path.drive], path.components.back());
    if (nameRc != NO_ERROR)
        return nameRc;
    if (mkdir(path.hostPath.c_str(), 0777) != 0)
        return errorFromErrno(errno);
    return NO_ERROR;
}

APIRET APIENTRY DosDeleteDir(PCSZ pszDir)
{
    const ResolvedPath path = resolveDrivePath(pszDir);
    if (path.rc != NO_ERROR)
        return path.rc;
    // A link, even one to a directory, is not a directory here.
    if (!path.exists || !S_ISDIR(path.status.st_mode))
        return ERROR_PATH_NOT_FOUND;
    if (path.components.empty() || isCurrentDirectory(path.hostPath))
        return ERROR_CURRENT_DIRECTORY;
    if (driveTable()->drives[path.drive].readOnly)
        return ERROR_ACCESS_DENIED;
    // Removed from its parent reached without following links, so that no
    // directory is removed through one.
    const int parent = openDirectoryBelowRoot(path.drive, path.components.begin(), path.components.end() - 1);
    if (parent < 0)
        return ERROR_PATH_NOT_FOUND;
    const int removed = unlinkat(parent, path.components.back().c_str(), AT_REMOVEDIR);
    const int error = errno;
    close(parent);
    return removed == 0 ? NO_ERROR : errorFromErrno(error);
}
