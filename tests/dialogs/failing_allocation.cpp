#include "failing_allocation.h"

#include <cerrno>

// The C library's own allocator, under the name it keeps for programs that
// put their own calloc in front of it.
extern "C" void *__libc_calloc(std::size_t count, std::size_t size);

namespace {

thread_local std::size_t failingSize = 0;

} // namespace

namespace tolvane::test {

void failNextZeroFilledAllocation(std::size_t size)
{
    failingSize = size;
}

} // namespace tolvane::test

extern "C" void *calloc(std::size_t count, std::size_t size)
{
    if (failingSize != 0 && count == 1 &&
        (size == failingSize || failingSize == tolvane::test::kAnySize)) {
        failingSize = 0;
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_calloc(count, size);
}
