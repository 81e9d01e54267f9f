// Reading and changing the records of a ZIP archive that Zip wrote: the end
// records (Zip64 ones too) and the central directory's member headers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvane::pack {

constexpr uint32_t kInZip64 = 0xFFFFFFFF; // a 32-bit field whose value lies in the Zip64 fields

// Throws PackError: the archive is not one that Zip writes.
[[noreturn]] void archiveDamaged(const std::string &what);

// Little-endian fields, every access checked against the archive's end.
class ZipFields {
public:
    explicit ZipFields(std::vector<uint8_t> &bytes) : bytes_(bytes) {}

    uint64_t read(uint64_t at, unsigned width) const;
    void write(uint64_t at, unsigned width, uint64_t value);
    // Adds shift to a field, which must still fit its width.
    void add(uint64_t at, unsigned width, uint64_t shift, const char *what);
    uint64_t size() const { return bytes_.size(); }
    std::string text(uint64_t at, uint64_t length) const;

private:
    void require(uint64_t at, uint64_t width) const;

    std::vector<uint8_t> &bytes_;
};

struct EndRecords {
    uint64_t end;           // the end of central directory record
    bool zip64;
    uint64_t locator;       // the Zip64 locator and end record, when zip64
    uint64_t zip64Record;
    uint64_t directoryOffset;
    uint64_t entries;
};

EndRecords findEndRecords(const ZipFields &fields);

// One member's header in the central directory.
struct CentralHeader {
    uint64_t at;
    std::string name;
    uint64_t localHeaderField; // where its local header's offset is kept
    unsigned localHeaderWidth; // 4, or 8 in its Zip64 extra field
};

// Calls visit for each member header, in the directory's order.
void forEachCentralHeader(ZipFields &fields, const EndRecords &records,
                          const std::function<void(const CentralHeader &)> &visit);

} // namespace tolvane::pack
