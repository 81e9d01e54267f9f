// The layer's own output (message box texts, automation reports, refusals)
// goes to a duplicate of standard error taken before the program can
// redirect handles 1 and 2 into a child's pipe.
#pragma once

namespace os2 {

int diagnosticHandle();

// Writes one line (a line feed is added) to the diagnostic handle.
void diagnostic(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace os2
