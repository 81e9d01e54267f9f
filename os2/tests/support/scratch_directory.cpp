/*
 * Creates a uniquely named directory under TMPDIR, or under /tmp when TMPDIR is unset or empty. It
 * stores the directory's resolved path and removes the whole tree on destruction.
 */
#include "tests/support/scratch_directory.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace os2::test {

ScratchDirectory::ScratchDirectory()
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/os2-tests-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary directory from " + pattern);
    char resolved[PATH_MAX];
    // If realpath fails, the unresolved name that mkdtemp filled in is kept.
    path_ = realpath(pattern.c_str(), resolved) ? resolved : pattern;
}

ScratchDirectory::~ScratchDirectory()
{
    // The error_code overload of remove_all reports failures without throwing, so the destructor
    // never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace os2::test
