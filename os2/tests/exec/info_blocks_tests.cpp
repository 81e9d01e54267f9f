// The process information block and the program's own module name.

#include "exec_fixture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace os2::exectest {
namespace {

// Started again as a probe (see below), this program prints what the layer
// made of OS2_PROGRAM_IMAGE and exits before any test runs.
constexpr const char *probeVariable = "OS2_EXEC_TESTS_MODULE_PROBE";

bool runModuleProbeIfAsked()
{
    if (!std::getenv(probeVariable))
        return false;
    char name[CCHMAXPATH] = {};
    const APIRET rc = DosQueryModuleName(1, sizeof name, name);
    PPIB pib = nullptr;
    DosGetInfoBlocks(nullptr, &pib);
    bool inBlock = false;
    for (PCSZ entry = pib->pib_pchenv; *entry; entry += std::strlen(entry) + 1)
        inBlock = inBlock || std::strncmp(entry, "OS2_PROGRAM_IMAGE=", 18) == 0;
    std::printf("rc=%u name=%s variable=%s block=%s\n", static_cast<unsigned>(rc), name,
                std::getenv("OS2_PROGRAM_IMAGE") ? "set" : "unset", inBlock ? "set" : "unset");
    std::fflush(stdout);
    _exit(0);
}

[[maybe_unused]] const bool probed = runModuleProbeIfAsked();

std::string commandOutput(const std::string &command)
{
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    if (pipe)
        pclose(pipe);
    return output;
}

std::string ownExecutable()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return std::string(path, length > 0 ? static_cast<size_t>(length) : 0);
}

using ModuleName = ExecTest;

TEST_F(ModuleName, TheProgramImageFromTheStubNamesTheModuleAndIsNotPassedOn)
{
    writeFile("d/Setup.exe", "x");
    const std::string output = commandOutput(probeVariable + std::string("=1 OS2_DRIVES='C=") + hostPath("c") +
                                             ";D=" + hostPath("d") + "' OS2_PROGRAM_IMAGE='" +
                                             hostPath("d/Setup.exe") + "' '" + ownExecutable() + "'");
    EXPECT_EQ(output, "rc=0 name=D:\\Setup.exe variable=unset block=unset\n");
}

TEST_F(ModuleName, WithoutTheStubTheRunningFileIsTheModule)
{
    char name[CCHMAXPATH] = {};
    ASSERT_EQ(DosQueryModuleName(1, sizeof name, name), NO_ERROR);
    EXPECT_EQ(name, drivePathOf(ownExecutable()));
    char tiny[4];
    EXPECT_EQ(DosQueryModuleName(1, sizeof tiny, tiny), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosQueryModuleName(77, sizeof name, name), ERROR_INVALID_HANDLE);
}

TEST(InfoBlocks, TheProcessBlockDescribesThisProcess)
{
    PTIB tib = nullptr;
    PPIB pib = nullptr;
    ASSERT_EQ(DosGetInfoBlocks(&tib, &pib), NO_ERROR);
    EXPECT_EQ(pib->pib_ulpid, static_cast<ULONG>(getpid()));
    EXPECT_EQ(pib->pib_ulppid, static_cast<ULONG>(getppid()));
    EXPECT_EQ(pib->pib_hmte, 1u) << "the module DosQueryModuleName knows";

    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::string programName;
    std::getline(cmdline, programName, '\0');
    EXPECT_EQ(std::string(pib->pib_pchcmd), programName);

    const std::string path = std::string("PATH=") + std::getenv("PATH");
    bool found = false;
    PCSZ entry = pib->pib_pchenv;
    for (; *entry; entry += std::strlen(entry) + 1)
        found = found || path == entry;
    EXPECT_TRUE(found) << "the environment block holds our variables";
    EXPECT_EQ(entry[0], '\0') << "and ends with an empty entry";
}

} // namespace
} // namespace os2::exectest
