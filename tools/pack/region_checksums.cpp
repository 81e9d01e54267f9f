#include "region_checksums.h"

#include <array>

namespace tolvane::pack {

namespace {

// Both CRCs use the polynomial 0x04C11DB7: cksum feeds the bits in from the
// most significant end, zlib from the least significant (the reflected
// polynomial 0xEDB88320).
std::array<uint32_t, 256> msbFirstTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t index = 0; index < 256; index++) {
        uint32_t value = index << 24;
        for (int bit = 0; bit < 8; bit++)
            value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : value << 1;
        table[index] = value;
    }
    return table;
}

std::array<uint32_t, 256> lsbFirstTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t index = 0; index < 256; index++) {
        uint32_t value = index;
        for (int bit = 0; bit < 8; bit++)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[index] = value;
    }
    return table;
}

uint32_t cksumStep(uint32_t crc, uint8_t byte)
{
    static const std::array<uint32_t, 256> table = msbFirstTable();
    return (crc << 8) ^ table[(crc >> 24) ^ byte];
}

} // namespace

uint32_t posixCksum(const uint8_t *bytes, size_t length)
{
    uint32_t crc = 0;
    for (size_t at = 0; at < length; at++)
        crc = cksumStep(crc, bytes[at]);
    // The length follows the data, least significant byte first, in as few
    // bytes as it needs.
    for (size_t rest = length; rest != 0; rest >>= 8)
        crc = cksumStep(crc, static_cast<uint8_t>(rest));
    return ~crc;
}

uint32_t zipCrc32(const uint8_t *bytes, size_t length)
{
    static const std::array<uint32_t, 256> table = lsbFirstTable();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t at = 0; at < length; at++)
        crc = (crc >> 8) ^ table[(crc ^ bytes[at]) & 0xFF];
    return ~crc;
}

} // namespace tolvane::pack
