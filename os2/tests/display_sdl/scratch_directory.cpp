/*
 * Makes a fresh directory under TMPDIR, or /tmp when TMPDIR is unset or empty, and removes it with
 * everything in it on destruction.
 */
#include "scratch_directory.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace os2::test {

ScratchDirectory::ScratchDirectory()
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/os2-display-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp replaces the six X's in place, so it needs this writable, NUL-terminated copy rather
    // than the string itself.
    if (!mkdtemp(name.data()))
        throw std::runtime_error("cannot make a temporary directory from " + pattern);
    path_ = name.data();
}

ScratchDirectory::~ScratchDirectory()
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

} // namespace os2::test
