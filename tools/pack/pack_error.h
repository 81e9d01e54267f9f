// The packer's errors: each names what failed and, for a system call, the
// system's own words for why.
#pragma once

#include <stdexcept>
#include <string>

namespace tolvane::pack {

class PackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A PackError for a failed system call: what was being done, then the
// text of the current errno ("cannot write x: No space left on device").
PackError systemError(const std::string &what);

} // namespace tolvane::pack
