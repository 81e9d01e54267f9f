// A product of nothing but an install program that does nothing, packed
// into a setup file by the built packer.
#pragma once

#include <string>
#include <vector>

#include "support/host_files.h"

namespace tolvane::test {

// Packs the product into `setupFile` with the packer's options `extra`;
// the packer's exit status.
int packMinimalProduct(const ScratchDirectory &scratch, const std::string &setupFile,
                       const std::vector<std::string> &extra = {});

} // namespace tolvane::test
