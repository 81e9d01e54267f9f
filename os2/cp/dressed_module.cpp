/*
 * Sorts an open file into a native ELF program, a native "#!" script, an OS/2 module that carries
 * one of these as its payload, or nothing runnable. Every read is positioned, so the file offset
 * is not moved. examineProgramFile reads at most the first 0x40 bytes. Only a file of at least
 * that size that starts with "MZ" goes on to examineDressedModule. That function follows the
 * new-header offset stored at 0x3C, requires an LX or NE signature and a "TLVN" record at 0xB0,
 * and then checks the payload's first four bytes. Any failed check leaves the form NotAProgram.
 */
#include "cp/dressed_module.h"

#include "base/system_calls.h"
#include "cp/errors.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace os2::cp {

namespace {

constexpr uint32_t newHeaderOffsetField = 0x3C;
constexpr uint32_t newHeaderLength = 0xC4;
constexpr uint32_t dressingRecord = 0xB0;

uint32_t read32(const unsigned char *bytes)
{
    // The value is little-endian. The top byte is widened to uint32_t before the 24-bit shift, so
    // a byte of 0x80 or more is not shifted into the sign bit of an int.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Reads exactly length bytes at offset; a short file gives false with rc 0.
bool readAt(int descriptor, uint64_t offset, unsigned char *buffer, size_t length, APIRET &rc)
{
    if (preadAll(descriptor, buffer, length, static_cast<off_t>(offset)) == length)
        return true;
    if (errno != 0)
        rc = errorFromErrno(errno);
    return false;
}

bool startsNativeElf(const unsigned char *bytes)
{
    return std::memcmp(bytes, "\x7F" "ELF", 4) == 0;
}

bool startsScript(const unsigned char *bytes)
{
    return bytes[0] == '#' && bytes[1] == '!';
}

ProgramFile examineDressedModule(int descriptor, const unsigned char *mzHeader, uint64_t fileSize)
{
    ProgramFile file;
    unsigned char header[newHeaderLength];
    // The new-header offset comes straight from the file. An offset at or near the end of the file
    // makes the read come up short, and the file is then not a program.
    const uint32_t headerOffset = read32(mzHeader + newHeaderOffsetField);
    if (!readAt(descriptor, headerOffset, header, sizeof header, file.rc))
        return file;
    const bool osTwoHeader = std::memcmp(header, "LX", 2) == 0 || std::memcmp(header, "NE", 2) == 0;
    if (!osTwoHeader || std::memcmp(header + dressingRecord, "TLVN", 4) != 0)
        return file;
    // The record holds "TLVN", a 32-bit payload offset and a 32-bit payload length, each counted
    // from the file's first byte.
    const uint64_t offset = read32(header + dressingRecord + 4);
    const uint64_t length = read32(header + dressingRecord + 8);
    unsigned char start[4];
    // The sum is formed in 64 bits, so two 32-bit fields cannot wrap. The payload must be at least
    // 4 bytes and lie wholly inside the file. For example, offset 0x1000 with length 0x800 needs a
    // file of at least 0x1800 bytes.
    if (length < sizeof start || offset + length > fileSize || !readAt(descriptor, offset, start, sizeof start, file.rc))
        return file;
    if (startsNativeElf(start))
        file.form = ProgramForm::DressedElf;
    else if (startsScript(start))
        file.form = ProgramForm::DressedScript;
    else
        return file;
    file.payloadOffset = offset;
    file.payloadLength = length;
    return file;
}

} // namespace

ProgramFile examineProgramFile(int descriptor)
{
    ProgramFile file;
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        file.rc = errorFromErrno(errno);
        return file;
    }
    unsigned char mzHeader[0x40] = {};
    // A file shorter than 0x40 bytes reads only what it has, so a 4-byte "#!sh" still counts as a
    // script. The MZ branch needs the full 0x40 bytes, because the new-header offset occupies 0x3C
    // to 0x3F.
    const size_t wanted = status.st_size < static_cast<off_t>(sizeof mzHeader) ? status.st_size : sizeof mzHeader;
    if (wanted < 4 || !readAt(descriptor, 0, mzHeader, wanted, file.rc))
        return file;
    if (startsNativeElf(mzHeader))
        file.form = ProgramForm::NativeElf;
    else if (startsScript(mzHeader))
        file.form = ProgramForm::NativeScript;
    else if (wanted == sizeof mzHeader && mzHeader[0] == 'M' && mzHeader[1] == 'Z')
        return examineDressedModule(descriptor, mzHeader, static_cast<uint64_t>(status.st_size));
    return file;
}

} // namespace os2::cp
