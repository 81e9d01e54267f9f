/*
 * Gathers the string, dialog and icon tables with their counts, the module name and IDI_PROGRAM,
 * and registers them while static objects are initialised.
 */
#include "res/resources.h"

#include "resource_ids.h"

static const MODULERESOURCES tolvaneResources = {
    tolvaneStrings, tolvaneStringCount, tolvaneDialogs, tolvaneDialogCount,
    tolvanePointers, tolvanePointerCount, "tolvane", IDI_PROGRAM,
};

// The result is stored only so that the call runs as this object's initialiser; [[maybe_unused]]
// silences the warning that nothing reads it.
[[maybe_unused]] static const BOOL registered = Os2RegisterProgramResources(&tolvaneResources);
