// The texts of our system message file, OSO001.MSG.
#pragma once

#include <os2.h>

namespace os2::cp {

// The text for a return code, "SYSnnnn: ..." ending with a line feed, with
// %1 to %9 where inserts go; nullptr for a code without text.
const char *systemMessageText(ULONG number);

} // namespace os2::cp
