// The one table from host errors to OS/2 return codes.
#pragma once

#include <os2.h>

namespace os2::cp {

// An errno the table does not know is logged once and mapped to
// ERROR_INVALID_FUNCTION, never to success.
APIRET errorFromErrno(int error);

} // namespace os2::cp
