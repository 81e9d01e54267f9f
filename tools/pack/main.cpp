// tolvane-pack: writes a self-extracting installer, or one dressed module.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <unistd.h>

#include "command_line.h"
#include "dress.h"
#include "product.h"
#include "product_config.h"
#include "self_extractor.h"
#include "zip_tool.h"

namespace fs = std::filesystem;
using namespace tolvane::pack;

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A scratch directory for the archive and a written configuration,
// removed whatever happens.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        std::string pattern = (fs::temp_directory_path() / "tolvane-pack.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw PackError("cannot create a scratch directory in " + fs::temp_directory_path().string());
        path_ = pattern;
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path &path() const { return path_; }

private:
    fs::path path_;
};

// The installer and the unzip program that setup files carry by default
// are built beside the packer.
std::string besideThisTool(const char *name)
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return (self.parent_path() / name).string();
}

std::string readText(const fs::path &path)
{
    std::ifstream input(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

ConfigSettings settingsFromOptions(const CommandLine &line)
{
    ConfigSettings settings;
    settings.runProgram = line.run.value_or("");
    settings.runProgramArgs = line.args;
    settings.title = line.title;
    settings.unzipFiles = line.files.value_or("*");
    settings.longNames = line.longNames;
    settings.displayProgress = !line.noProgress;
    return settings;
}

void warnAboutDefaultSelection(const Product &product)
{
    const std::vector<std::string> missed = filesMissedByDefaultSelection(product);
    if (missed.empty())
        return;
    std::cerr << "tolvane-pack: warning: " << *product.configFile
              << " has no UNZIPFILES line, so the installer unpacks \"*.*\", which leaves out "
                 "these files (add UNZIPFILES=* to include them):\n";
    for (const std::string &file : missed)
        std::cerr << "  " << file << "\n";
}

void pack(const CommandLine &line)
{
    const Product product = inspectProduct(line.productDirectory);
    if (isInside(line.output, product.directory))
        throw PackError("the output " + line.output + " lies inside the product directory");

    ScratchDirectory scratch;
    ConfigSettings settings;
    fs::path writtenConfig;
    if (line.writesConfig()) {
        if (product.configFile)
            throw PackError("the product has its own " + *product.configFile +
                            ": give either that file or the options that write one");
        settings = settingsFromOptions(line);
        writtenConfig = scratch.path() / kConfigFileName;
        std::ofstream(writtenConfig) << writeConfig(settings);
    } else {
        if (!product.configFile)
            throw PackError("the product has no TOLVANE.CFG; write one or give --run");
        settings = readConfig(readText(fs::path(product.directory) / *product.configFile));
    }
    checkInstallProgram(product, settings);
    if (!line.writesConfig() && !settings.unzipFiles)
        warnAboutDefaultSelection(product);

    const std::string archive = (scratch.path() / "product.zip").string();
    zipDirectory(product.directory, archive);
    if (!writtenConfig.empty())
        addToArchiveRoot(archive, writtenConfig.string());

    SelfExtractorParts parts;
    parts.installerProgram = line.installerProgram.empty() ? besideThisTool("tolvane") : line.installerProgram;
    parts.unzipProgram = line.unzipProgram.empty() ? besideThisTool("unzip") : line.unzipProgram;
    parts.archive = archive;
    writeSelfExtractor(parts, line.output);
}

void dressOne(const CommandLine &line)
{
    tolvane::dress::DressOptions options;
    options.moduleName = line.moduleName;
    options.form = line.neForm ? tolvane::dress::ModuleForm::Ne
                               : tolvane::dress::ModuleForm::LxNonResidentNames;
    tolvane::dress::writeModuleFile(line.output,
                                    tolvane::dress::dressProgramFile(line.dressProgram, options));
}

} // namespace

int main(int argc, char *argv[])
{
    CommandLine line;
    try {
        line = parseCommandLine(argc, argv);
    } catch (const UsageError &error) {
        std::cerr << "tolvane-pack: " << error.what() << "\n"
                  << "Try 'tolvane-pack --help'.\n";
        return kExitUsage;
    }
    try {
        switch (line.action) {
        case Action::Help: std::cout << kUsage; return 0;
        case Action::Version: std::cout << "tolvane-pack " << TOLVANE_VERSION << "\n"; return 0;
        case Action::Dress: dressOne(line); return 0;
        case Action::Pack: pack(line); return 0;
        }
    } catch (const std::exception &error) {
        std::cerr << "tolvane-pack: " << error.what() << "\n";
    }
    return kExitFailure;
}
