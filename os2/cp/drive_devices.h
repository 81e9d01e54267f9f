// Handles on a whole drive (DosOpen with OPEN_FLAGS_DASD), which only answer
// device questions.
#pragma once

#include <os2.h>

namespace os2::cp {

APIRET openDriveDevice(PCSZ deviceName, bool inheritable, HFILE &handle);

// Forgets the handle before it is closed (nothing happens for other handles).
void forgetDriveDevice(HFILE handle);

} // namespace os2::cp
