/*
 * Makes the times stored in an archive reproducible: sourceDateEpoch reads an optional upper bound
 * from the environment, clampedTime applies it, and setMemberTimes rewrites an archive on disk.
 * setMemberTimes loads the whole archive and walks each central directory header. For each member
 * it asks the caller for a time, converts it to a DOS date and time in UTC, and writes it into
 * both the central header and the local header that header points to. It then writes the file
 * back.
 */
#include "member_times.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "pack_error.h"
#include "zip_records.h"

namespace tolvane::pack {

namespace {

// A local file header's signature, checked before writing so that a wrong offset from the central
// directory is caught instead of overwriting other bytes.
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
// DOS dates hold the year in a seven-bit field counted from 1980, so only years 1980 to 2107 fit.
constexpr int kFirstDosYear = 1980;
constexpr int kLastDosYear = 2107;

struct DosTime {
    uint16_t time;
    uint16_t date;
};

// The archive's fields hold a calendar time without a zone; UTC makes it
// the same wherever the product is packed.
DosTime dosTime(time_t time)
{
    struct tm parts {};
    gmtime_r(&time, &parts);
    const int year = parts.tm_year + 1900;
    // Times outside the DOS range are pinned to its ends, not wrapped: earlier ones become the
    // first moment the fields can hold, later ones the last (23:59:58, since seconds are stored
    // halved).
    if (year < kFirstDosYear)
        return {0, static_cast<uint16_t>(1 << 5 | 1)}; // 1980-01-01 00:00:00
    if (year > kLastDosYear)
        return {static_cast<uint16_t>(23 << 11 | 59 << 5 | 29),
                static_cast<uint16_t>((kLastDosYear - kFirstDosYear) << 9 | 12 << 5 | 31)};
    // The time packs the hour in bits 11-15, the minute in 5-10 and the seconds halved in 0-4; the
    // date packs year-1980, month and day the same way. For example, 14:30:17 gives 14<<11 | 30<<5
    // | 8 = 0x73C8.
    return {static_cast<uint16_t>(parts.tm_hour << 11 | parts.tm_min << 5 | parts.tm_sec / 2),
            static_cast<uint16_t>((year - kFirstDosYear) << 9 | (parts.tm_mon + 1) << 5 | parts.tm_mday)};
}

std::vector<uint8_t> readArchive(const std::string &path)
{
    std::ifstream input(path, std::ios::binary);
    if (!input)
        throw systemError("cannot read " + path);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

void writeArchive(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream output(path, std::ios::binary | std::ios::trunc);
    output.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!output.flush())
        throw systemError("cannot write " + path);
}

} // namespace

std::optional<time_t> sourceDateEpoch()
{
    const char *value = std::getenv("SOURCE_DATE_EPOCH");
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    char *end = nullptr;
    errno = 0;
    // The whole string must be base-10 digits (end reaches the terminator), must not overflow
    // (errno), and must not be negative; strtoll still skips leading blanks and a plus sign.
    const long long seconds = std::strtoll(value, &end, 10);
    if (*end != '\0' || errno != 0 || seconds < 0)
        throw PackError(std::string("SOURCE_DATE_EPOCH is not a number of seconds: ") + value);
    return static_cast<time_t>(seconds);
}

time_t clampedTime(time_t time, const std::optional<time_t> &latest)
{
    // Without a bound the time passes through; with a bound of 1000, a time of 1500 becomes 1000
    // and 800 stays 800.
    return latest && time > *latest ? *latest : time;
}

void setMemberTimes(const std::string &archivePath, const std::function<time_t(const std::string &)> &timeOf)
{
    std::vector<uint8_t> archive = readArchive(archivePath);
    ZipFields fields(archive);
    forEachCentralHeader(fields, findEndRecords(fields), [&](const CentralHeader &header) {
        const DosTime stamp = dosTime(timeOf(header.name));
        const uint64_t local = fields.read(header.localHeaderField, header.localHeaderWidth);
        if (fields.read(local, 4) != kLocalHeaderSignature)
            archiveDamaged("a member's local header is not where the central directory says");
        // header.at + 12 is the central header's modification-time field and local + 10 the local
        // header's; in each, the date follows the time at +2.
        for (const uint64_t at : {header.at + 12, local + 10}) {
            fields.write(at, 2, stamp.time);
            fields.write(at + 2, 2, stamp.date);
        }
    });
    // Only field values change, so every offset in the archive stays valid when it is written
    // back.
    writeArchive(archivePath, archive);
}

} // namespace tolvane::pack
