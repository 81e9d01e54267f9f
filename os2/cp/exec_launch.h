// Starting a child process from a program file or an open executable image.
#pragma once

#include <sys/types.h>

namespace os2::cp {

enum class ProcessGroup {
    Ours, // the child may use the terminal with us
    Own,  // the child leads a session and process group of its own, so its
          // whole tree can be ended and the terminal can never stop it
};

struct ExecutableImage {
    const char *path = nullptr; // run by path (execve) when set
    int descriptor = -1;        // else run from this open file (fexecve)
};

struct LaunchResult {
    pid_t pid = -1;
    int error = 0; // the errno of a failed fork or exec; the child is then gone
};

// Returns once the child has replaced itself with the program, or with the
// reason why it could not.
LaunchResult launchChild(const ExecutableImage &image, char *const arguments[], char *const environment[],
                         ProcessGroup group);

} // namespace os2::cp
