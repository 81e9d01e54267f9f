// A scratch directory that drives are bound below through OS2_DRIVES, and
// everything put back when it goes: the drive table, the host's working
// directory and the tree.
#pragma once

#include <string>

#include "tests/support/scratch_directory.h"

namespace os2::test {

class DriveSandbox {
public:
    DriveSandbox();
    ~DriveSandbox();
    DriveSandbox(const DriveSandbox &) = delete;
    DriveSandbox &operator=(const DriveSandbox &) = delete;

    const std::string &root() const { return scratch_.path(); }
    // Replaces the drive table ("C=/path;D=/path,removable", as OS2_DRIVES).
    void bind(const std::string &table);

private:
    ScratchDirectory scratch_;
    std::string savedWorkingDirectory_;
};

} // namespace os2::test
