/*
 * Reads and patches the records of a ZIP archive held in a byte vector. ZipFields checks every
 * access against the vector's end and throws through archiveDamaged when an access is out of
 * range. findEndRecords finds the end of central directory record by scanning back from the end,
 * then follows a Zip64 locator just before it to take the directory's offset and entry count from
 * the Zip64 end record. forEachCentralHeader walks that many headers from that offset and reports,
 * for each one, where its local header offset is kept and how wide that field is, so a caller can
 * shift it with add.
 */
#include "zip_records.h"

#include <algorithm>
#include <limits>

#include "pack_error.h"

namespace tolvane::pack {

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr size_t kEndSize = 22;
constexpr size_t kLocatorSize = 20;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kCentralHeaderSize = 46;

// The end of central directory record: the last one whose comment reaches
// exactly to the end of the archive.
uint64_t findEndRecord(const ZipFields &fields)
{
    if (fields.size() < kEndSize)
        archiveDamaged("it is shorter than its end record");
    // The comment length is a 16-bit field, so the record can start at most 65535 bytes before the
    // last place it fits. For a 100-byte archive, the scan runs from 78 down to 0.
    const uint64_t lowest = fields.size() - kEndSize - std::min<uint64_t>(fields.size() - kEndSize, 0xFFFF);
    for (uint64_t at = fields.size() - kEndSize;; --at) {
        // A signature alone is not enough: the comment length at offset 20 must carry the record
        // exactly to the archive's end. Because the scan runs downward, the first match is the
        // last such record in the archive.
        if (fields.read(at, 4) == kEndSignature && at + kEndSize + fields.read(at + 20, 2) == fields.size())
            return at;
        // This test comes after the match, so lowest itself is tried and at never goes below it.
        if (at == lowest)
            archiveDamaged("it has no end record");
    }
}

// The place of the local header offset in a central header's Zip64 extra
// field: it follows the sizes that are kept there.
uint64_t zip64OffsetField(const ZipFields &fields, uint64_t header, uint64_t extra, uint64_t extraEnd)
{
    uint64_t skipped = 0;
    // A Zip64 extra field holds the uncompressed size, then the compressed size, then the offset,
    // each only when its 32-bit field holds kInZip64. With both sizes present, the offset sits at
    // data byte 16 and the block must be at least 24 bytes long.
    if (fields.read(header + 24, 4) == kInZip64)
        skipped += 8; // uncompressed size
    if (fields.read(header + 20, 4) == kInZip64)
        skipped += 8; // compressed size
    while (extra + 4 <= extraEnd) {
        const uint64_t length = fields.read(extra + 2, 2);
        if (fields.read(extra, 2) == kZip64ExtraId) {
            if (skipped + 8 > length)
                break;
            return extra + 4 + skipped;
        }
        // Each extra block is a two-byte id, a two-byte length and then that many bytes of data.
        extra += 4 + length;
    }
    archiveDamaged("a member's offset is kept in a Zip64 field that it lacks");
}

} // namespace

void archiveDamaged(const std::string &what)
{
    throw PackError("the archive that zip wrote is not as expected: " + what);
}

uint64_t ZipFields::read(uint64_t at, unsigned width) const
{
    require(at, width);
    uint64_t value = 0;
    // Bytes are taken from the highest down, and each earlier result is shifted up, so the bytes
    // 50 4b 05 06 read as 0x06054b50.
    for (unsigned index = width; index-- > 0;)
        value = value << 8 | bytes_[at + index];
    return value;
}

void ZipFields::write(uint64_t at, unsigned width, uint64_t value)
{
    require(at, width);
    for (unsigned index = 0; index < width; ++index, value >>= 8)
        bytes_[at + index] = static_cast<uint8_t>(value);
}

void ZipFields::add(uint64_t at, unsigned width, uint64_t shift, const char *what)
{
    // A width of 8 has no 1 << 64, so its limit is taken directly; a width of 4 gives 0xFFFFFFFF.
    const uint64_t limit = width == 8 ? std::numeric_limits<uint64_t>::max() : (uint64_t{1} << (8 * width)) - 1;
    const uint64_t value = read(at, width);
    // The test compares value with limit minus shift: adding 0x200 to 0xFFFFFF00 in a four-byte
    // field is refused.
    if (value > limit - shift)
        archiveDamaged(std::string(what) + " would pass 4 GiB; Zip64 fields are needed");
    write(at, width, value + shift);
}

std::string ZipFields::text(uint64_t at, uint64_t length) const
{
    require(at, length);
    return std::string(bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes_.begin() + static_cast<std::ptrdiff_t>(at + length));
}

void ZipFields::require(uint64_t at, uint64_t width) const
{
    // at is tested first, so size - at cannot wrap, and a width of 0 at the very end passes.
    if (at > bytes_.size() || bytes_.size() - at < width)
        archiveDamaged("a record runs past the archive's end");
}

EndRecords findEndRecords(const ZipFields &fields)
{
    // Value-initialised, so locator and zip64Record stay 0 when there is no Zip64 record.
    EndRecords records{};
    records.end = findEndRecord(fields);
    records.directoryOffset = fields.read(records.end + 16, 4);
    records.entries = fields.read(records.end + 10, 2);
    // A Zip64 locator, when there is one, is the 20 bytes just before the end record; an end
    // record too near the start cannot have one.
    records.zip64 = records.end >= kLocatorSize &&
                    fields.read(records.end - kLocatorSize, 4) == kZip64LocatorSignature;
    if (records.zip64) {
        records.locator = records.end - kLocatorSize;
        records.zip64Record = fields.read(records.locator + 8, 8);
        // The Zip64 end record must lie whole before its locator.
        if (records.zip64Record + kZip64EndSize > records.locator ||
            fields.read(records.zip64Record, 4) != kZip64EndSignature)
            archiveDamaged("its Zip64 end record is not where its locator says");
        records.directoryOffset = fields.read(records.zip64Record + 48, 8);
        records.entries = fields.read(records.zip64Record + 32, 8);
    }
    return records;
}

void forEachCentralHeader(ZipFields &fields, const EndRecords &records,
                          const std::function<void(const CentralHeader &)> &visit)
{
    uint64_t at = records.directoryOffset;
    for (uint64_t entry = 0; entry < records.entries; ++entry) {
        if (fields.read(at, 4) != kCentralHeaderSignature)
            archiveDamaged("its central directory ends early");
        const uint64_t nameLength = fields.read(at + 28, 2);
        const uint64_t extraLength = fields.read(at + 30, 2);
        const uint64_t commentLength = fields.read(at + 32, 2);
        const uint64_t extra = at + kCentralHeaderSize + nameLength;
        CentralHeader header{at, fields.text(at + kCentralHeaderSize, nameLength), at + 42, 4};
        // The 32-bit offset at byte 42 holds kInZip64 when the real offset lies in the extra
        // field.
        if (fields.read(at + 42, 4) == kInZip64) {
            header.localHeaderField = zip64OffsetField(fields, at, extra, extra + extraLength);
            header.localHeaderWidth = 8;
        }
        visit(header);
        // The next header follows this one's name, extra field and comment.
        at = extra + extraLength + commentLength;
    }
}

} // namespace tolvane::pack
