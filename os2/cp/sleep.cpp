// DosSleep: gives up the processor for at least the given time; 0 only
// yields.
#include <os2.h>

#include <chrono>
#include <thread>

extern "C" APIRET APIENTRY DosSleep(ULONG msec)
{
    if (msec == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(msec));
    return NO_ERROR;
}
