/*
 * Builds the table that binds drive letters to host directories, and hands out one shared,
 * immutable copy of it. When OS2_DRIVES is set, parseDriveTable binds the listed letters with
 * their attributes. Otherwise defaultDriveTable assigns letters from C: onward to temporary
 * directories, the home directory, and network, optical or removable mounts. Both add Z: for "/"
 * when Z: is still free. driveTable returns a shared_ptr under a mutex and rebuilds it when the
 * OS2_DRIVES text changes. For the default table it also rebuilds when MountWatch reports a mount
 * change, and keeps the result only if it differs. reloadDriveTable always rebuilds and then
 * resets current directories.
 */
#include "cp/drive_table.h"

#include "base/environment.h"
#include "cp/current_directory.h"
#include "base/diagnostics.h"
#include "cp/host_mounts.h"
#include "cp/text_files.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <set>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace os2::cp {

namespace {

std::string withoutTrailingSlashes(std::string path)
{
    // A lone "/" is kept, because the loop stops at size 1.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Roots are kept in the form the host reports for its working directory,
// so that the drive path of that directory is found.
std::string canonicalRoot(const std::string &path)
{
    char resolved[PATH_MAX];
    // realpath resolves symbolic links and dots. When it fails, for example because the directory
    // is missing, the given text is used without its trailing slashes.
    if (realpath(path.c_str(), resolved))
        return resolved;
    return withoutTrailingSlashes(path);
}

bool isDirectory(const std::string &path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string measuredDriverName(const std::vector<HostMount> &mounts, const std::string &root)
{
    const HostMount *mount = mountHolding(mounts, root);
    return mount ? driverNameOf(mount->fsType) : std::string();
}

void addRootOfHostTree(DriveTable &table, const std::vector<HostMount> &mounts)
{
    Drive &z = table.drives[driveZ];
    // Z: is added only when the configuration has not already bound it. The added Z: is kept out
    // of the drive map.
    if (z.bound)
        return;
    z.bound = true;
    z.root = "/";
    z.driverName = measuredDriverName(mounts, "/");
    z.inDriveMap = false;
}

bool parseFreeBytes(const std::string &text, uint64_t &bytes)
{
    // A leading '+', '-' or space, which strtoull would accept, is refused here. errno catches
    // values beyond unsigned long long, and *end catches trailing text. So "free=1024" gives 1024,
    // while "free=-1" and "free=10k" are refused.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    char *end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    bytes = value;
    return true;
}

bool applyAttribute(Drive &drive, const std::string &attribute)
{
    // "fs=" with no name after it matches none of the branches and counts as an unknown attribute.
    if (attribute.rfind("fs=", 0) == 0 && attribute.size() > 3)
        drive.driverName = attribute.substr(3);
    else if (attribute == "remote")
        drive.attachType = FSAT_REMOTEDRV;
    else if (attribute == "removable")
        drive.removable = true;
    else if (attribute == "notready")
        drive.ready = false;
    else if (attribute == "readonly")
        drive.readOnly = true;
    else if (attribute.rfind("free=", 0) == 0) {
        uint64_t bytes = 0;
        if (!parseFreeBytes(attribute.substr(5), bytes))
            return false;
        drive.simulatedFreeBytes = bytes;
    } else
        return false;
    return true;
}

struct Candidate {
    std::string path;
    bool mustBeWritable;
    // Media candidates set this field and are taken even when they are not writable.
    const HostMount *medium; // set for mounted media
};

std::vector<Candidate> defaultCandidates(const std::vector<HostMount> &mounts)
{
    std::vector<Candidate> candidates;
    const char *tmpdir = std::getenv("TMPDIR");
    // The order of candidates gives the order of letters: the temporary directory comes first and
    // so is tried for C:. An unset or empty TMPDIR falls back to "/tmp".
    candidates.push_back({tmpdir && *tmpdir ? tmpdir : "/tmp", true, nullptr});
    candidates.push_back({"/var/tmp", true, nullptr});
    if (const char *home = std::getenv("HOME"); home && *home)
        candidates.push_back({home, true, nullptr});
    for (const HostMount &mount : mounts)
        if (!isPseudoFilesystem(mount.fsType) &&
            (isNetworkFilesystem(mount.fsType) || isOpticalMedium(mount) || isRemovableMedium(mount)))
            candidates.push_back({mount.mountPoint, false, &mount});
    return candidates;
}

} // namespace

const Drive *DriveTable::find(int index) const
{
    // Any int may be passed in: an index out of range or an unbound drive gives nullptr.
    if (index < 0 || index >= driveCount || !drives[index].bound)
        return nullptr;
    return &drives[index];
}

int DriveTable::bootDrive() const
{
    // C: is preferred, then the lowest bound drive. An empty table still answers 2.
    if (drives[2].bound)
        return 2;
    for (int index = 0; index < driveCount; ++index)
        if (drives[index].bound)
            return index;
    return 2;
}

APIRET driveStatus(const DriveTable &table, int index)
{
    const Drive *drive = table.find(index);
    if (!drive)
        return ERROR_INVALID_DRIVE;
    return drive->ready ? NO_ERROR : ERROR_NOT_READY;
}

DriveTable parseDriveTable(const std::string &text)
{
    const std::vector<HostMount> mounts = readHostMounts();
    DriveTable table;
    for (const std::string &entry : splitText(text, ';')) {
        if (entry.empty())
            continue;
        const std::vector<std::string> fields = splitText(entry, ',');
        const std::string &binding = fields[0];
        // Each entry reads LETTER=/path followed by comma-separated attributes, for example
        // "d=/data,removable,free=1000". The letter's case is folded.
        if (binding.size() < 3 || !std::isalpha(static_cast<unsigned char>(binding[0])) || binding[1] != '=' ||
            binding[2] != '/') {
            diagnostic("OS2_DRIVES: \"%s\" is not LETTER=/absolute/path; left out", entry.c_str());
            continue;
        }
        Drive drive;
        drive.bound = true;
        drive.root = canonicalRoot(binding.substr(2));
        drive.driverName = measuredDriverName(mounts, drive.root);
        bool wellFormed = true;
        // Every attribute is applied and each unknown one is reported. A single unknown attribute
        // drops the whole drive.
        for (size_t i = 1; i < fields.size(); ++i)
            if (!applyAttribute(drive, fields[i])) {
                diagnostic("OS2_DRIVES: unknown drive attribute \"%s\" in \"%s\"; drive left out",
                           fields[i].c_str(), entry.c_str());
                wellFormed = false;
            }
        if (!wellFormed)
            continue;
        // A drive already marked notready skips this check. A missing directory only makes the
        // drive not ready, rather than dropping it.
        if (drive.ready && !isDirectory(drive.root)) {
            diagnostic("OS2_DRIVES: %s is not a directory; drive %c: is not ready", drive.root.c_str(),
                       std::toupper(static_cast<unsigned char>(binding[0])));
            drive.ready = false;
        }
        // A later entry for the same letter replaces an earlier one.
        table.drives[std::toupper(static_cast<unsigned char>(binding[0])) - 'A'] = drive;
    }
    addRootOfHostTree(table, mounts);
    return table;
}

DriveTable defaultDriveTable()
{
    const std::vector<HostMount> mounts = readHostMounts();
    DriveTable table;
    std::set<dev_t> devicesTaken;
    // Letters run from C: up to Y:, and the loop stops before Z:.
    int next = 2; // C:
    for (const Candidate &candidate : defaultCandidates(mounts)) {
        if (next >= driveZ)
            break;
        const std::string root = canonicalRoot(candidate.path);
        struct stat status {};
        struct statvfs filesystem {};
        // A candidate that is missing, is not a directory, or lies on a device already taken is
        // skipped. So when /tmp and /var/tmp share a filesystem, only /tmp becomes a drive.
        if (stat(root.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            statvfs(root.c_str(), &filesystem) != 0 || devicesTaken.count(status.st_dev))
            continue;
        const HostMount *mount = candidate.medium ? candidate.medium : mountHolding(mounts, root);
        if (mount && isPseudoFilesystem(mount->fsType))
            continue;
        // The install program could not run from a noexec filesystem.
        if (filesystem.f_flag & ST_NOEXEC)
            continue;
        // Writable needs both a mount that is not read-only and write access for this process.
        const bool writable = !(filesystem.f_flag & ST_RDONLY) && access(root.c_str(), W_OK) == 0;
        if (candidate.mustBeWritable && !writable)
            continue;
        Drive drive;
        drive.bound = true;
        drive.root = root;
        drive.driverName = mount ? driverNameOf(mount->fsType) : std::string();
        if (candidate.medium) {
            // candidate.medium is set here, so mount is the same non-null pointer.
            if (isNetworkFilesystem(mount->fsType))
                drive.attachType = FSAT_REMOTEDRV;
            drive.removable = isOpticalMedium(*mount) || isRemovableMedium(*mount);
        }
        devicesTaken.insert(status.st_dev);
        table.drives[next++] = drive;
    }
    addRootOfHostTree(table, mounts);
    return table;
}

namespace {

std::optional<std::string> configuredTable()
{
    if (const char *configured = environment::drives())
        return std::string(configured);
    return std::nullopt;
}

std::shared_ptr<const DriveTable> loadDriveTable(const std::optional<std::string> &configured)
{
    if (configured)
        return std::make_shared<const DriveTable>(parseDriveTable(*configured));
    return std::make_shared<const DriveTable>(defaultDriveTable());
}

bool sameDrive(const Drive &a, const Drive &b)
{
    // Every field takes part in the comparison, so any visible change to any drive counts as a
    // difference.
    return a.bound == b.bound && a.root == b.root && a.attachType == b.attachType &&
           a.driverName == b.driverName && a.removable == b.removable && a.ready == b.ready &&
           a.readOnly == b.readOnly && a.inDriveMap == b.inDriveMap &&
           a.simulatedFreeBytes == b.simulatedFreeBytes;
}

bool sameTable(const DriveTable &a, const DriveTable &b)
{
    return std::equal(a.drives.begin(), a.drives.end(), b.drives.begin(), sameDrive);
}

// The mount namespace the process is in: a process that enters another one
// (unshare) sees other mounts.
ino_t mountNamespace()
{
    struct stat status {};
    // 0 is returned when the namespace cannot be read.
    return stat("/proc/self/ns/mnt", &status) == 0 ? status.st_ino : 0;
}

// Tells whether the host's mount table changed since the last question: the
// kernel marks an open mountinfo file with POLLPRI when a filesystem is
// mounted or unmounted, so a query costs one poll() and no reading.
class MountWatch {
public:
    // Watches from now on, the mount namespace that the process is in now.
    void restart()
    {
        // Restarting closes the previous descriptor, so at most one is open.
        if (fd_ >= 0)
            close(fd_);
        fd_ = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        namespace_ = mountNamespace();
    }

    // True after a change, and always where mountinfo cannot be watched.
    bool changed()
    {
        // When mountinfo could not be opened, every call reports a change, so the default table is
        // rebuilt and compared each time.
        if (fd_ < 0)
            return true;
        if (mountNamespace() != namespace_) {
            restart();
            return true;
        }
        pollfd watched{fd_, POLLPRI, 0};
        // The timeout is 0, so poll never waits. POLLERR is also taken as a change.
        return poll(&watched, 1, 0) > 0 && (watched.revents & (POLLPRI | POLLERR));
    }

private:
    int fd_ = -1;
    ino_t namespace_ = 0;
};

// Never destroyed: the exit list runs clean-up code that still needs the
// table after static objects would have been destroyed.
struct TableHolder {
    std::mutex mutex;
    std::shared_ptr<const DriveTable> table;
    // This holds nullopt for the default table, so switching between configured and default counts
    // as a change.
    std::optional<std::string> source; // the OS2_DRIVES it was built from
    MountWatch mounts;                 // for the default table
};

TableHolder &holder()
{
    static TableHolder &instance = *new TableHolder;
    return instance;
}

} // namespace

std::shared_ptr<const DriveTable> driveTable()
{
    TableHolder &tables = holder();
    // The environment is read before the lock is taken.
    const std::optional<std::string> configured = configuredTable();
    std::lock_guard<std::mutex> lock(tables.mutex);
    // A program (a test, typically) that sets OS2_DRIVES gets its table.
    if (!tables.table || tables.source != configured) {
        tables.mounts.restart(); // what is mounted now is in the new table
        tables.table = loadDriveTable(configured);
        tables.source = configured;
    } else if (!configured && tables.mounts.changed()) {
        // The default table follows the host's mounts. A change that leaves
        // every drive as it was keeps the table, and with it each drive's
        // current directory.
        auto rebuilt = loadDriveTable(configured);
        if (!sameTable(*rebuilt, *tables.table))
            tables.table = std::move(rebuilt);
    }
    // Callers that still hold an older pointer keep that table intact until they release it.
    return tables.table;
}

void reloadDriveTable()
{
    {
        TableHolder &tables = holder();
        const std::optional<std::string> configured = configuredTable();
        std::lock_guard<std::mutex> lock(tables.mutex);
        tables.mounts.restart();
        tables.table = loadDriveTable(configured);
        tables.source = configured;
    }
    // Current directories are reset only after the new table is in place and the mutex has been
    // released.
    resetCurrentDirectories();
}

} // namespace os2::cp
