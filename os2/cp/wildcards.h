// OS/2 file-name patterns: "*" any run of characters, "?" one character,
// letter case ignored, and "NAME.*" also matching a name without a dot.
#pragma once

#include <string>

namespace os2::cp {

bool hasWildcards(const std::string &pattern);
bool wildcardMatches(const std::string &pattern, const std::string &name);

} // namespace os2::cp
