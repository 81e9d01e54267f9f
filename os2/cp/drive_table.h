// The drive letters A: to Z: and the host directories they are bound to.
// The table comes from OS2_DRIVES when it is set and otherwise from the
// host's filesystems.
#pragma once

#include <os2.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace os2::cp {

constexpr int driveCount = 26;
constexpr int driveZ = 25;

struct Drive {
    bool bound = false;
    std::string root;            // host directory, absolute, without a trailing "/" except "/"
    USHORT attachType = FSAT_LOCALDRV;
    std::string driverName;      // "EXT4", "FAT", "CDFS", ...
    bool removable = false;
    bool ready = true;
    bool readOnly = false;
    bool inDriveMap = true;      // false for the implicit Z: that names "/"
    std::optional<uint64_t> simulatedFreeBytes;

    bool isFat() const { return driverName == "FAT"; }
};

struct DriveTable {
    std::array<Drive, driveCount> drives;

    const Drive *find(int index) const;
    // The drive that the system starts from: C:, or the lowest bound drive.
    int bootDrive() const;
};

// Parses the OS2_DRIVES form: "C=/tmp/t/c;D=/tmp/t/d,fs=FAT;A=/x,removable,notready".
// Attributes: fs=NAME, remote, removable, notready, readonly, free=BYTES.
// A malformed entry is reported and left out. Z: names "/" unless bound.
DriveTable parseDriveTable(const std::string &text);

// The table an ordinary user gets without configuration: C: the temporary
// directory, then each further writable filesystem and the mounted media.
DriveTable defaultDriveTable();

// The process's table, read again whenever OS2_DRIVES has changed; the
// default table is built again when the host's mount table changed, so that
// media mounted after start appear and those that went away disappear. With
// a new table every drive's current directory starts over, and the current
// drive becomes the one that holds the host's working directory.
std::shared_ptr<const DriveTable> driveTable();

// Reads OS2_DRIVES (or the host) again even when it has not changed.
void reloadDriveTable();

// 0 when the drive exists and answers, else 15 (absent) or 21 (not ready).
APIRET driveStatus(const DriveTable &table, int index);

} // namespace os2::cp
