// Whether a drive takes a new name: read-only drives take none, FAT drives
// only 8.3 names, and no drive a name with characters OS/2 reserves.
#pragma once

#include "cp/drive_table.h"

#include <os2.h>

#include <string>

namespace os2::cp {

// 0, 5 (read-only drive), 123 (reserved character) or 206 (not 8.3 on FAT).
APIRET checkNewName(const Drive &drive, const std::string &name);

bool isShortName(const std::string &name);

} // namespace os2::cp
