// Stops the layer's millisecond counter (DosQuerySysInfo, QSV_MS_COUNT) at a
// chosen value for the life of the object, through the layer's test seam
// OS2_FROZEN_MS_COUNT. Temporary names are seeded from the counter, so while
// it stands every name drawn is the same one, known in advance.
#pragma once

#include "support/environment_override.h"

namespace tolvane::test {

class FrozenMillisecondCounter {
public:
    explicit FrozenMillisecondCounter(unsigned long milliseconds);

private:
    EnvironmentOverride variable_;
};

} // namespace tolvane::test
