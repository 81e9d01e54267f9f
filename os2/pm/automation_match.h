// Matching a step's TEXT against what windows show.
#pragma once

#include <string>

namespace os2::pm::automation {

// * matches any run of characters (line feeds too), ? any one character;
// everything else matches itself, case included.
bool matchesPattern(const std::string &pattern, const std::string &text);

// As matchesPattern, where each TAB of a list entry may also stand for a blank.
bool matchesListEntry(const std::string &pattern, const std::string &entry);

} // namespace os2::pm::automation
