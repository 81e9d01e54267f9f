// Running a packed file's shell stub as "SHELL setup.exe ARGUMENTS..." under
// the shells users have, to its end, with what it printed.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "selfextract/setup_file_fixture.h"

namespace tolvane::test {

struct StubRun {
    int status;
    std::string output;
    std::string errors;
};

struct StubShell {
    const char *name;
    std::vector<std::string> command; // runs a script file given as its argument
    bool busyboxAppletsOnly;          // PATH holds BusyBox's applets and nothing else
};

void PrintTo(const StubShell &shell, std::ostream *out);

inline const StubShell kDash{"Dash", {"/bin/dash"}, false};
inline const StubShell kBash{"Bash", {"/bin/bash"}, false};
inline const StubShell kBusybox{"Busybox", {"/bin/busybox", "sh"}, false};
// BusyBox as Debian builds it has crc32 but no cksum.
inline const StubShell kBusyboxAppletsOnly{"BusyboxAppletsOnly", {"/bin/busybox", "sh"}, true};

class SetupFileStub : public SelfExtractingFile {
protected:
    StubRun run(const StubShell &shell, const std::vector<std::string> &arguments);
    std::vector<std::string> commandLine(const StubShell &shell, const std::vector<std::string> &arguments) const;
    std::vector<std::string> environmentFor(const StubShell &shell);
    void expectInstallProgramNotRun() const;
};

// Skips a shell that is not installed.
class StubUnderShell : public SetupFileStub, public ::testing::WithParamInterface<StubShell> {
protected:
    void SetUp() override;
};

} // namespace tolvane::test
