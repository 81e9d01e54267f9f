// The dressing read back by the rules the installer applies to its own file:
// module lengths from header fields alone, the module name, and the payload
// lying inside what the installer copies. And the layer's reader.

#include "exec_fixture.h"

#include "cp/dressed_module.h"

#include "dress.h"

#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace os2::exectest {
namespace {

using tolvane::dress::DressError;
using tolvane::dress::DressOptions;
using tolvane::dress::ModuleForm;

using Bytes = std::vector<uint8_t>;

// Little-endian; bytes.at throws std::out_of_range instead of reading past the end, so a bad
// offset fails the test. Each uint8_t is promoted to int before the shift.
uint32_t read16(const Bytes &bytes, uint64_t at)
{
    return bytes.at(at) | bytes.at(at + 1) << 8;
}

// Two little-endian halves; the bytes 78 56 34 12 give 0x12345678.
uint32_t read32(const Bytes &bytes, uint64_t at)
{
    return read16(bytes, at) | read16(bytes, at + 2) << 16;
}

// The header fields of a module at `start`, read as the installer reads them.
struct InstallerView {
    // The two bytes at the new header: "LX", "NE", "LE" or "PE".
    std::string signature;
    uint64_t installerLength = 0; // B, for the installer's own LX module
    uint64_t unzipLength = 0;     // L
    // The name without its leading length byte; empty when the form has no name to read.
    std::string moduleName;
};

// Every offset that is read counts from the module's own start, so a module appended to another
// one (as in the test below) is read the same way, with `start` added only to find the header.
InstallerView viewAt(const Bytes &file, uint64_t start)
{
    InstallerView view;
    // The field at 0x3C of the MZ header gives the new header's distance from the start of the
    // module.
    const uint64_t header = start + read32(file, start + 0x3C);
    view.signature = std::string(file.begin() + header, file.begin() + header + 2);
    uint64_t nameAt = 0;
    if (view.signature == "LX") {
        const uint32_t debugOffset = read32(file, header + 0x98);
        const uint32_t debugLength = read32(file, header + 0x9C);
        const uint32_t namesOffset = read32(file, header + 0x88);
        const uint32_t namesLength = read32(file, header + 0x8C);
        // The installer's length runs to the end of the debug information when there is any, and
        // otherwise to the end of the non-resident names; for example, debugOffset 0x2000 and
        // debugLength 0x300 give 0x2300.
        view.installerLength = debugOffset != 0 ? debugOffset + debugLength : namesOffset + namesLength;
        // The copied length stops before the debug information, so that information stays out of
        // the copy; without it the length ends with the names, and without either it is the
        // product of two header fields.
        view.unzipLength = debugOffset != 0   ? debugOffset
                           : namesOffset != 0 ? namesOffset + namesLength
                                              : uint64_t{read32(file, header + 0x28)} * read32(file, header + 0x14);
        // The field at 0x58 places the table that starts with the name relative to the header, not
        // to the module.
        nameAt = header + read32(file, header + 0x58);
    } else if (view.signature == "NE") {
        // The MZ header gives a page count at +4 and the bytes used in the last page at +2; for
        // example, 3 pages with 100 bytes in the last give 3*512-512+100 = 1124.
        view.unzipLength = uint64_t{read16(file, start + 4)} * 512 - 512 + read16(file, start + 2);
        nameAt = header + read16(file, header + 0x26);
    }
    if (nameAt != 0) {
        // The installer reads a fixed 260 bytes at the name, so that many bytes must lie inside
        // the file from there on.
        EXPECT_LE(nameAt + 260, file.size()) << "260 bytes can be read at the module name";
        // A length-prefixed string: the first byte is the count of the characters that follow.
        view.moduleName = std::string(file.begin() + nameAt + 1, file.begin() + nameAt + 1 + file.at(nameAt));
    }
    return view;
}

// A 23-byte shell script padded with '#' to exactly `length` bytes; the padding extends a comment
// line, so the script still runs. Each length used here is longer than 23, so the script is never
// cut short.
Bytes scriptPayload(size_t length)
{
    std::string text = "#!/bin/sh\necho payload\n";
    text.resize(length, '#');
    return Bytes(text.begin(), text.end());
}

// The bounds are checked before std::equal, so a payload that would run past the end of the file
// gives false instead of a read outside the file.
bool contains(const Bytes &file, uint64_t at, const Bytes &payload)
{
    return at + payload.size() <= file.size() && std::equal(payload.begin(), payload.end(), file.begin() + at);
}

TEST(Dressing, EveryFormGivesLengthsThatHoldThePayload)
{
    struct Case {
        ModuleForm form;
        const char *name;
        const char *signature;
    } cases[] = {
        {ModuleForm::LxNonResidentNames, "UNZIP", "LX"},
        {ModuleForm::LxDebugInformation, "unzip", "LX"},
        {ModuleForm::Ne, "PKUNZIP", "NE"},
        {ModuleForm::LxNonResidentNames, "UNZIP32", "LX"},
    };
    // 30 bytes fit well inside one page, 5000 bytes cross one 4096-byte boundary, and 12288 bytes
    // fill exactly three pages.
    for (size_t payloadLength : {size_t{30}, size_t{5000}, size_t{4096 * 3}}) {
        const Bytes payload = scriptPayload(payloadLength);
        for (const Case &c : cases) {
            const auto module = tolvane::dress::dress(payload, DressOptions{c.name, c.form, ""});
            const InstallerView view = viewAt(module.bytes, 0);
            SCOPED_TRACE(std::string(c.name) + " with a payload of " + std::to_string(payloadLength));
            EXPECT_EQ(view.signature, c.signature);
            EXPECT_EQ(view.moduleName, c.name) << "the name is kept as given; the installer upper-cases it";
            const uint64_t payloadAt = module.layout.payloadOffset;
            EXPECT_TRUE(contains(module.bytes, payloadAt, payload));
            // The payload must end inside the copied length, or the copy would lose its tail.
            EXPECT_LE(payloadAt + payload.size(), view.unzipLength) << "the copy of the module holds the payload";
            EXPECT_LE(view.unzipLength, module.bytes.size());
            // NE leaves installerLength at 0, so the check applies only to LX.
            if (c.signature == std::string("LX")) {
                EXPECT_EQ(view.installerLength, module.bytes.size()) << "the installer's length is the module";
            }
            // Only the debug form has bytes past the copied length, namely its debug information.
            if (c.form == ModuleForm::LxDebugInformation)
                EXPECT_LT(view.unzipLength, module.bytes.size()) << "the debug information is not copied";
            else
                EXPECT_EQ(view.unzipLength, module.bytes.size());
        }
    }
}

// The layout is the installer module, then the unzip module, then the ZIP end-of-central-directory
// signature 'P','K',5,6, so each length must land exactly on the next part.
TEST(Dressing, TheUnzipModuleStartsWhereTheInstallersLengthEnds)
{
    const Bytes installerPayload = scriptPayload(7000);
    const Bytes unzipPayload = scriptPayload(9000);
    const auto installer = tolvane::dress::dress(installerPayload, {"TOLVANE", ModuleForm::LxDebugInformation, ""});
    const auto unzip = tolvane::dress::dress(unzipPayload, {"UNZIP", ModuleForm::LxNonResidentNames, ""});
    Bytes file = installer.bytes;
    file.insert(file.end(), unzip.bytes.begin(), unzip.bytes.end());
    const Bytes archive = {'P', 'K', 5, 6};
    file.insert(file.end(), archive.begin(), archive.end());

    // The installer's length is the only thing that locates the unzip module.
    const uint64_t unzipStart = viewAt(file, 0).installerLength;
    const InstallerView view = viewAt(file, unzipStart);
    EXPECT_EQ(view.moduleName, "UNZIP");
    EXPECT_TRUE(contains(file, unzipStart + unzip.layout.payloadOffset, unzipPayload));
    EXPECT_TRUE(contains(file, unzipStart + view.unzipLength, archive)) << "the archive follows the unzip module";
}

TEST(Dressing, ForeignHeadersCarryTheirSignature)
{
    const Bytes payload = scriptPayload(100);
    EXPECT_EQ(viewAt(tolvane::dress::dress(payload, {"UNZIP", ModuleForm::ForeignLe, ""}).bytes, 0).signature, "LE");
    EXPECT_EQ(viewAt(tolvane::dress::dress(payload, {"UNZIP", ModuleForm::ForeignPe, ""}).bytes, 0).signature,
              std::string("PE"));
}

// A short text without a script line, an empty name, a 128-character name, an NE module with a
// stub and a missing program file must each throw DressError, not return a module.
TEST(Dressing, ImpossibleModulesAreRefusedWithAReason)
{
    const Bytes native = scriptPayload(100);
    const Bytes text = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_THROW(tolvane::dress::dress(text, {"UNZIP", ModuleForm::LxNonResidentNames, ""}), DressError);
    EXPECT_THROW(tolvane::dress::dress(native, {"", ModuleForm::LxNonResidentNames, ""}), DressError);
    EXPECT_THROW(tolvane::dress::dress(native, {std::string(128, 'A'), ModuleForm::LxNonResidentNames, ""}),
                 DressError);
    EXPECT_THROW(tolvane::dress::dress(native, {"UNZIP", ModuleForm::Ne, "exit 0"}), DressError)
        << "the NE form needs the MZ page fields that a stub takes";
    EXPECT_THROW(tolvane::dress::dressProgramFile("/nonexistent/program", {"UNZIP", ModuleForm::Ne, ""}), DressError);
}

// The ExecTest fixture is used only for its host paths and file helpers.
class DressedFile : public ExecTest {};

// The header bytes are laid out so that sh reads the MZ first line, skips the rest of the header
// as one quoted string, and then runs the stub; the stub's exit 0 stops sh before it reaches the
// binary part.
TEST_F(DressedFile, AModuleWithAShellStubIsAlsoAShellScript)
{
    const std::string stub = "echo \"stub ran with $1\"\nexit 0";
    const auto module =
        tolvane::dress::dress(scriptPayload(3000), {"TOLVANE", ModuleForm::LxDebugInformation, stub});
    const Bytes &bytes = module.bytes;
    EXPECT_EQ(bytes.at(8), '\n') << "the first line ends at byte 8";
    EXPECT_EQ(std::count(bytes.begin(), bytes.begin() + 0x40, '\''), 1) << "the header opens one quoted string";
    EXPECT_EQ(bytes.at(0x40), '\'') << "the stub area closes it";
    EXPECT_EQ(viewAt(bytes, 0).installerLength, bytes.size()) << "the stub leaves the LX fields intact";

    const std::string path = hostPath("setup.exe");
    tolvane::dress::writeModuleFile(path, module);
    // A zero status together with the exact output shows that only the stub ran and that it
    // received the argument.
    const std::string command = "sh '" + path + "' first > '" + hostPath("out.txt") + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream output(hostPath("out.txt"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(output), {}), "stub ran with first\n");
}

TEST_F(DressedFile, TheLayerFindsThePayloadOfEveryRunnableForm)
{
    const Bytes payload = scriptPayload(2000);
    struct Case {
        ModuleForm form;
        std::string stub;
        cp::ProgramForm expected;
    } cases[] = {
        {ModuleForm::LxNonResidentNames, "", cp::ProgramForm::DressedScript},
        {ModuleForm::LxDebugInformation, "exit 0", cp::ProgramForm::DressedScript},
        {ModuleForm::Ne, "", cp::ProgramForm::DressedScript},
        {ModuleForm::ForeignLe, "", cp::ProgramForm::NotAProgram},
        {ModuleForm::ForeignPe, "", cp::ProgramForm::NotAProgram},
    };
    for (const Case &c : cases) {
        const auto module = tolvane::dress::dress(payload, {"UNZIP", c.form, c.stub});
        tolvane::dress::writeModuleFile(hostPath("module.exe"), module);
        const int descriptor = open(hostPath("module.exe").c_str(), O_RDONLY);
        // The reader works on an open descriptor, which the test closes itself.
        const cp::ProgramFile found = cp::examineProgramFile(descriptor);
        close(descriptor);
        EXPECT_EQ(found.form, c.expected);
        // The payload fields are checked only when the form is runnable.
        if (c.expected != cp::ProgramForm::NotAProgram) {
            EXPECT_EQ(found.payloadOffset, module.layout.payloadOffset);
            EXPECT_EQ(found.payloadLength, payload.size());
        }
    }
}

TEST_F(DressedFile, TheLayerTellsNativeProgramsFromOthers)
{
    struct Case {
        std::string content;
        cp::ProgramForm expected;
    } cases[] = {
        {"\x7F" "ELF\2\1\1", cp::ProgramForm::NativeElf},
        {"#!/bin/sh\n", cp::ProgramForm::NativeScript},
        {"plain text\n", cp::ProgramForm::NotAProgram},
        {"MZ", cp::ProgramForm::NotAProgram},
        {"", cp::ProgramForm::NotAProgram},
    };
    for (const Case &c : cases) {
        writeFile("file", c.content);
        const int descriptor = open(hostPath("file").c_str(), O_RDONLY);
        EXPECT_EQ(cp::examineProgramFile(descriptor).form, c.expected) << c.content;
        close(descriptor);
    }
    // A module cut short before the end of its payload.
    auto module = tolvane::dress::dress(scriptPayload(2000), {"UNZIP", ModuleForm::LxNonResidentNames, ""});
    // The module is cut 100 bytes into its payload, so its header still promises a payload of 2000
    // bytes; such a module must be reported as NotAProgram.
    module.bytes.resize(module.layout.payloadOffset + 100);
    tolvane::dress::writeModuleFile(hostPath("cut.exe"), module);
    const int descriptor = open(hostPath("cut.exe").c_str(), O_RDONLY);
    EXPECT_EQ(cp::examineProgramFile(descriptor).form, cp::ProgramForm::NotAProgram);
    close(descriptor);
}

} // namespace
} // namespace os2::exectest
