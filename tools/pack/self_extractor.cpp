/*
 * Writes the self-extracting file: a dressed installer module whose shell stub carries offsets and
 * checksums, then a dressed unzip module, then the product archive with its offsets shifted past
 * both modules. The installer is dressed twice, because the stub's figures depend on a layout that
 * only a first dressing reveals. The file is built under a ".partial" name and renamed into place
 * only after it has been fully written.
 */
#include "self_extractor.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <vector>

#include "archive_offsets.h"
#include "dress.h"
#include "region_checksums.h"
#include "stub_script.h"
#include "zip_tool.h"

namespace tolvane::pack {

namespace {

constexpr const char *kInstallerModule = "TOLVANE";
constexpr const char *kUnzipModule = "UNZIP";

std::vector<uint8_t> readFile(const std::string &path)
{
    std::ifstream input(path, std::ios::binary);
    if (!input)
        throw systemError("cannot read " + path);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

// offset indexes bytes, while offsetInFile is where those bytes will sit in the finished file and
// is what the stub records; both checksums cover the same length bytes.
CheckedStretch checkedStretch(const std::vector<uint8_t> &bytes, uint32_t offset, uint32_t length,
                              uint32_t offsetInFile)
{
    CheckedStretch checked;
    checked.stretch = {offsetInFile, length};
    checked.posixCksum = posixCksum(bytes.data() + offset, length);
    checked.zipCrc32 = zipCrc32(bytes.data() + offset, length);
    return checked;
}

// The stub must name the places of both programs, which depend on the
// stub's own length; the figures have a fixed width, so a first dressing
// with placeholders gives the places for the second. The installer's region
// is checked from its new header on (the stub cannot hold its own checksum);
// its bytes from there do not depend on the stub's contents, only on the
// layout, which the second dressing keeps.
dress::DressedModule dressInstaller(const std::string &program, const dress::DressedModule &unzip)
{
    dress::DressOptions options;
    options.moduleName = kInstallerModule;
    options.shellStub = stubScript(StubFigures{}, TOLVANE_VERSION);
    const std::vector<uint8_t> payload = readFile(program);
    const dress::DressedModule trial = dress::dress(payload, options);
    const dress::DressedLayout &layout = trial.layout;

    StubFigures figures;
    figures.installerProgram = {layout.payloadOffset, layout.payloadLength};
    // The unzip module's offsets count from the installer's moduleLength, where its bytes are
    // placed in the file; for example, a moduleLength of 40000 and a payloadOffset of 512 give
    // 40512.
    figures.unzipProgram = {layout.moduleLength + unzip.layout.payloadOffset, unzip.layout.payloadLength};
    figures.installerRegion = checkedStretch(trial.bytes, layout.newHeaderOffset,
                                             layout.moduleLength - layout.newHeaderOffset, layout.newHeaderOffset);
    figures.unzipRegion = checkedStretch(unzip.bytes, 0, unzip.layout.moduleLength, layout.moduleLength);
    // The installer from its new header, followed by the whole unzip module, is copied into one
    // buffer so that a single pair of checksums spans both programs.
    std::vector<uint8_t> programs(trial.bytes.begin() + layout.newHeaderOffset, trial.bytes.begin() + layout.moduleLength);
    programs.insert(programs.end(), unzip.bytes.begin(), unzip.bytes.begin() + unzip.layout.moduleLength);
    figures.programsRegion = checkedStretch(programs, 0, static_cast<uint32_t>(programs.size()), layout.newHeaderOffset);
    options.shellStub = stubScript(figures, TOLVANE_VERSION);
    dress::DressedModule module = dress::dress(payload, options);
    // The second dressing must keep the layout the figures were taken from; if the stub's length
    // had changed, every figure would be wrong.
    if (module.layout.newHeaderOffset != layout.newHeaderOffset || module.layout.moduleLength != layout.moduleLength)
        throw PackError("internal error: the stub moved the installer's payload");
    return module;
}

} // namespace

void writeSelfExtractor(const SelfExtractorParts &parts, const std::string &outputPath)
{
    dress::DressOptions unzipOptions;
    unzipOptions.moduleName = kUnzipModule;
    // The unzip module is dressed first because the installer's stub needs its layout and bytes.
    const dress::DressedModule unzip = dress::dressProgramFile(parts.unzipProgram, unzipOptions);
    const dress::DressedModule installer = dressInstaller(parts.installerProgram, unzip);
    std::vector<uint8_t> archive = readFile(parts.archive);
    // The archive will begin after both modules, so every offset it stores is moved by their
    // combined length.
    moveArchiveOffsets(archive, installer.bytes.size() + unzip.bytes.size());

    // Writing to a side file and then renaming it means a failed run never leaves a half-written
    // file under the output name.
    const std::string partial = outputPath + ".partial";
    {
        std::ofstream output(partial, std::ios::binary | std::ios::trunc);
        output.write(reinterpret_cast<const char *>(installer.bytes.data()), installer.bytes.size());
        output.write(reinterpret_cast<const char *>(unzip.bytes.data()), unzip.bytes.size());
        output.write(reinterpret_cast<const char *>(archive.data()), archive.size());
        if (!output.flush()) {
            const PackError error = systemError("cannot write " + partial);
            std::remove(partial.c_str());
            throw error;
        }
    }
    // Mode 0755 lets the result be run directly as a program.
    chmod(partial.c_str(), 0755);
    if (std::rename(partial.c_str(), outputPath.c_str()) != 0) {
        // errno is captured into the error before remove runs, so the cleanup cannot change the
        // message.
        const PackError error = systemError("cannot write " + outputPath);
        std::remove(partial.c_str());
        throw error;
    }
}

} // namespace tolvane::pack
