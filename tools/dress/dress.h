// Dressing a native program (an ELF executable or a "#!" script) as an OS/2
// module: an MZ header, an LX or NE header whose fields mark the module's
// name and end, and the native program as the module's payload. The
// installer finds and copies a dressed module by its header fields alone;
// the layer's DosExecPgm runs the payload.
//
// Layout of a dressed module. Offsets are counted from the module's first
// byte (the "executable start"); all values are little-endian.
//
//   MZ header, 64 bytes at 0:
//     0x00  "MZ"
//     0x02  16 bits  bytes in the last 512-byte page of the module (0 only
//                    when the module's length is 0 modulo 512, which the
//                    NE form never is, see below)
//     0x04  16 bits  number of 512-byte pages of the module (the last one
//                    counted even when partly used)
//           With a shell stub, 0x02..0x07 hold "tlvn='" instead, so that
//           the first line reads MZtlvn=' (a shell assignment that opens a
//           quoted string); the page fields are then meaningless, which is
//           why only the LX forms take a stub.
//     0x08  a line feed (0x0A), always: the file's first line ends there
//     0x18  16 bits  0x40 (relocation table offset of a new-style program)
//     0x3C  32 bits  offset N of the new header; never contains the byte
//                    0x27
//     Every other byte is 0, so the header holds no quote character (')
//     but the one at 0x07 when there is a stub.
//
//   Stub area, from 0x40 to N: empty without a stub (N = 0x40). With a
//     stub: a quote and a line feed (closing the quoted string that the
//     first line opened), the stub script, a line feed, then NUL bytes up
//     to N. The script must end the shell (exit or exec) before the binary
//     bytes that follow. N is a multiple of 16.
//
//   LX header, 196 bytes at N (forms LxNonResidentNames, LxDebugInformation;
//   the foreign forms write the same fields under the signature "LE" or
//   "PE\0\0"):
//     0x00  "LX", then byte and word order 0, format level 0
//     0x08  16 bits  2 (80386)          0x0A  16 bits  1 (OS/2)
//     0x14  32 bits  number of pages of the payload (page size 4096)
//     0x28  32 bits  page size, 4096
//     0x58  32 bits  offset of the resident-name table from the LX header:
//                    0xC4, directly after the header
//     0x80  32 bits  data pages offset: the payload's offset P from the
//                    executable start
//     0x88  32 bits  offset of the non-resident-name table from the
//                    executable start
//     0x8C  32 bits  length of the non-resident-name table
//     0x98  32 bits  offset of the debug information from the executable
//                    start, 0 in the form LxNonResidentNames
//     0x9C  32 bits  length of the debug information, 0 without it
//     0xB0  dressing record (below)
//
//   NE header, 196 bytes at N (form Ne; the NE header proper is 64 bytes,
//   the rest up to 0xC4 is 0 except the dressing record):
//     0x00  "NE", linker version 5.0
//     0x20  16 bits  length of the non-resident-name table
//     0x26  16 bits  offset of the resident-name table from the NE header:
//                    0xC4
//     0x2C  32 bits  offset of the non-resident-name table from the
//                    executable start
//     0x36  8 bits   target system 1 (OS/2)
//     0xB0  dressing record (below)
//
//   Dressing record, 12 bytes at N + 0xB0 (reserved bytes in LX; past the
//   NE header proper in NE):
//     0xB0  "TLVN"
//     0xB4  32 bits  payload offset P from the executable start
//     0xB8  32 bits  payload length in bytes
//
//   Resident-name table at N + 0xC4: a length byte n, the module name (n
//     bytes, as given: case is kept), a 16-bit ordinal 0, and a 0 byte that
//     ends the table.
//
//   Payload at P, the next multiple of 16 after the resident-name table:
//     the native program's bytes, unchanged. NUL bytes follow when needed,
//     so that at least 260 bytes of the module follow the module name's
//     position N + 0xC4 (the installer reads 260 bytes there).
//
//   Non-resident-name table directly after the payload and its padding: a
//     length byte, the module name as the module's description, a 16-bit
//     ordinal 0, and a 0 byte that ends the table (n + 4 bytes).
//
//   Debug information (form LxDebugInformation only), 64 bytes directly
//     after the non-resident-name table.
//
//   Module end: the end of the debug information when there is some,
//     otherwise the end of the non-resident-name table (NE: plus one NUL
//     byte when that length is a multiple of 512, so that the MZ page
//     fields read the same whether or not a reader counts a last page of 0
//     bytes as full).
//
// The installer's length rules then give: the installer length (debug
// offset + debug length, else non-resident-name table offset + length) and
// the unzip module length (LX: debug offset, else non-resident-name table
// offset + length; NE: pages x 512 - 512 + bytes in the last page) both
// contain the payload; the unzip module length of the form
// LxDebugInformation stops where the debug information starts.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvane::dress {

enum class ModuleForm {
    LxNonResidentNames, // LX; the non-resident-name table ends the module
    LxDebugInformation, // LX; debug information after that table ends it
    Ne,                 // NE; the MZ page fields give the module's length
    ForeignLe,          // the LX layout under an "LE" signature: not OS/2 2.x
    ForeignPe,          // the LX layout under a "PE\0\0" signature
};

struct DressOptions {
    std::string moduleName;            // 1 to 127 characters, no NUL
    ModuleForm form = ModuleForm::LxNonResidentNames;
    std::string shellStub;             // optional script, LX forms only
};

// Where the parts of a dressed module lie, from its first byte.
struct DressedLayout {
    uint32_t newHeaderOffset = 0;
    uint32_t moduleNameOffset = 0;     // the resident-name table
    uint32_t payloadOffset = 0;
    uint32_t payloadLength = 0;
    uint32_t nonResidentNamesOffset = 0;
    uint32_t nonResidentNamesLength = 0;
    uint32_t debugOffset = 0;          // 0 without debug information
    uint32_t debugLength = 0;
    uint32_t moduleLength = 0;
};

struct DressedModule {
    std::vector<uint8_t> bytes;
    DressedLayout layout;
};

class DressError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The payload must be a native program: it starts with the ELF signature
// or with "#!". Throws DressError with a sentence that names the problem.
DressedModule dress(const std::vector<uint8_t> &payload, const DressOptions &options);

// Reads the program file and dresses it.
DressedModule dressProgramFile(const std::string &programPath, const DressOptions &options);

// Writes the module to a file, replacing its contents; a new file may be
// read and executed by everyone (mode 0755 before the umask).
void writeModuleFile(const std::string &path, const DressedModule &module);

} // namespace tolvane::dress
