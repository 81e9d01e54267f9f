// The argument string of a program split into words as the OS/2 C runtime
// does it for a program's argv.
#pragma once

#include <string>
#include <vector>

namespace os2::cp {

// Blanks (space, tab) separate words. Double quotes group, also in the
// middle of a word, and "" makes an empty word. Backslashes are literal
// except before a double quote: 2n of them give n backslashes and the quote
// groups; 2n + 1 give n backslashes and a literal quote.
std::vector<std::string> splitArguments(const char *text);

} // namespace os2::cp
