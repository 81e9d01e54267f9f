// The system's Info-ZIP Zip, which writes the product's archive.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pack_error.h"

namespace tolvane::pack {

enum class Compression { Store, Deflate, Bzip2 };

struct ZipOptions {
    Compression compression = Compression::Deflate;
    std::optional<int> level; // 0-9; Zip's own default when absent
};

// Archives the named entries of directory, paths relative to it, in the
// given order: directories as entries of their own, symbolic links as
// links, names taken literally (no wildcards), and no extra fields (no
// owner, no further times), so that the archive depends only on the
// entries, their contents, modes and times.
void zipEntries(const std::string &directory, const std::vector<std::string> &entries,
                const std::string &archivePath, const ZipOptions &options);

// Adds one file at the archive's root.
void addToArchiveRoot(const std::string &archivePath, const std::string &filePath,
                      const ZipOptions &options);

} // namespace tolvane::pack
