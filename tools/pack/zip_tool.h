// The system's Info-ZIP Zip, which writes the product's archive.
#pragma once

#include <stdexcept>
#include <string>

namespace tolvane::pack {

class PackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Archives every file below directory (hidden ones too) with paths
// relative to it.
void zipDirectory(const std::string &directory, const std::string &archivePath);

// Adds one file at the archive's root.
void addToArchiveRoot(const std::string &archivePath, const std::string &filePath);

} // namespace tolvane::pack
