/*
 * Builds a child's argv and envp from DosExecPgm's blocks, rewriting argument words and
 * environment values that are absolute drive paths into host paths. The strings live in member
 * vectors, and null-terminated pointer arrays into them are built last, as execve expects.
 */
#include "cp/exec_command.h"

#include "cp/argument_split.h"
#include "cp/drive_paths.h"

#include <cstring>

extern char **environ;

namespace os2::cp {

namespace {

// A drive path that names nothing the table knows (an unbound drive, a
// missing directory on the way) is handed over as it was written.
std::string hostFormOf(const std::string &text)
{
    if (!isAbsoluteDrivePath(text.c_str()))
        return text;
    const HostPath host = hostPathOf(text.c_str());
    return host.rc == NO_ERROR ? host.path : text;
}

std::string hostFormOfEntry(const std::string &entry)
{
    const size_t equals = entry.find('=');
    if (equals == std::string::npos)
        return entry;
    // Only the value is translated; the name and its '=' stay as written.
    return entry.substr(0, equals + 1) + hostFormOf(entry.substr(equals + 1));
}

std::vector<char *> pointersTo(std::vector<std::string> &texts)
{
    std::vector<char *> pointers;
    for (std::string &text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildCommand::ChildCommand(const std::string &programHostPath, PCSZ argumentBlock, PCSZ environmentBlock)
    : inheritsEnvironment(environmentBlock == nullptr)
{
    argumentWords.push_back(programHostPath);
    if (argumentBlock) {
        // The block is program name, NUL, argument string; the name is skipped because argv[0] is
        // already the host path.
        const char *argumentString = argumentBlock + std::strlen(argumentBlock) + 1;
        for (const std::string &word : splitArguments(argumentString))
            argumentWords.push_back(hostFormOf(word));
    }
    for (PCSZ entry = environmentBlock; entry && *entry; entry += std::strlen(entry) + 1)
        environmentEntries.push_back(hostFormOfEntry(entry));
    // Built only once both vectors are complete, since a later push_back could reallocate and
    // leave the pointers dangling.
    argumentPointers = pointersTo(argumentWords);
    environmentPointers = pointersTo(environmentEntries);
}

char *const *ChildCommand::environment() const
{
    return inheritsEnvironment ? environ : environmentPointers.data();
}

} // namespace os2::cp
