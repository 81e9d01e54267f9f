#include "archive_offsets.h"

#include <algorithm>
#include <limits>
#include <string>

#include "zip_tool.h"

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
constexpr uint32_t kInZip64 = 0xFFFFFFFF; // a 32-bit field whose value lies in the Zip64 fields

[[noreturn]] void damaged(const std::string &what)
{
    throw PackError("the archive that zip wrote cannot be moved behind the installer: " + what);
}

// Little-endian fields, every access checked against the archive's end.
class Fields {
public:
    explicit Fields(std::vector<uint8_t> &bytes) : bytes_(bytes) {}

    uint64_t read(uint64_t at, unsigned width) const
    {
        require(at, width);
        uint64_t value = 0;
        for (unsigned index = width; index-- > 0;)
            value = value << 8 | bytes_[at + index];
        return value;
    }

    void write(uint64_t at, unsigned width, uint64_t value)
    {
        require(at, width);
        for (unsigned index = 0; index < width; ++index, value >>= 8)
            bytes_[at + index] = static_cast<uint8_t>(value);
    }

    // Adds shift to a field, which must still fit its width.
    void add(uint64_t at, unsigned width, uint64_t shift, const char *what)
    {
        const uint64_t limit = width == 8 ? std::numeric_limits<uint64_t>::max() : (uint64_t{1} << (8 * width)) - 1;
        const uint64_t value = read(at, width);
        if (value > limit - shift)
            damaged(std::string(what) + " would pass 4 GiB; Zip64 fields are needed");
        write(at, width, value + shift);
    }

    uint64_t size() const { return bytes_.size(); }

private:
    void require(uint64_t at, unsigned width) const
    {
        if (at > bytes_.size() || bytes_.size() - at < width)
            damaged("a record runs past the archive's end");
    }

    std::vector<uint8_t> &bytes_;
};

// The end of central directory record: the last one whose comment reaches
// exactly to the end of the archive.
uint64_t findEndRecord(const Fields &fields)
{
    if (fields.size() < kEndSize)
        damaged("it is shorter than its end record");
    const uint64_t lowest = fields.size() - kEndSize - std::min<uint64_t>(fields.size() - kEndSize, 0xFFFF);
    for (uint64_t at = fields.size() - kEndSize;; --at) {
        if (fields.read(at, 4) == kEndSignature && at + kEndSize + fields.read(at + 20, 2) == fields.size())
            return at;
        if (at == lowest)
            damaged("it has no end record");
    }
}

struct CentralDirectory {
    uint64_t offset;
    uint64_t entries;
};

// Moves the end records and tells where the central directory lies before
// the move.
CentralDirectory moveEndRecords(Fields &fields, uint64_t shift)
{
    const uint64_t end = findEndRecord(fields);
    CentralDirectory directory{fields.read(end + 16, 4), fields.read(end + 10, 2)};
    const bool zip64 = end >= kLocatorSize && fields.read(end - kLocatorSize, 4) == kZip64LocatorSignature;
    if (zip64) {
        const uint64_t locator = end - kLocatorSize;
        const uint64_t record = fields.read(locator + 8, 8);
        if (record + kZip64EndSize > locator || fields.read(record, 4) != kZip64EndSignature)
            damaged("its Zip64 end record is not where its locator says");
        directory = {fields.read(record + 48, 8), fields.read(record + 32, 8)};
        fields.add(record + 48, 8, shift, "the central directory");
        fields.add(locator + 8, 8, shift, "the Zip64 end record");
    }
    if (fields.read(end + 16, 4) != kInZip64) {
        if (zip64 && directory.offset + shift >= kInZip64)
            fields.write(end + 16, 4, kInZip64);
        else
            fields.add(end + 16, 4, shift, "the central directory");
    }
    return directory;
}

// The place of the local header offset in a central header's Zip64 extra
// field: it follows the sizes that are kept there.
uint64_t zip64OffsetField(const Fields &fields, uint64_t header, uint64_t extra, uint64_t extraEnd)
{
    uint64_t skipped = 0;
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
        extra += 4 + length;
    }
    damaged("a member's offset is kept in a Zip64 field that it lacks");
}

} // namespace

void moveArchiveOffsets(std::vector<uint8_t> &archive, uint64_t shift)
{
    Fields fields(archive);
    const CentralDirectory directory = moveEndRecords(fields, shift);
    uint64_t header = directory.offset;
    for (uint64_t entry = 0; entry < directory.entries; ++entry) {
        if (fields.read(header, 4) != kCentralHeaderSignature)
            damaged("its central directory ends early");
        const uint64_t nameLength = fields.read(header + 28, 2);
        const uint64_t extraLength = fields.read(header + 30, 2);
        const uint64_t commentLength = fields.read(header + 32, 2);
        const uint64_t extra = header + kCentralHeaderSize + nameLength;
        if (fields.read(header + 42, 4) == kInZip64)
            fields.add(zip64OffsetField(fields, header, extra, extra + extraLength), 8, shift, "a member");
        else
            fields.add(header + 42, 4, shift, "a member");
        header = extra + extraLength + commentLength;
    }
}

} // namespace tolvane::pack
