// The shell script in the MZ stub area of a self-extracting file. It copies
// the installer's native program out of the file into a private directory
// where programs may run, and replaces itself with it, so that the
// installer's exit status and signals are those of the started process.
// The installer removes the copy and its directory as soon as it runs.
#pragma once

#include <cstdint>
#include <string>

namespace tolvane::pack {

std::string stubScript(uint32_t payloadOffset, uint32_t payloadLength);

// The script's length does not depend on the figures, so a module can be
// dressed once with placeholders to learn where its payload will lie.
constexpr uint32_t kPlaceholderFigure = 0;

} // namespace tolvane::pack
