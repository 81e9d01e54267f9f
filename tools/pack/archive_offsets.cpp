/*
 * Shifts the offsets of a ZIP archive held in memory by a fixed amount. It finds the end records,
 * moves the central directory's offset in them, and then moves each member's local header offset.
 */
#include "archive_offsets.h"

#include "zip_records.h"

namespace tolvane::pack {

namespace {

void moveEndRecords(ZipFields &fields, const EndRecords &records, uint64_t shift)
{
    if (records.zip64) {
        fields.add(records.zip64Record + 48, 8, shift, "the central directory");
        fields.add(records.locator + 8, 8, shift, "the Zip64 end record");
    }
    // A 32-bit field that already holds kInZip64 defers to the Zip64 record moved above. In a
    // Zip64 archive whose moved offset reaches kInZip64, the field gets that marker instead.
    if (fields.read(records.end + 16, 4) != kInZip64) {
        if (records.zip64 && records.directoryOffset + shift >= kInZip64)
            fields.write(records.end + 16, 4, kInZip64);
        else
            fields.add(records.end + 16, 4, shift, "the central directory");
    }
}

} // namespace

void moveArchiveOffsets(std::vector<uint8_t> &archive, uint64_t shift)
{
    ZipFields fields(archive);
    const EndRecords records = findEndRecords(fields);
    moveEndRecords(fields, records, shift);
    forEachCentralHeader(fields, records, [&](const CentralHeader &header) {
        fields.add(header.localHeaderField, header.localHeaderWidth, shift, "a member");
    });
}

} // namespace tolvane::pack
