/*
 * Holds OS2_FROZEN_MS_COUNT at the count in decimal; the member override restores it afterwards.
 */
#include "support/frozen_counter.h"

#include <string>

namespace tolvane::test {

FrozenMillisecondCounter::FrozenMillisecondCounter(unsigned long milliseconds)
    : variable_("OS2_FROZEN_MS_COUNT", std::to_string(milliseconds))
{
}

} // namespace tolvane::test
