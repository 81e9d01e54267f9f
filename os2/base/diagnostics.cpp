#include "base/diagnostics.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "base/system_calls.h"

namespace os2 {

namespace {

int duplicateStandardError()
{
    return fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
}

} // namespace

int diagnosticHandle()
{
    static const int handle = duplicateStandardError();
    return handle;
}

namespace {

// Taken while the program starts, before its code can point handle 2 at a
// child's pipe: every program that uses the layer links this file, because
// every Control Program call that fails reports through it. DosDupHandle asks
// for the handle too before it replaces a standard handle, which covers a
// program that redirects from a static initialiser of its own.
[[maybe_unused]] const int takenAtStartup = diagnosticHandle();

} // namespace

void diagnostic(const char *format, ...)
{
    const int handle = diagnosticHandle();
    if (handle < 0)
        return;
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(line, sizeof line - 1, format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    if (length > static_cast<int>(sizeof line) - 2)
        length = sizeof line - 2;
    line[length++] = '\n';
    // One write per line, so that lines from several threads do not mix.
    writeAll(handle, line, static_cast<size_t>(length));
}

} // namespace os2
