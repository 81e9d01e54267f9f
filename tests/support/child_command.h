// A command line and the environment of a program that a test starts,
// prepared before fork, so that the child only has to exec: after fork a
// multi-threaded test may not allocate.
#pragma once

#include <string>
#include <vector>

namespace tolvane::test {

class ChildCommand {
public:
    // The test's own environment without what would change the run (the
    // layer's OS2_* settings, TMP, TEMP, UnZip's option variables, and the
    // entries beginning with one of alsoDropped), with additions in place
    // of the entries of the same names.
    ChildCommand(const std::vector<std::string> &command,
                 const std::vector<std::string> &additions,
                 const std::vector<std::string> &alsoDropped = {});
    ChildCommand(const ChildCommand &) = delete;
    ChildCommand &operator=(const ChildCommand &) = delete;

    // In the child: runs the command, found on PATH, with the prepared
    // environment; ends the child with 127 when it cannot. execvpe, not
    // execve: a self-extracting file is a shell script for the kernel's
    // purposes and needs the ENOEXEC fallback to sh.
    [[noreturn]] void exec();

private:
    std::vector<std::string> arguments_;
    std::vector<std::string> entries_;
    std::vector<char *> argv_;
    std::vector<char *> envp_;
};

} // namespace tolvane::test
