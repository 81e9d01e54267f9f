// The process information block and the program's own module name.

#include "exec_fixture.h"
#include "probes.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace os2::exectest {
namespace {

using ModuleName = ExecTest;

TEST_F(ModuleName, TheProgramImageFromTheStubNamesTheModuleAndIsNotPassedOn)
{
    writeFile("d/Setup.exe", "x");
    // The probe reruns this program with OS2_DRIVES and OS2_PROGRAM_IMAGE set. The expected line
    // shows that the image's host path is mapped back through D:, and that the variable is gone
    // from both getenv and the environment block.
    const std::string output = probeOutput("module-name", "OS2_DRIVES='C=" + hostPath("c") + ";D=" + hostPath("d") +
                                                              "' OS2_PROGRAM_IMAGE='" + hostPath("d/Setup.exe") + "'");
    EXPECT_EQ(output, "rc=0 name=D:\\Setup.exe variable=unset block=unset\n");
}

TEST_F(ModuleName, WithoutTheStubTheRunningFileIsTheModule)
{
    char name[CCHMAXPATH] = {};
    // Module handle 1 is the running program, the same value the process block gives in pib_hmte.
    ASSERT_EQ(DosQueryModuleName(1, sizeof name, name), NO_ERROR);
    EXPECT_EQ(name, drivePathOf(ownExecutable()));
    char tiny[4];
    // A 4-byte buffer cannot hold the name and its NUL, so the call reports an overflow.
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
    // The first NUL-terminated string of /proc/self/cmdline is argv[0], which pib_pchcmd must
    // match.
    std::getline(cmdline, programName, '\0');
    EXPECT_EQ(std::string(pib->pib_pchcmd), programName);

    const std::string path = std::string("PATH=") + std::getenv("PATH");
    bool found = false;
    PCSZ entry = pib->pib_pchenv;
    // Each step jumps past an entry and its NUL; the loop stops on the empty entry that ends the
    // block, and entry is left pointing at it.
    for (; *entry; entry += std::strlen(entry) + 1)
        found = found || path == entry;
    EXPECT_TRUE(found) << "the environment block holds our variables";
    EXPECT_EQ(entry[0], '\0') << "and ends with an empty entry";
}

} // namespace
} // namespace os2::exectest
