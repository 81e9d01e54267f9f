// The product directory: its files, its configuration, and the checks that
// catch a package that could not install.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "product_config.h"

namespace tolvane::pack {

struct Product {
    std::string directory;
    std::vector<std::string> entries;        // everything to archive, relative, sorted: parents first
    std::vector<std::string> files;          // the regular files and symbolic links among them
    std::vector<std::string> danglingLinks;  // symbolic links whose target does not exist
    std::optional<std::string> configFile;   // relative path of TOLVANE.CFG, any case
};

Product inspectProduct(const std::string &directory);

// Throws PackError, naming the file and what to do, when the install
// program is missing from the product, cannot be run, or has a blank in
// its name (the installer takes RUNPROGRAM's first word only).
void checkInstallProgram(const Product &product, const ConfigSettings &settings);

// The files that UnZip's default selection "*.*" would leave in the archive:
// those whose path holds no dot.
std::vector<std::string> filesMissedByDefaultSelection(const Product &product);

// True when path lies inside directory (or is it), after resolving links.
bool isInside(const std::string &path, const std::string &directory);

} // namespace tolvane::pack
