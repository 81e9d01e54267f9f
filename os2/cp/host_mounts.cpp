/*
 * Reads the host's mount table and answers questions about its mounts. readHostMounts turns each
 * line of /proc/self/mountinfo into a HostMount with its device number, unescaped mount point,
 * filesystem type and source. mountHolding then picks from those records the mount that holds a
 * given host path. The remaining functions classify a mount by its type name or source, map a type
 * to an OS/2 driver name, and read the sysfs removable flag of the mount's block device.
 */
#include "cp/host_mounts.h"
#include "cp/text_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace os2::cp {

namespace {

// Mount points carry spaces and other bytes as octal escapes ("\040").
std::string unescapeMountField(const std::string &field)
{
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        // A backslash followed by a digit and two more characters is read as a three-digit octal
        // number. For example, "\040" gives 32, a space, and i then skips past the three digits.
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::isdigit(static_cast<unsigned char>(field[i + 1]))) {
            text += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

// True when mountPoint is the path itself or a directory above it: "/mnt/a" holds "/mnt/a/b" but
// not "/mnt/ab", and the root mount holds every path.
bool contains(const std::string &path, const std::string &mountPoint)
{
    if (mountPoint == "/")
        return true;
    return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// True only when the file's first word parses as decimal 1; a missing or empty file counts as
// false.
bool readFlag(const std::string &file)
{
    const std::optional<std::string> content = readWholeFile(file);
    if (!content)
        return false;
    const std::vector<std::string> words = wordsOf(*content);
    return !words.empty() && std::strtol(words[0].c_str(), nullptr, 10) == 1;
}

} // namespace

std::vector<HostMount> readHostMounts()
{
    std::vector<HostMount> mounts;
    const std::string table = readWholeFile("/proc/self/mountinfo").value_or("");
    for (const std::string &line : splitText(table, '\n')) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const std::vector<std::string> fields = wordsOf(line);
        // Lines with fewer than six fields can't reach the mount options and are skipped.
        if (fields.size() < 6)
            continue;
        const std::string &numbers = fields[2];
        const std::string &mountPoint = fields[4];
        // The number of optional fields varies, so the "-" separator is searched for from the
        // seventh field on. The type and source follow it, and a line that lacks them is skipped.
        size_t next = 6;
        while (next < fields.size() && fields[next] != "-")
            ++next;
        if (next + 2 >= fields.size())
            continue;
        HostMount mount;
        mount.fsType = fields[next + 1];
        mount.source = fields[next + 2];
        unsigned major = 0, minor = 0;
        // The third field is "major:minor"; a line where it doesn't parse is dropped.
        if (std::sscanf(numbers.c_str(), "%u:%u", &major, &minor) != 2)
            continue;
        mount.device = makedev(major, minor);
        mount.mountPoint = unescapeMountField(mountPoint);
        mount.source = unescapeMountField(mount.source);
        mounts.push_back(mount);
    }
    return mounts;
}

const HostMount *mountHolding(const std::vector<HostMount> &mounts, const std::string &path)
{
    struct stat status {};
    // When stat fails, known stays false, so no mount is preferred by device and only containment
    // and length decide.
    const bool known = stat(path.c_str(), &status) == 0;
    // The deepest mount point that holds the path, preferring one of the
    // path's own device; a later line mounts over an earlier one.
    const HostMount *best = nullptr;
    auto better = [&](const HostMount &mount) {
        if (!contains(path, mount.mountPoint))
            return false;
        if (!best)
            return true;
        const bool ownDevice = known && mount.device == status.st_dev;
        const bool bestOwnDevice = known && best->device == status.st_dev;
        if (ownDevice != bestOwnDevice)
            return ownDevice;
        // With equal device preference the longer mount point wins, and with equal length the
        // later entry wins because >= replaces best. Example: for "/home/u/x" with "/" and "/home"
        // on the path's device, "/home" is chosen.
        return mount.mountPoint.size() >= best->mountPoint.size();
    };
    for (const HostMount &mount : mounts)
        if (better(mount))
            best = &mount;
    return best;
}

// msdos maps to FAT, and iso9660 or udf to CDFS. Any other type loses a "fuse." prefix and is
// upper-cased, so "fuse.sshfs" gives "SSHFS" and "ext4" gives "EXT4".
std::string driverNameOf(const std::string &fsType)
{
    if (fsType == "msdos")
        return "FAT";
    if (fsType == "iso9660" || fsType == "udf")
        return "CDFS";
    std::string name = fsType.rfind("fuse.", 0) == 0 ? fsType.substr(5) : fsType;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

bool isPseudoFilesystem(const std::string &fsType)
{
    static const std::set<std::string> pseudo = {
        "proc",      "sysfs",     "cgroup",  "cgroup2",   "devpts",   "devtmpfs", "securityfs",
        "debugfs",   "tracefs",   "pstore",  "bpf",       "mqueue",   "hugetlbfs", "configfs",
        "fusectl",   "autofs",    "binfmt_misc", "efivarfs", "nsfs",  "rpc_pipefs", "selinuxfs",
        "ramfs"};
    return pseudo.count(fsType) > 0;
}

bool isNetworkFilesystem(const std::string &fsType)
{
    static const std::set<std::string> network = {"nfs",  "nfs4",       "cifs",     "smb3", "smbfs",
                                                  "9p",   "fuse.sshfs", "ncpfs",    "afs",  "ceph",
                                                  "glusterfs", "fuse.glusterfs", "davfs", "fuse.davfs2"};
    return network.count(fsType) > 0;
}

bool isOpticalMedium(const HostMount &mount)
{
    // A mount counts as optical by its type, or by a source under /dev/sr whatever filesystem type
    // the disc reports.
    return mount.fsType == "iso9660" || mount.fsType == "udf" || mount.source.rfind("/dev/sr", 0) == 0;
}

bool isRemovableMedium(const HostMount &mount)
{
    if (major(mount.device) == 0)
        return false; // no block device behind it
    // The sysfs directory is named by the device numbers; for example, 8:1 gives
    // /sys/dev/block/8:1.
    const std::string device = "/sys/dev/block/" + std::to_string(major(mount.device)) + ":" +
                               std::to_string(minor(mount.device));
    // A partition has no flag of its own; its disk is the directory above.
    return readFlag(device + "/removable") || readFlag(device + "/../removable");
}

} // namespace os2::cp
