#include "cp/exec_launch.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/system_calls.h"

namespace os2::cp {

namespace {

struct ChildSetup {
    const ExecutableImage *image;
    char *const *arguments;
    char *const *environment;
    bool ownGroup;
    int standardInput; // replaces ours when not -1
    int statusPipe;
    int descriptorLimit;
    sigset_t noSignals;
};

void keepOpenAcrossExec(int descriptor)
{
    const int flags = fcntl(descriptor, F_GETFD);
    if (flags >= 0 && (flags & FD_CLOEXEC))
        fcntl(descriptor, F_SETFD, flags & ~FD_CLOEXEC);
}

// Runs in the forked child of a threaded process: only async-signal-safe
// calls, no allocation, nothing that another thread's lock could block.
[[noreturn]] void becomeProgram(const ChildSetup &setup)
{
    // A session of its own makes the child lead its own process group too.
    // Without a controlling terminal it can never be stopped for touching
    // ours (a password prompt on /dev/tty fails instead of hanging us).
    if (setup.ownGroup)
        setsid();
    sigprocmask(SIG_SETMASK, &setup.noSignals, nullptr);
    // Signals that the program ignores for itself are the child's to
    // decide on: an ignored signal would stay ignored across the exec.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &defaultAction, nullptr);
    sigaction(SIGXFSZ, &defaultAction, nullptr);

    if (setup.standardInput >= 0)
        dup2(setup.standardInput, STDIN_FILENO);

    // The child gets handles 0, 1 and 2 and nothing else: every other
    // handle of ours (pipe ends, the saved copies of standard output and
    // error, the log, open files) is closed at exec, so that a child can
    // never hold a pipe of ours open or write into our files.
    for (int standard = STDIN_FILENO; standard <= STDERR_FILENO; ++standard)
        keepOpenAcrossExec(standard);
    if (close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        for (int descriptor = STDERR_FILENO + 1; descriptor < setup.descriptorLimit; ++descriptor)
            fcntl(descriptor, F_SETFD, FD_CLOEXEC);

    if (setup.image->path)
        execve(setup.image->path, setup.arguments, setup.environment);
    else
        fexecve(setup.image->descriptor, setup.arguments, setup.environment);
    const int error = errno;
    ssize_t ignored = write(setup.statusPipe, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

void reap(pid_t pid)
{
    int status;
    retryInterrupted([&] { return waitpid(pid, &status, 0); });
}

} // namespace

LaunchResult launchChild(const ExecutableImage &image, char *const arguments[], char *const environment[],
                         ProcessGroup group)
{
    // A child of its own group has its output captured as a rule: a
    // question it asks would go where nobody sees it, so it reads no answer
    // from our input but the end of /dev/null.
    int noInput = -1;
    if (group == ProcessGroup::Own) {
        noInput = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (noInput < 0)
            return {-1, errno};
    }
    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0) {
        const int error = errno;
        if (noInput >= 0)
            close(noInput);
        return {-1, error};
    }
    ChildSetup setup{&image,    arguments, environment, group == ProcessGroup::Own, noInput,
                     status[1], static_cast<int>(sysconf(_SC_OPEN_MAX)), {}};
    sigemptyset(&setup.noSignals);

    const pid_t pid = fork();
    if (pid == 0)
        becomeProgram(setup);
    const int forkError = errno;
    close(status[1]);
    if (noInput >= 0)
        close(noInput);
    if (pid < 0) {
        close(status[0]);
        return {-1, forkError};
    }
    // The status pipe closes at the exec; before that, a failed exec writes
    // its reason. Either way the child's session and group exist by then,
    // so nobody can try to end the group before it is there.
    int execError = 0;
    const ssize_t count = retryInterrupted([&] { return read(status[0], &execError, sizeof execError); });
    close(status[0]);
    if (count == static_cast<ssize_t>(sizeof execError)) {
        reap(pid);
        return {-1, execError};
    }
    return {pid, 0};
}

} // namespace os2::cp
