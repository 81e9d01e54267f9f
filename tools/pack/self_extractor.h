// Writing the self-extracting file: the dressed installer (with the shell
// stub), the dressed unzip program, and the product's archive, end to end.
#pragma once

#include <string>

namespace tolvane::pack {

struct SelfExtractorParts {
    std::string installerProgram; // native installer program
    std::string unzipProgram;     // native Info-ZIP UnZip
    std::string archive;          // the product's ZIP archive
};

void writeSelfExtractor(const SelfExtractorParts &parts, const std::string &outputPath);

} // namespace tolvane::pack
