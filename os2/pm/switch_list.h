// The task list (switch list) that WinAddSwitchEntry fills.
#pragma once

#include <os2.h>

#include <vector>

namespace os2::pm {

// Every entry added so far, oldest first; a title longer than the field is
// cut to its 63 characters.
std::vector<SWCNTRL> switchEntries();

} // namespace os2::pm
