// What the host says about its mounted filesystems (/proc/self/mountinfo).
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace os2::cp {

struct HostMount {
    std::string mountPoint;
    std::string fsType;
    std::string source;
    dev_t device = 0;
};

std::vector<HostMount> readHostMounts();

// The mount that holds a path: the one with the path's device, else the
// longest mount point that contains it. Null when nothing matches.
const HostMount *mountHolding(const std::vector<HostMount> &mounts, const std::string &path);

// The OS/2 driver name for a host filesystem type: upper case, "FAT" for a
// filesystem without long names, "CDFS" for optical media.
std::string driverNameOf(const std::string &fsType);

bool isPseudoFilesystem(const std::string &fsType);
bool isNetworkFilesystem(const std::string &fsType);
bool isOpticalMedium(const HostMount &mount);
bool isRemovableMedium(const HostMount &mount);

} // namespace os2::cp
