// Expected texts with a placeholder for a part known only at run time, such
// as "Temporary file C:\TEMP{suffix} created\n".
#pragma once

#include <string>

namespace tolvane::test {

std::string withPlaceholder(std::string text, const std::string &placeholder, const std::string &value);

// Whether the text is the expected one, each placeholder in it standing for
// any text that the regular expression matches (each one on its own).
bool matchesWithPlaceholder(const std::string &text, const std::string &expected, const std::string &placeholder,
                            const std::string &pattern);

// The pattern of a temporary suffix, "K3Q7.0ZB".
extern const char *const kAnyTempSuffix;

} // namespace tolvane::test
