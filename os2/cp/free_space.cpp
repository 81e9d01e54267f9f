#include "cp/free_space.h"

#include "cp/errors.h"

#include <algorithm>
#include <cerrno>
#include <sys/statvfs.h>

namespace os2::cp {

namespace {

constexpr uint64_t unitLimit = 0xFFFFFFFFull;

struct Geometry {
    ULONG sectorsPerUnit;
    USHORT bytesPerSector;
};

// The first unit size (sectors of the given size, a power of two of them per
// unit) that divides the free bytes and keeps the unit count in 32 bits.
bool exactGeometry(uint64_t freeBytes, USHORT bytesPerSector, Geometry &geometry)
{
    for (uint64_t sectors = 1; sectors <= unitLimit; sectors *= 2) {
        const uint64_t unit = sectors * bytesPerSector;
        if (freeBytes % unit != 0)
            return false; // larger powers of two divide it even less
        if (freeBytes / unit <= unitLimit) {
            geometry = {static_cast<ULONG>(sectors), bytesPerSector};
            return true;
        }
    }
    return false;
}

// An odd count too large for 32 bits: a unit of any size that divides it.
bool divisorGeometry(uint64_t freeBytes, Geometry &geometry)
{
    const uint64_t smallest = freeBytes / unitLimit + (freeBytes % unitLimit != 0);
    const uint64_t largest = std::min<uint64_t>(smallest + 1000000, unitLimit);
    for (uint64_t unit = smallest; unit <= largest; ++unit)
        if (freeBytes % unit == 0) {
            geometry = {static_cast<ULONG>(unit), 1};
            return true;
        }
    return false;
}

} // namespace

DriveSpace spaceOf(const Drive &drive)
{
    DriveSpace space;
    struct statvfs filesystem {};
    if (statvfs(drive.root.c_str(), &filesystem) != 0) {
        space.rc = errorFromErrno(errno);
        return space;
    }
    space.freeBytes = static_cast<uint64_t>(filesystem.f_bavail) * filesystem.f_frsize;
    space.totalBytes = static_cast<uint64_t>(filesystem.f_blocks) * filesystem.f_frsize;
    if (drive.simulatedFreeBytes) {
        space.freeBytes = *drive.simulatedFreeBytes;
        space.totalBytes = std::max(space.totalBytes, space.freeBytes);
    }
    return space;
}

FSALLOCATE allocationRecordOf(uint64_t freeBytes, uint64_t totalBytes)
{
    Geometry geometry{1, 512};
    if (!exactGeometry(freeBytes, 512, geometry) && !exactGeometry(freeBytes, 1, geometry) &&
        !divisorGeometry(freeBytes, geometry)) {
        // No exact form: the smallest power-of-two unit that fits, rounding
        // the free space down rather than promising room that is not there.
        geometry = {1, 512};
        while (freeBytes / (uint64_t{geometry.sectorsPerUnit} * 512) > unitLimit)
            geometry.sectorsPerUnit *= 2;
    }
    const uint64_t unit = uint64_t{geometry.sectorsPerUnit} * geometry.bytesPerSector;
    FSALLOCATE record{};
    record.idFileSystem = 0;
    record.cSectorUnit = geometry.sectorsPerUnit;
    record.cbSector = geometry.bytesPerSector;
    record.cUnitAvail = static_cast<ULONG>(freeBytes / unit);
    record.cUnit = static_cast<ULONG>(std::min(std::max(totalBytes, freeBytes) / unit, unitLimit));
    return record;
}

} // namespace os2::cp
