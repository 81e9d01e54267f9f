#include "zip_tool.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tolvane::pack {

namespace {

// Runs zip with the given arguments in directory, its standard output
// discarded.
void runZip(const std::vector<std::string> &arguments, const std::string &directory)
{
    std::vector<char *> argv;
    std::string program = "zip";
    argv.push_back(program.data());
    std::vector<std::string> copies(arguments);
    for (std::string &argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0)
        throw PackError(std::string("cannot start zip: ") + std::strerror(errno));
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDOUT_FILENO);
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        execvp("zip", argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        throw PackError("zip is not installed (Debian package zip)");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw PackError("zip failed with status " + std::to_string(WEXITSTATUS(status)) +
                        " in " + directory);
}

} // namespace

void zipDirectory(const std::string &directory, const std::string &archivePath)
{
    runZip({"-r", "-q", "-X", archivePath, "."}, directory);
}

void addToArchiveRoot(const std::string &archivePath, const std::string &filePath)
{
    runZip({"-q", "-j", "-X", archivePath, filePath}, ".");
}

} // namespace tolvane::pack
