#include "res/resources.h"

static const MODULERESOURCES tolvaneResources = {
    tolvaneStrings, tolvaneStringCount, nullptr, 0, nullptr, 0,
};

[[maybe_unused]] static const BOOL registered = Os2RegisterProgramResources(&tolvaneResources);
