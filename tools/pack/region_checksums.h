// The checksums that the shell stub recomputes with the target system's own
// tools before it runs anything from the file: the POSIX cksum CRC (cksum,
// which coreutils has) and the CRC-32 of zlib (crc32, which BusyBox builds
// have where they lack cksum).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tolvane::pack {

// The CRC that "cksum" prints for these bytes: the length is part of it.
uint32_t posixCksum(const uint8_t *bytes, size_t length);

// The CRC-32 of zlib and ZIP, as "crc32" prints it in hexadecimal.
uint32_t zipCrc32(const uint8_t *bytes, size_t length);

} // namespace tolvane::pack
