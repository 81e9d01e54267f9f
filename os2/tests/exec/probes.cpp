/*
 * Lets the test program run as a probe. A namespace-scope constant is initialised by calling
 * runProbeIfAsked during static initialisation, before the test framework runs. If
 * OS2_EXEC_TESTS_PROBE names a known probe, that probe prints one line; in every case where the
 * variable is set, the process flushes and exits. probeOutput starts this same executable through
 * popen with that variable and extra shell assignments set, and collects what it prints.
 */
#include "probes.h"

#include "exec_fixture.h"

#include <os2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace os2::exectest {

namespace {

constexpr const char *probeVariable = "OS2_EXEC_TESTS_PROBE";

// What the layer made of OS2_PROGRAM_IMAGE, and whether the variable is
// still there for children to inherit.
void moduleNameProbe()
{
    char name[CCHMAXPATH] = {};
    const APIRET rc = DosQueryModuleName(1, sizeof name, name);
    PPIB pib = nullptr;
    DosGetInfoBlocks(nullptr, &pib);
    bool inBlock = false;
    for (PCSZ entry = pib->pib_pchenv; *entry; entry += std::strlen(entry) + 1)
        inBlock = inBlock || std::strncmp(entry, "OS2_PROGRAM_IMAGE=", 18) == 0;
    std::printf("rc=%u name=%s variable=%s block=%s\n", static_cast<unsigned>(rc), name,
                std::getenv("OS2_PROGRAM_IMAGE") ? "set" : "unset", inBlock ? "set" : "unset");
}

// Leaves a child with a child of its own running, and exits.
void abandonedChildProbe()
{
    HFILE readEnd = 0, writeEnd = 0, saved = HF_NEWHANDLE, standardOutput = 1;
    DosCreatePipe(&readEnd, &writeEnd, 1024);
    DosDupHandle(standardOutput, &saved);
    // The shell inherits the pipe as its standard output. It prints the background sleep's pid and
    // then waits, so it keeps running after this probe exits.
    DosDupHandle(writeEnd, &standardOutput);
    const std::string block = argumentBlock("sh", "-c \"sleep 30 & echo $!; wait\"");
    RESULTCODES started {};
    const APIRET rc = DosExecPgm(nullptr, 0, EXEC_ASYNCRESULT, block.data(), nullptr, &started,
                                 drivePathOf("/bin/sh").c_str());
    // Standard output is restored before printing, so the report goes to probeOutput's pipe and
    // not into the shell's pipe.
    DosDupHandle(saved, &standardOutput);
    DosClose(writeEnd);
    std::string grandchild;
    char c;
    ULONG count = 0;
    // Reading one byte at a time up to the newline gets the pid without waiting for the end of the
    // pipe, which the sleeping grandchild keeps open.
    while (DosRead(readEnd, &c, 1, &count) == NO_ERROR && count == 1 && c != '\n')
        grandchild += c;
    std::printf("rc=%u child=%u grandchild=%s\n", static_cast<unsigned>(rc),
                static_cast<unsigned>(started.codeTerminate), grandchild.c_str());
}

bool runProbeIfAsked()
{
    const char *probe = std::getenv(probeVariable);
    if (!probe)
        return false;
    // An unknown probe name prints nothing, yet the process still exits, so probeOutput returns an
    // empty string.
    if (std::strcmp(probe, "module-name") == 0)
        moduleNameProbe();
    else if (std::strcmp(probe, "abandoned-child") == 0)
        abandonedChildProbe();
    std::fflush(stdout);
    // Exiting here keeps any test from running inside the probe process.
    std::exit(0);
}

[[maybe_unused]] const bool probed = runProbeIfAsked();

} // namespace

std::string ownExecutable()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink does not add a NUL, so the returned length is used; a failure returns -1 and gives
    // an empty string.
    return std::string(path, length > 0 ? static_cast<size_t>(length) : 0);
}

std::string probeOutput(const std::string &probe, const std::string &assignments)
{
    // For example: OS2_EXEC_TESTS_PROBE=module-name OS2_DRIVES='...' '/path/of/tests'. The
    // executable is single-quoted for the shell.
    const std::string command =
        std::string(probeVariable) + "=" + probe + " " + assignments + " '" + ownExecutable() + "'";
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    char buffer[512];
    // fgets reads at most 511 characters at a time, and the pieces are appended; if popen fails
    // the output is empty.
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    if (pipe)
        pclose(pipe);
    return output;
}

} // namespace os2::exectest
