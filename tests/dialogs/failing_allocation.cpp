#include "failing_allocation.h"

#include <cerrno>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TOLVANE_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TOLVANE_SANITIZED_ALLOCATOR 1
#endif
#endif

#ifdef TOLVANE_SANITIZED_ALLOCATOR
// A sanitizer owns the heap: its free must see only its own blocks.
extern "C" void *__interceptor_calloc(std::size_t count, std::size_t size);
#define realCalloc __interceptor_calloc
#else
// The C library's own allocator, under the name it keeps for programs that
// put their own calloc in front of it.
extern "C" void *__libc_calloc(std::size_t count, std::size_t size);
#define realCalloc __libc_calloc
#endif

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
    return realCalloc(count, size);
}
