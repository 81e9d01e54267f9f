#include "product.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

#include "zip_tool.h"

namespace fs = std::filesystem;

namespace tolvane::pack {

Product inspectProduct(const std::string &directory)
{
    std::error_code error;
    if (!fs::is_directory(directory, error))
        throw PackError("the product directory " + directory + " does not exist");
    Product product;
    product.directory = directory;
    for (const auto &entry : fs::recursive_directory_iterator(directory)) {
        if (!entry.is_regular_file())
            continue;
        const std::string relative = fs::relative(entry.path(), directory).generic_string();
        product.files.push_back(relative);
        if (relative.find('/') == std::string::npos && strcasecmp(relative.c_str(), kConfigFileName) == 0)
            product.configFile = relative;
    }
    std::sort(product.files.begin(), product.files.end());
    return product;
}

void checkInstallProgram(const Product &product, const ConfigSettings &settings)
{
    if (settings.runProgram.empty())
        throw PackError("the configuration names no install program (RUNPROGRAM)");
    std::string relative = settings.runProgram;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    if (std::find(product.files.begin(), product.files.end(), relative) == product.files.end())
        throw PackError("the install program " + settings.runProgram + " is not in the product");
}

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
    const fs::path resolvedPath = fs::weakly_canonical(fs::absolute(path));
    const fs::path resolvedDirectory = fs::weakly_canonical(fs::absolute(directory));
    auto [directoryEnd, pathAt] = std::mismatch(resolvedDirectory.begin(), resolvedDirectory.end(),
                                                resolvedPath.begin(), resolvedPath.end());
    return directoryEnd == resolvedDirectory.end();
}

} // namespace tolvane::pack
