// The process and thread information blocks, and the program's own module.

#include "base/diagnostics.h"
#include "base/environment.h"
#include "cp/drive_paths.h"
#include "cp/text_files.h"
#include "cp/threads.h"

#include <os2.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// The program's own module: there are no others.
constexpr HMODULE programModule = 1;

std::string absolutePath(const std::string &path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char working[PATH_MAX];
    if (!getcwd(working, sizeof working))
        return path;
    return std::string(working) + "/" + path;
}

std::string executablePath()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        os2::diagnostic("Cannot read /proc/self/exe: the program's own file is unknown");
        return {};
    }
    return std::string(path, static_cast<size_t>(length));
}

// Read once, and removed from the environment so that no child inherits it
// and takes our file for its own.
const std::string &programImage()
{
    static const std::string image = [] {
        // The stub names the setup file, because the program itself runs
        // from a copy or from memory.
        const std::string fromStub = os2::environment::takeProgramImage();
        return fromStub.empty() ? executablePath() : absolutePath(fromStub);
    }();
    return image;
}

[[maybe_unused]] const bool programImageTakenAtStartup = !programImage().empty();

// The self-extracting file's stub starts the program from a private copy:
// the copy and its directory go as soon as the program runs, so that nothing
// of the stub's stays on disk however the program ends. Only our own running
// file is ever removed this way. A probe only asks whether the copy can run
// at all (a temporary directory may be mounted noexec).
bool removeProgramCopy()
{
    if (os2::environment::execProbe())
        _exit(0);
    const std::string copy = os2::environment::takeProgramCopy();
    if (!copy.empty() && executablePath() == copy) {
        if (unlink(copy.c_str()) == 0)
            rmdir(copy.substr(0, copy.rfind('/')).c_str());
    }
    return true;
}

[[maybe_unused]] const bool programCopyRemovedAtStartup = removeProgramCopy();

// A write to a pipe whose reader has gone answers ERROR_BROKEN_PIPE, as on
// OS/2, instead of ending the program (a log on standard output piped into
// a program that stops reading, for one). Children get the default back.
[[maybe_unused]] const bool brokenPipesAnswered = signal(SIGPIPE, SIG_IGN) != SIG_ERR;

// The OS/2 argument block of our own command line: the program, a NUL, the
// arguments quoted so that the C runtime's splitting gives them back, and
// two NULs.
std::string quotedArgument(const std::string &word)
{
    if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos)
        return word;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

std::vector<char> commandLineBlock()
{
    const std::string raw = os2::cp::readWholeFile("/proc/self/cmdline").value_or("");
    std::vector<std::string> words;
    for (size_t start = 0; start < raw.size();) {
        const size_t end = raw.find('\0', start);
        words.push_back(raw.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? raw.size() : end + 1;
    }
    std::string block = words.empty() ? std::string() : words[0];
    block += '\0';
    for (size_t i = 1; i < words.size(); ++i) {
        if (i > 1)
            block += ' ';
        block += quotedArgument(words[i]);
    }
    block.append(2, '\0');
    return std::vector<char>(block.begin(), block.end());
}

std::vector<char> environmentBlock()
{
    programImage();
    std::vector<char> block;
    for (char **entry = environ; entry && *entry; ++entry)
        block.insert(block.end(), *entry, *entry + std::strlen(*entry) + 1);
    block.push_back('\0');
    return block;
}

struct ProcessBlock {
    PIB pib {};
    std::vector<char> commandLine;
    std::vector<char> environment;
};

ProcessBlock &processBlock()
{
    static ProcessBlock &block = *[] {
        auto *made = new ProcessBlock;
        made->commandLine = commandLineBlock();
        made->environment = environmentBlock();
        made->pib.pib_ulpid = static_cast<ULONG>(getpid());
        made->pib.pib_ulppid = static_cast<ULONG>(getppid());
        made->pib.pib_hmte = programModule;
        made->pib.pib_pchcmd = made->commandLine.data();
        made->pib.pib_pchenv = made->environment.data();
        return made;
    }();
    return block;
}

struct ThreadBlock {
    TIB tib {};
    TIB2 tib2 {};

    ThreadBlock()
    {
        tib2.tib2_ultid = os2::cp::currentThreadId();
        tib.tib_ptib2 = &tib2;
        tib.tib_ordinal = tib2.tib2_ultid;
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
            void *lowest = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attributes, &lowest, &size) == 0) {
                tib.tib_pstack = lowest;
                tib.tib_pstacklimit = static_cast<char *>(lowest) + size;
            }
            pthread_attr_destroy(&attributes);
        }
    }
};

} // namespace

extern "C" {

APIRET APIENTRY DosGetInfoBlocks(PTIB *pptib, PPIB *pppib)
{
    if (pptib) {
        thread_local ThreadBlock thread;
        *pptib = &thread.tib;
    }
    if (pppib)
        *pppib = &processBlock().pib;
    return NO_ERROR;
}

APIRET APIENTRY DosQueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch)
{
    if (hmod != programModule)
        return ERROR_INVALID_HANDLE;
    if (!pch)
        return ERROR_INVALID_PARAMETER;
    const std::string drivePath = os2::cp::drivePathOf(programImage());
    if (drivePath.empty()) {
        os2::diagnostic("DosQueryModuleName: the program's file %s has no drive path", programImage().c_str());
        return ERROR_PATH_NOT_FOUND;
    }
    if (drivePath.size() + 1 > cbName)
        return ERROR_BUFFER_OVERFLOW;
    std::memcpy(pch, drivePath.c_str(), drivePath.size() + 1);
    return NO_ERROR;
}

} // extern "C"
