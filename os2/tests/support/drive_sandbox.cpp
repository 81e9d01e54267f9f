/*
 * Saves the host's working directory when built and, on destruction, restores it, unsets
 * OS2_DRIVES and reloads the drive table; bind sets OS2_DRIVES and reloads the table so the new
 * bindings take effect.
 */
#include "tests/support/drive_sandbox.h"

#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cp/drive_table.h"

namespace os2::test {

DriveSandbox::DriveSandbox()
{
    char working[PATH_MAX];
    if (!getcwd(working, sizeof working))
        throw std::runtime_error("cannot read the working directory");
    savedWorkingDirectory_ = working;
}

DriveSandbox::~DriveSandbox()
{
    EXPECT_EQ(chdir(savedWorkingDirectory_.c_str()), 0) << savedWorkingDirectory_;
    unsetenv("OS2_DRIVES");
    cp::reloadDriveTable();
}

void DriveSandbox::bind(const std::string &table)
{
    setenv("OS2_DRIVES", table.c_str(), 1);
    cp::reloadDriveTable();
}

} // namespace os2::test
