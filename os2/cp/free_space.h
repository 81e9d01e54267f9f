// Free and total space of a drive, measured or simulated, and its OS/2
// allocation record.
#pragma once

#include "cp/drive_table.h"

#include <os2.h>

#include <cstdint>

namespace os2::cp {

struct DriveSpace {
    APIRET rc = NO_ERROR;
    uint64_t freeBytes = 0;  // what an unprivileged user may use
    uint64_t totalBytes = 0;
};

DriveSpace spaceOf(const Drive &drive);

// Sectors per unit, bytes per sector and unit counts whose product gives the
// free bytes exactly whenever 32-bit counts allow it (never more than free).
FSALLOCATE allocationRecordOf(uint64_t freeBytes, uint64_t totalBytes);

} // namespace os2::cp
