/*
 * Builds and extends archives by running the system's zip as a child process. compressionArguments
 * gives the flags that every run shares. zipEntries passes the names on zip's standard input with
 * -@, while addToArchiveRoot names one file on the command line with -j, so that it lands without
 * its directories. runZip forks, points the child's standard output at /dev/null and its standard
 * input at a pipe, changes to the directory and runs zip; the parent writes the names, closes the
 * pipe, waits, and turns any status other than 0 into a PackError.
 */
#include "zip_tool.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tolvane::pack {

namespace {

std::vector<std::string> compressionArguments(const ZipOptions &options)
{
    std::vector<std::string> arguments = {"-X", "-y", "-nw"};
    switch (options.compression) {
    case Compression::Store: arguments.insert(arguments.end(), {"-Z", "store"}); break;
    case Compression::Deflate: arguments.insert(arguments.end(), {"-Z", "deflate"}); break;
    case Compression::Bzip2: arguments.insert(arguments.end(), {"-Z", "bzip2"}); break;
    }
    // A level of 9 becomes the flag "-9".
    if (options.level)
        arguments.push_back("-" + std::to_string(*options.level));
    return arguments;
}

// Hands the names to zip's standard input, one a line.
void writeNames(int pipe, const std::vector<std::string> &names)
{
    std::string list;
    for (const std::string &name : names)
        list += name + "\n";
    // write may take only part of the list, so the loop goes on from where it stopped, and it
    // retries when a signal interrupts a write.
    for (size_t written = 0; written < list.size();) {
        const ssize_t count = write(pipe, list.data() + written, list.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return; // zip has ended; its status says why
        written += static_cast<size_t>(count);
    }
}

// Runs zip with the given arguments in directory, its standard output
// discarded and the names (if any) on its standard input.
void runZip(const std::vector<std::string> &arguments, const std::string &directory,
            const std::vector<std::string> &names = {})
{
    // argv points into copies, which must stay unchanged until execvp runs.
    std::vector<std::string> copies = {"zip"};
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int namePipe[2];
    // Both ends close on exec. dup2 makes a standard input without that flag, so zip keeps the
    // read end but never holds the write end, and it sees the end of its input once the parent
    // closes that end.
    if (pipe2(namePipe, O_CLOEXEC) != 0)
        throw systemError("cannot start zip");
    const pid_t child = fork();
    if (child < 0) {
        const PackError error = systemError("cannot start zip");
        close(namePipe[0]);
        close(namePipe[1]);
        throw error;
    }
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDOUT_FILENO);
        dup2(namePipe[0], STDIN_FILENO);
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        execvp("zip", argv.data());
        _exit(127);
    }
    // With the parent's read end closed, no reader is left once zip ends, so a write cannot block
    // waiting for one.
    close(namePipe[0]);
    writeNames(namePipe[1], names);
    // Closing the write end ends zip's input, after which zip can finish its run.
    close(namePipe[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // 127 is also what the child returns when execvp fails for any other reason. A 126 from a
    // failed chdir falls through to the general message below.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        throw PackError("zip is not installed (Debian package zip)");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw PackError("zip failed with status " + std::to_string(WEXITSTATUS(status)) + " in " + directory);
}

} // namespace

void zipEntries(const std::string &directory, const std::vector<std::string> &entries,
                const std::string &archivePath, const ZipOptions &options)
{
    // Names go to zip one per line, so a line feed would split one name into two.
    for (const std::string &entry : entries)
        if (entry.find('\n') != std::string::npos)
            throw PackError("cannot pack \"" + entry + "\": zip takes no line feed in a name");
    std::vector<std::string> arguments = compressionArguments(options);
    arguments.insert(arguments.end(), {"-q", archivePath, "-@"});
    runZip(arguments, directory, entries);
}

void addToArchiveRoot(const std::string &archivePath, const std::string &filePath, const ZipOptions &options)
{
    std::vector<std::string> arguments = compressionArguments(options);
    arguments.insert(arguments.end(), {"-q", "-j", archivePath, filePath});
    // No names are written, so zip's standard input ends at once, and filePath is taken relative
    // to the current directory.
    runZip(arguments, ".");
}

} // namespace tolvane::pack
