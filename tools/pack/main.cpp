// tolvane-pack: writes a self-extracting installer, or one dressed module.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "command_line.h"
#include "dress.h"
#include "member_times.h"
#include "product.h"
#include "product_config.h"
#include "self_extractor.h"
#include "zip_tool.h"

namespace fs = std::filesystem;
using namespace tolvane::pack;

namespace {

// Exit statuses: 1 for any failure while packing or dressing, 2 for a command line that
// parseCommandLine rejects.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A scratch directory for the archive and a written configuration,
// removed whatever happens.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        // mkdtemp replaces the trailing XXXXXX in the buffer and creates the directory with
        // owner-only access, which is why pattern is a mutable copy.
        std::string pattern = (fs::temp_directory_path() / "tolvane-pack.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw systemError("cannot create a scratch directory in " + fs::temp_directory_path().string());
        path_ = pattern;
    }
    ~ScratchDirectory()
    {
        // Errors are ignored here because the destructor may run while another exception unwinds,
        // and throwing then would end the program.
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
    // The packer's own path is read from Linux's /proc/self/exe; if that fails, self is empty and
    // only the bare name is returned.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return (self.parent_path() / name).string();
}

// An unreadable file yields an empty string instead of an error, so readConfig then sees no lines
// at all.
std::string readText(const fs::path &path)
{
    std::ifstream input(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

// A missing --run leaves the program name empty, which checkInstallProgram later rejects; a
// missing --files becomes "*", so the written UNZIPFILES line selects every member.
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
    // Only called for the product's own configuration when it lacks UNZIPFILES, so configFile is
    // set whenever it is dereferenced here.
    std::cerr << "tolvane-pack: warning: " << *product.configFile
              << " has no UNZIPFILES line, so the installer unpacks \"*.*\", which leaves out "
                 "these files (add UNZIPFILES=* to include them):\n";
    for (const std::string &file : missed)
        std::cerr << "  " << file << "\n";
}

void warnAboutDanglingLinks(const Product &product)
{
    for (const std::string &link : product.danglingLinks) {
        std::error_code error;
        // The link is read a second time only to name its target; if that read fails, the message
        // shows an empty target.
        const fs::path target = fs::read_symlink(fs::path(product.directory) / link, error);
        std::cerr << "tolvane-pack: warning: the symbolic link " << link << " points to " << target.string()
                  << ", which does not exist; it is packed as a link all the same\n";
    }
}

void writeText(const fs::path &path, const std::string &text)
{
    std::ofstream output(path, std::ios::binary | std::ios::trunc);
    output << text;
    // The stream's state also records a failed open, so an unwritable path and a failed write both
    // throw here.
    if (!output.flush())
        throw systemError("cannot write " + path.string());
}

// A member's time: its file's modification time (a link's own), clamped to
// SOURCE_DATE_EPOCH; the written TOLVANE.CFG takes the newest of them, so
// that nothing in the archive depends on the moment of packing.
class MemberTimes {
public:
    MemberTimes(const Product &product, bool configWritten)
        : directory_(product.directory), latest_(sourceDateEpoch()), configWritten_(configWritten)
    {
        // newest_ starts at 0 and ends as the latest clamped time among all entries, directories
        // included; it becomes the time of a written TOLVANE.CFG, which has no file in the
        // product.
        for (const std::string &entry : product.entries)
            newest_ = std::max(newest_, ownTime(entry));
    }

    time_t operator()(std::string name) const
    {
        // The written configuration is checked first because it lives in the scratch directory,
        // not in the product. A directory member arrives as "bin/", while the product lists "bin",
        // so the slash is dropped before lstat.
        if (configWritten_ && name == kConfigFileName)
            return newest_;
        if (!name.empty() && name.back() == '/')
            name.pop_back();
        return ownTime(name);
    }

private:
    time_t ownTime(const std::string &entry) const
    {
        struct stat status {};
        // lstat takes a link's own time rather than its target's, matching a link that is archived
        // as a link.
        if (lstat((fs::path(directory_) / entry).c_str(), &status) != 0)
            throw systemError("cannot read the time of " + entry);
        return clampedTime(status.st_mtime, latest_);
    }

    std::string directory_;
    std::optional<time_t> latest_;
    bool configWritten_;
    time_t newest_ = 0;
};

// Steps run in this order: inspect the product, settle the configuration, check the install
// program, warn, build the zip in scratch, stamp the member times, then wrap the zip with the
// dressed installer and unzip.
void pack(const CommandLine &line)
{
    const Product product = inspectProduct(line.productDirectory);
    // The check resolves links, so an output that reaches the product directory through a link is
    // refused as well.
    if (isInside(line.output, product.directory))
        throw PackError("the output " + line.output + " lies inside the product directory");

    ScratchDirectory scratch;
    ConfigSettings settings;
    fs::path writtenConfig;
    // Options and an own TOLVANE.CFG exclude each other: with options the file is written to
    // scratch, and without them the product's file is parsed.
    if (line.writesConfig()) {
        if (product.configFile)
            throw PackError("the product has its own " + *product.configFile +
                            ": give either that file or the options that write one");
        settings = settingsFromOptions(line);
        writtenConfig = scratch.path() / kConfigFileName;
        writeText(writtenConfig, writeConfig(settings));
    } else {
        if (!product.configFile)
            throw PackError("the product has no TOLVANE.CFG; write one or give --run");
        settings = readConfig(readText(fs::path(product.directory) / *product.configFile));
    }
    // This runs for both sources of settings, so a program named by --run but absent from the
    // product fails before any archiving.
    checkInstallProgram(product, settings);
    // Only a read configuration can lack unzipFiles, because settingsFromOptions always sets it.
    if (!line.writesConfig() && !settings.unzipFiles)
        warnAboutDefaultSelection(product);

    warnAboutDanglingLinks(product);

    const MemberTimes memberTimes(product, !writtenConfig.empty());
    const std::string archive = (scratch.path() / "product.zip").string();
    // The product's entries go in first and the written configuration is added at the root; only
    // after both does setMemberTimes rewrite the times, so the added member gets a reproducible
    // time too.
    zipEntries(product.directory, product.entries, archive, line.zip);
    if (!writtenConfig.empty())
        addToArchiveRoot(archive, writtenConfig.string(), line.zip);
    // std::cref makes the std::function hold a reference to memberTimes instead of a copy.
    setMemberTimes(archive, std::cref(memberTimes));

    SelfExtractorParts parts;
    // Empty options fall back to programs that sit beside the packer's own executable.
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
    // A zip that ends early must not end the packer through its name list;
    // its exit status says what went wrong.
    signal(SIGPIPE, SIG_IGN);
    CommandLine line;
    try {
        // A usage error gets exit status 2 and a pointer to --help, unlike failures during the
        // action itself.
        line = parseCommandLine(argc, argv);
    } catch (const UsageError &error) {
        std::cerr << "tolvane-pack: " << error.what() << "\n"
                  << "Try 'tolvane-pack --help'.\n";
        return kExitUsage;
    }
    try {
        // Every action returns from inside the switch, so both a caught exception and falling out
        // of the switch end with exit status 1.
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
