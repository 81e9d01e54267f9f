// Drives C: and D: bound below a fresh temporary directory, and children
// run with their standard output and error captured through a pipe, the
// way the installer runs them.
#pragma once

#include <os2.h>

#include <gtest/gtest.h>

#include "tests/support/drive_sandbox.h"

#include <optional>
#include <string>
#include <vector>

namespace os2::exectest {

// "program NUL arguments NUL NUL".
std::string argumentBlock(const std::string &program, const std::string &arguments);

// "NAME=value NUL ... NUL NUL".
std::string environmentBlock(const std::vector<std::string> &entries);

// The drive path of a host path (Z: names the host's root).
std::string drivePathOf(const std::string &hostPath);

struct ChildRun {
    APIRET rc = 0;
    RESULTCODES started {};  // what DosExecPgm returned
    RESULTCODES ended {};    // what DosWaitChild returned (asynchronous runs)
    std::string output;      // standard output and error together
    std::string objectName;
};

class ExecTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string hostPath(const std::string &relative) const { return temporary + "/" + relative; }
    std::string writeFile(const std::string &relative, const std::string &content, bool executable = false) const;
    // Dresses the host program as module `name` in the file at `relative`.
    std::string writeDressed(const std::string &relative, const std::string &hostProgram,
                             const std::string &moduleName) const;
    std::vector<std::string> filesBelow(const std::string &relative) const;

    // Runs with handles 1 and 2 on one pipe; an asynchronous run is read to
    // its end and then waited for with DosWaitChild.
    ChildRun run(ULONG mode, const std::string &program, const std::string &arguments,
                 const std::string *environment = nullptr);

    std::string temporary;

private:
    std::optional<test::DriveSandbox> sandbox_;
};

} // namespace os2::exectest
