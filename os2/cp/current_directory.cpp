/*
 * Keeps one process-wide record of the current drive and each drive's directory components, tied
 * to the drive table it was built from. Every accessor goes through initialisedState, which locks
 * the record and rebuilds it from the host's working directory whenever driveTable() returns a
 * different table, so a new table drops all remembered directories. A change to the current
 * drive's directory is made on the host with chdir first and is recorded only when that succeeds.
 */
#include "cp/current_directory.h"

#include "base/diagnostics.h"
#include "cp/drive_paths.h"
#include "cp/drive_table.h"
#include "cp/errors.h"
#include "cp/path_resolution.h"

#include <array>
#include <cerrno>
#include <climits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace os2::cp {

namespace {

struct State {
    std::mutex mutex;
    // Compared by pointer with driveTable(), and any difference rebuilds every entry of
    // directories.
    std::shared_ptr<const DriveTable> table; // the table the directories belong to
    int drive = 2;
    std::array<PathComponents, driveCount> directories;
};

// Never destroyed, like the drive table: clean-up at exit still changes
// directories.
State &state()
{
    static State &instance = *new State;
    return instance;
}

PathComponents componentsOf(const std::string &drivePath)
{
    PathComponents components;
    std::string part;
    // Starts after the "X:\" prefix, and running i up to size() flushes the last part, so
    // "C:\A\\B" gives {A, B} and "C:\" gives none.
    for (size_t i = 3; i <= drivePath.size(); ++i) {
        if (i == drivePath.size() || drivePath[i] == '\\') {
            if (!part.empty())
                components.push_back(part);
            part.clear();
        } else {
            part += drivePath[i];
        }
    }
    return components;
}

std::string hostDirectoryOf(const DriveTable &table, int drive, const PathComponents &components)
{
    return hostPathBelow(table.drives[drive].root, components);
}

// Called with the state locked.
void initialiseFromHost(State &current, const std::shared_ptr<const DriveTable> &table)
{
    current.directories = {};
    char working[PATH_MAX];
    // A working directory that getcwd cannot read also gives an empty drivePath and takes the
    // boot-drive fallback.
    const std::string drivePath = getcwd(working, sizeof working) ? drivePathOf(working) : std::string();
    if (!drivePath.empty()) {
        current.drive = drivePath[0] - 'A';
        current.directories[current.drive] = componentsOf(drivePath);
    } else {
        // The working directory has no drive path (a table that binds Z:
        // elsewhere): start at the boot drive's root.
        current.drive = table->bootDrive();
        // The chdir is tried only when the boot drive is bound, and a failure is only reported:
        // the drive stays current.
        if (table->find(current.drive) && chdir(table->drives[current.drive].root.c_str()) != 0)
            diagnostic("Cannot make %s the working directory: error %d", table->drives[current.drive].root.c_str(),
                       errno);
    }
    current.table = table;
}

State &initialisedState(std::unique_lock<std::mutex> &lock)
{
    // The table is fetched before locking, and the lock is moved into the caller's object so the
    // state stays locked until the caller returns.
    const auto table = driveTable();
    State &current = state();
    lock = std::unique_lock<std::mutex>(current.mutex);
    if (current.table != table)
        initialiseFromHost(current, table);
    return current;
}

} // namespace

int currentDrive()
{
    std::unique_lock<std::mutex> lock;
    return initialisedState(lock).drive;
}

PathComponents currentDirectoryOf(int drive)
{
    std::unique_lock<std::mutex> lock;
    State &current = initialisedState(lock);
    if (drive < 0 || drive >= driveCount)
        return {};
    return current.directories[drive];
}

APIRET makeCurrentDrive(int drive)
{
    const auto table = driveTable();
    const APIRET status = driveStatus(*table, drive);
    if (status != NO_ERROR)
        return status;
    std::unique_lock<std::mutex> lock;
    State &current = initialisedState(lock);
    // For a drive recorded at {DIR}, the chdir goes to its root/DIR; if that fails, the record is
    // cleared and the root itself is tried.
    if (chdir(hostDirectoryOf(*table, drive, current.directories[drive]).c_str()) != 0) {
        // The directory went away meanwhile; the drive starts over at its root.
        current.directories[drive].clear();
        if (chdir(table->drives[drive].root.c_str()) != 0)
            return errorFromErrno(errno);
    }
    current.drive = drive;
    return NO_ERROR;
}

APIRET makeCurrentDirectory(int drive, const PathComponents &components, const std::string &hostPath)
{
    std::unique_lock<std::mutex> lock;
    State &current = initialisedState(lock);
    // For any other drive nothing changes on the host: the components are only recorded, for
    // makeCurrentDrive to use later.
    if (drive == current.drive && chdir(hostPath.c_str()) != 0)
        return errorFromErrno(errno);
    current.directories[drive] = components;
    return NO_ERROR;
}

bool isCurrentDirectory(const std::string &hostPath)
{
    const auto table = driveTable();
    std::unique_lock<std::mutex> lock;
    State &current = initialisedState(lock);
    // A plain string comparison, so the same directory reached through another spelling or a link
    // is not matched; the stat overload compares device and inode instead.
    for (int drive = 0; drive < driveCount; ++drive)
        if (table->find(drive) && hostDirectoryOf(*table, drive, current.directories[drive]) == hostPath)
            return true;
    return false;
}

bool isCurrentDirectory(const struct stat &status)
{
    const auto table = driveTable();
    std::unique_lock<std::mutex> lock;
    State &current = initialisedState(lock);
    for (int drive = 0; drive < driveCount; ++drive) {
        struct stat directory {};
        if (table->find(drive) &&
            stat(hostDirectoryOf(*table, drive, current.directories[drive]).c_str(), &directory) == 0 &&
            directory.st_dev == status.st_dev && directory.st_ino == status.st_ino)
            return true;
    }
    return false;
}

void resetCurrentDirectories()
{
    const auto table = driveTable();
    State &current = state();
    std::lock_guard<std::mutex> lock(current.mutex);
    // Unlike initialisedState, rebuilds even when the table is unchanged, dropping every drive's
    // recorded directory.
    initialiseFromHost(current, table);
}

} // namespace os2::cp
