// A fresh temporary directory per test, drives bound below it through
// OS2_DRIVES, and everything put back afterwards: the table, the host's
// working directory and the temporary tree.
#pragma once

#include "cp/drive_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/drive_sandbox.h"

namespace os2::cp::testing {

class SimulatedDrives : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Binds drives: "%" in the table stands for the temporary directory,
    // and each bound directory is created unless the drive is not ready.
    void useDrives(const std::string &table);

    // Paths below the temporary directory.
    std::string hostPath(const std::string &relative) const;
    std::string makeDirectory(const std::string &relative) const;
    std::string writeFile(const std::string &relative, const std::string &content = "data") const;
    std::string readFile(const std::string &relative) const;
    bool existsOnHost(const std::string &relative) const;

    std::string temporary;

private:
    std::optional<test::DriveSandbox> sandbox_;
};

} // namespace os2::cp::testing
