/*
 * Scans a product directory and checks it before packing. inspectProduct walks the tree without
 * following links and records every archivable entry, the files and links among them, dangling
 * links, and a top-level TOLVANE.CFG in any case. It then sorts the lists so that hasFile can
 * binary-search them. checkInstallProgram uses those lists with the parsed configuration to reject
 * an install program that is absent, has a blank in its name, or cannot run. isInside compares
 * resolved paths so that the output can be kept out of the product.
 */
#include "product.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>
#include <sys/stat.h>

#include "zip_tool.h"

namespace fs = std::filesystem;

namespace tolvane::pack {

Product inspectProduct(const std::string &directory)
{
    std::error_code error;
    // With an error code, is_directory returns false instead of throwing, so a path that cannot be
    // examined is reported as not existing.
    if (!fs::is_directory(directory, error))
        throw PackError("the product directory " + directory + " does not exist");
    Product product;
    product.directory = directory;
    // Links are not followed: a link is archived as a link, so a link to a
    // folder does not pull the folder in.
    for (auto entry = fs::recursive_directory_iterator(directory, error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        // Named as found: fs::relative would resolve a link into its target.
        const std::string relative = entry->path().lexically_relative(directory).generic_string();
        // symlink_status describes the entry itself, never a link's target.
        const fs::file_status status = entry->symlink_status();
        if (fs::is_symlink(status)) {
            // exists follows the link, so false means the target is missing; a failure to check
            // also counts as dangling. error is cleared because the loop stops on any error.
            if (!fs::exists(entry->path(), error))
                product.danglingLinks.push_back(relative);
            error.clear();
        } else if (!fs::is_regular_file(status) && !fs::is_directory(status)) {
            continue; // a pipe, socket or device has no content to archive
        }
        // Directories become entries but not files; links, dangling or not, become both.
        product.entries.push_back(relative);
        if (fs::is_directory(status))
            continue;
        product.files.push_back(relative);
        // Only a top-level file counts as the configuration, matched in any case (e.g.
        // "tolvane.cfg"); if several case variants exist, the last one found wins.
        if (relative.find('/') == std::string::npos && strcasecmp(relative.c_str(), kConfigFileName) == 0)
            product.configFile = relative;
    }
    // The loop ends at the first error, whether it came from opening the directory or from
    // stepping through it.
    if (error)
        throw PackError("cannot read the product directory " + directory + ": " + error.message());
    // Sorting puts a directory before the paths under it, since "a" is a prefix of "a/b"; files
    // must be sorted for the binary_search in hasFile.
    std::sort(product.entries.begin(), product.entries.end());
    std::sort(product.files.begin(), product.files.end());
    return product;
}

namespace {

bool hasFile(const Product &product, std::string relative)
{
    // Configuration names may use backslashes, as in "BIN\SETUP"; they become slashes to match the
    // product's generic paths. The comparison is exact, so case must match.
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return std::binary_search(product.files.begin(), product.files.end(), relative);
}

bool hasBlank(const std::string &name)
{
    return name.find_first_of(" \t") != std::string::npos;
}

} // namespace

void checkInstallProgram(const Product &product, const ConfigSettings &settings)
{
    if (settings.runProgram.empty())
        throw PackError("the configuration names no install program (RUNPROGRAM)");
    // From --run the name comes whole; from a TOLVANE.CFG only its first
    // word is left, and the line's whole value tells what was meant.
    const bool fromValue = !hasFile(product, settings.runProgram) && hasBlank(settings.runProgramValue) &&
                           hasFile(product, settings.runProgramValue);
    if (hasBlank(settings.runProgram) || fromValue)
        throw PackError("the install program \"" + (fromValue ? settings.runProgramValue : settings.runProgram) +
                        "\" has a blank in its name, and the installer takes the first word of RUNPROGRAM "
                        "as the program: rename it without blanks");
    if (!hasFile(product, settings.runProgram))
        throw PackError("the install program " + settings.runProgram + " is not in the product");
    std::string relative = settings.runProgram;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const std::string path = (fs::path(product.directory) / relative).string();
    struct stat status {};
    // stat follows links, so a link whose target is missing fails here even though hasFile
    // accepted it.
    if (stat(path.c_str(), &status) != 0)
        throw PackError("the install program " + settings.runProgram +
                        " is a symbolic link to nothing: point it at the program");
    // The target must be a regular file with the owner's execute bit set, so a link to a directory
    // is refused as well.
    if (!S_ISREG(status.st_mode) || (status.st_mode & S_IXUSR) == 0)
        throw PackError("the install program " + settings.runProgram +
                        " is not executable, so the installer could not run it: chmod +x " + path);
}

// The test is on the whole relative path, so "doc.d/README" holds a dot and is not listed.
std::vector<std::string> filesMissedByDefaultSelection(const Product &product)
{
    std::vector<std::string> missed;
    for (const std::string &file : product.files)
        if (file.find('.') == std::string::npos)
            missed.push_back(file);
    return missed;
}

bool isInside(const std::string &path, const std::string &directory)
{
    // weakly_canonical resolves links only in the part that exists, so an output file not yet
    // created still resolves.
    const fs::path resolvedPath = fs::weakly_canonical(fs::absolute(path));
    const fs::path resolvedDirectory = fs::weakly_canonical(fs::absolute(directory));
    auto [directoryEnd, pathAt] = std::mismatch(resolvedDirectory.begin(), resolvedDirectory.end(),
                                                resolvedPath.begin(), resolvedPath.end());
    // The comparison goes by whole components: "/a/bc" is not inside "/a/b", while a path equal to
    // the directory counts as inside.
    return directoryEnd == resolvedDirectory.end();
}

} // namespace tolvane::pack
