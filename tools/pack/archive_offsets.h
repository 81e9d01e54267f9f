// Moving a ZIP archive's offsets when the archive is put behind a prefix
// (the installer and the unzip program), so that they count from the start
// of the whole file and UnZip reads it without a warning. Zip64 archives
// (more than 65,535 members, or past 4 GiB) are moved as well.
#pragma once

#include <cstdint>
#include <vector>

namespace tolvane::pack {

// Adds `shift` to every offset of the archive held in `archive`: the
// central directory's place in the end records and each member's local
// header offset in the central directory. Throws PackError when the archive
// is not one that Zip writes, or when an offset would no longer fit.
void moveArchiveOffsets(std::vector<uint8_t> &archive, uint64_t shift);

} // namespace tolvane::pack
