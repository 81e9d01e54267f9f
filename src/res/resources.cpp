#include "res/resources.h"

static const MODULERESOURCES tolvaneResources = {
    tolvaneStrings, tolvaneStringCount, tolvaneDialogs, tolvaneDialogCount,
    tolvanePointers, tolvanePointerCount,
};

[[maybe_unused]] static const BOOL registered = Os2RegisterProgramResources(&tolvaneResources);
