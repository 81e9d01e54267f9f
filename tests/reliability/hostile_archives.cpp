/*
 * Edits ZIP archives on the host to build hostile cases. New members are added by the zip program
 * from a fresh staging tree. The other edits read the whole archive into a string, patch or cut
 * bytes without shifting any offset the archive records, and write it back. Input an edit cannot
 * place throws before anything is written.
 */
#include "hostile_archives.h"

#include <filesystem>
#include <stdexcept>

#include "support/host_files.h"
#include "support/unzip_fixtures.h"

namespace tolvane::test {

namespace {

// ZIP format signatures, and the length of a central directory entry's fixed part before its name,
// extra field and comment.
constexpr uint32_t kCentralEntrySignature = 0x02014b50;
constexpr uint32_t kEndOfCentralDirectorySignature = 0x06054b50;
constexpr size_t kCentralEntryFixedSize = 46;

// Builds the value from the last byte down, so the first byte ends least significant: bytes 10 20
// with width 2 give 0x2010. at() throws past the end.
uint32_t littleEndian(const std::string &bytes, size_t offset, int width)
{
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; i--)
        value = (value << 8) | static_cast<uint8_t>(bytes.at(offset + i));
    return value;
}

// Overwrites four existing bytes, lowest first; at() throws rather than growing the string.
void putLittleEndian32(std::string &bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes.at(offset + i) = static_cast<char>(value >> (8 * i));
}

} // namespace

void appendMembers(const std::string &archivePath, const std::vector<HostileMember> &members)
{
    namespace fs = std::filesystem;
    const std::string staging = archivePath + ".hostile";
    for (const HostileMember &member : members) {
        // A fresh staging tree each time: a link left from an earlier
        // member must not lead this one's file anywhere.
        fs::remove_all(staging);
        const fs::path path = fs::path(staging) / member.name;
        fs::create_directories(path.parent_path());
        if (member.link)
            fs::create_symlink(member.content, path);
        else
            writeHostFile(path, member.content);
        // Run inside the staging tree so zip stores member.name as given; -y stores a link as a
        // link, not its target.
        if (runHostProgram({"/usr/bin/zip", "-q", "-X", "-y", archivePath, member.name}, staging) != 0)
            throw std::runtime_error("zip could not add " + member.name);
    }
    fs::remove_all(staging);
}

void renameMember(const std::string &archivePath, const std::string &stored, const std::string &wanted)
{
    // Equal lengths keep every offset and length field in the archive valid after the replacement.
    if (stored.size() != wanted.size())
        throw std::invalid_argument("a member's new name must have the length of the stored one");
    std::string bytes = readHostFile(archivePath);
    int replaced = 0;
    for (size_t at = bytes.find(stored); at != std::string::npos; at = bytes.find(stored, at + 1), replaced++)
        bytes.replace(at, stored.size(), wanted);
    // The local header and the central directory entry each hold the name once; any other count
    // throws before the archive is written.
    if (replaced != 2)
        throw std::runtime_error("the archive does not name " + stored + " exactly twice");
    writeHostFile(archivePath, bytes);
}

void claimUnpackedSize(const std::string &archivePath, const std::string &name, uint32_t size)
{
    std::string bytes = readHostFile(archivePath);
    // The end-of-central-directory record sits near the file's end, so the search runs backwards.
    const size_t end = bytes.rfind(std::string("PK\5\6", 4));
    if (end == std::string::npos || littleEndian(bytes, end, 4) != kEndOfCentralDirectorySignature)
        throw std::runtime_error(archivePath + " has no end of central directory");
    // The entry count is at offset 10 of that record and the central directory's start at offset
    // 16.
    const uint32_t entries = littleEndian(bytes, end + 10, 2);
    size_t entry = littleEndian(bytes, end + 16, 4);
    for (uint32_t i = 0; i < entries; i++) {
        if (littleEndian(bytes, entry, 4) != kCentralEntrySignature)
            throw std::runtime_error(archivePath + " has a damaged central directory");
        // The name length is at offset 28 and the name follows the 46 fixed bytes; offset 24 holds
        // the 32-bit unpacked size.
        const uint32_t nameLength = littleEndian(bytes, entry + 28, 2);
        if (bytes.compare(entry + kCentralEntryFixedSize, nameLength, name) == 0) {
            putLittleEndian32(bytes, entry + 24, size);
            writeHostFile(archivePath, bytes);
            return;
        }
        // The next entry follows the fixed part, the name, the extra field (length at 30) and the
        // comment (length at 32).
        entry += kCentralEntryFixedSize + nameLength + littleEndian(bytes, entry + 30, 2) +
                 littleEndian(bytes, entry + 32, 2);
    }
    throw std::runtime_error(archivePath + " has no member " + name);
}

void truncateArchive(const std::string &archivePath, size_t length)
{
    // Keeps the first length bytes; a length past the end keeps the whole file.
    writeHostFile(archivePath, readHostFile(archivePath).substr(0, length));
}

} // namespace tolvane::test
