// The C runtime's extras that an OS/2 compiler's library offers.
#include "cp/pipe_stream.h"

#include <os2.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

int lowerAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

struct ExitList {
    std::mutex mutex;
    std::vector<onexit_t> functions;
};

// Never destroyed: it is used while the process exits.
ExitList &exitList()
{
    static ExitList &instance = *new ExitList;
    return instance;
}

// One of these is registered with atexit for every onexit call, and each
// runs the function registered last and not yet run, so that the exit list
// interleaves with atexit functions in one last-in, first-out order.
void runLatestExitFunction()
{
    ExitList &list = exitList();
    onexit_t function = nullptr;
    {
        std::lock_guard<std::mutex> lock(list.mutex);
        if (list.functions.empty())
            return;
        function = list.functions.back();
        list.functions.pop_back();
    }
    function();
}

// A child's output read line by line from a pipe is read in gathers.
bool readsPipe(int handle, const std::string &hostMode)
{
    struct stat status {};
    const int flags = fcntl(handle, F_GETFL);
    return hostMode.find_first_of("wa+") == std::string::npos && flags >= 0 && (flags & O_ACCMODE) != O_WRONLY &&
           fstat(handle, &status) == 0 && S_ISFIFO(status.st_mode);
}

} // namespace

extern "C" {

char *strupr(char *s)
{
    for (char *c = s; c && *c; ++c)
        *c = upperAscii(*c);
    return s;
}

char *strrev(char *s)
{
    if (s)
        for (char *left = s, *right = s + std::strlen(s); left < right && left < --right; ++left)
            std::swap(*left, *right);
    return s;
}

int stricmp(const char *a, const char *b)
{
    const auto *left = reinterpret_cast<const unsigned char *>(a);
    const auto *right = reinterpret_cast<const unsigned char *>(b);
    while (*left && lowerAscii(*left) == lowerAscii(*right)) {
        ++left;
        ++right;
    }
    return lowerAscii(*left) - lowerAscii(*right);
}

onexit_t onexit(onexit_t function)
{
    if (!function)
        return nullptr;
    ExitList &list = exitList();
    std::lock_guard<std::mutex> lock(list.mutex);
    if (std::atexit(runLatestExitFunction) != 0)
        return nullptr;
    list.functions.push_back(function);
    return function;
}

FILE *_fdopen(int handle, const char *mode)
{
    // OS/2 runtimes take "t" for text mode, which the host does not know.
    std::string hostMode;
    for (const char *c = mode; c && *c; ++c)
        if (*c != 't')
            hostMode += *c;
    if (readsPipe(handle, hostMode))
        return os2::cp::openGatheringPipeStream(handle);
    return fdopen(handle, hostMode.c_str());
}

} // extern "C"
