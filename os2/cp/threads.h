// OS/2 thread ids for the host's threads.
#pragma once

#include <os2.h>

namespace os2::cp {

// The calling thread's id: 1 for the process's first thread; every other
// thread gets the next number when DosCreateThread makes it or, for a
// thread the layer did not start, when it first asks.
TID currentThreadId();

} // namespace os2::cp
