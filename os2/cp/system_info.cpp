// System values and the hard-error switch.
#include "base/diagnostics.h"
#include "base/environment.h"
#include "cp/drive_table.h"

#include <os2.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstdlib>
#include <ctime>

using namespace os2::cp;

namespace {

// Nothing pops up on Linux either way; the setting is kept so that it can
// be asked for and so that a wrong value is refused as on OS/2.
std::atomic<ULONG> hardErrorSetting{FERR_ENABLEHARDERR};

bool frozenCount(ULONG &milliseconds)
{
    const char *frozen = os2::environment::testing::frozenMsCount();
    if (!frozen)
        return false;
    char *end = nullptr;
    const unsigned long long value = std::strtoull(frozen, &end, 10);
    if (*end != '\0' || !std::isdigit(static_cast<unsigned char>(frozen[0]))) {
        os2::diagnostic("OS2_FROZEN_MS_COUNT=%s is no number; the counter runs", frozen);
        return false;
    }
    milliseconds = static_cast<ULONG>(value);
    return true;
}

ULONG millisecondsSinceBoot()
{
    ULONG frozen = 0;
    if (frozenCount(frozen))
        return frozen;
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const unsigned long long milliseconds =
        static_cast<unsigned long long>(now.tv_sec) * 1000 + static_cast<unsigned long long>(now.tv_nsec) / 1000000;
    return static_cast<ULONG>(milliseconds); // wraps at 32 bits, as the OS/2 counter does
}

} // namespace

APIRET APIENTRY DosError(ULONG error)
{
    if (error & ~ULONG{FERR_ENABLEHARDERR | FERR_DISABLEEXCEPTION})
        return ERROR_INVALID_PARAMETER;
    hardErrorSetting = error;
    return NO_ERROR;
}

APIRET APIENTRY DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf)
{
    if (iStart == 0 || iLast < iStart || !pBuf)
        return ERROR_INVALID_PARAMETER;
    const ULONG count = iLast - iStart + 1;
    if (cbBuf < count * sizeof(ULONG))
        return ERROR_BUFFER_OVERFLOW;
    auto *values = static_cast<ULONG *>(pBuf);
    for (ULONG ordinal = iStart; ordinal <= iLast; ++ordinal) {
        switch (ordinal) {
        case QSV_BOOT_DRIVE:
            values[ordinal - iStart] = static_cast<ULONG>(driveTable()->bootDrive() + 1);
            break;
        case QSV_MS_COUNT:
            values[ordinal - iStart] = millisecondsSinceBoot();
            break;
        default:
            os2::diagnostic("DosQuerySysInfo: system value %lu is not supported", (unsigned long)ordinal);
            return ERROR_INVALID_PARAMETER;
        }
    }
    return NO_ERROR;
}

// The timer ticks in nanoseconds of the monotonic clock, which never stands,
// not even under the millisecond counter's test seam.
APIRET APIENTRY DosTmrQueryTime(PQWORD pqwTmrTime)
{
    if (!pqwTmrTime)
        return ERROR_INVALID_PARAMETER;
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long long ticks =
        static_cast<unsigned long long>(now.tv_sec) * 1000000000ull + static_cast<unsigned long long>(now.tv_nsec);
    pqwTmrTime->ulLo = static_cast<ULONG>(ticks & 0xFFFFFFFFu);
    pqwTmrTime->ulHi = static_cast<ULONG>(ticks >> 32);
    return NO_ERROR;
}

APIRET APIENTRY DosTmrQueryFreq(PULONG pulTmrFreq)
{
    if (!pulTmrFreq)
        return ERROR_INVALID_PARAMETER;
    *pulTmrFreq = 1000000000u;
    return NO_ERROR;
}
