#include "self_extractor.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <vector>

#include "archive_offsets.h"
#include "dress.h"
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

// The stub must name the payload's place, which depends on the stub's own
// length; the figures have a fixed width, so a first dressing with
// placeholders gives the place for the second.
dress::DressedModule dressInstaller(const std::string &program)
{
    dress::DressOptions options;
    options.moduleName = kInstallerModule;
    options.shellStub = stubScript(kPlaceholderFigure, kPlaceholderFigure);
    const std::vector<uint8_t> payload = readFile(program);
    const dress::DressedLayout trial = dress::dress(payload, options).layout;
    options.shellStub = stubScript(trial.payloadOffset, trial.payloadLength);
    dress::DressedModule module = dress::dress(payload, options);
    if (module.layout.payloadOffset != trial.payloadOffset)
        throw PackError("internal error: the stub moved the installer's payload");
    return module;
}

} // namespace

void writeSelfExtractor(const SelfExtractorParts &parts, const std::string &outputPath)
{
    const dress::DressedModule installer = dressInstaller(parts.installerProgram);
    dress::DressOptions unzipOptions;
    unzipOptions.moduleName = kUnzipModule;
    const dress::DressedModule unzip = dress::dressProgramFile(parts.unzipProgram, unzipOptions);
    std::vector<uint8_t> archive = readFile(parts.archive);
    moveArchiveOffsets(archive, installer.bytes.size() + unzip.bytes.size());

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
    chmod(partial.c_str(), 0755);
    if (std::rename(partial.c_str(), outputPath.c_str()) != 0) {
        const PackError error = systemError("cannot write " + outputPath);
        std::remove(partial.c_str());
        throw error;
    }
}

} // namespace tolvane::pack
