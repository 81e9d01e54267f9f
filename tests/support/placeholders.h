// Expected texts with a placeholder for a part known only at run time, such
// as "Temporary file C:\TEMP{suffix} created\n".
#pragma once

#include <string>

namespace tolvane::test {

std::string withPlaceholder(std::string text, const std::string &placeholder, const std::string &value);

} // namespace tolvane::test
