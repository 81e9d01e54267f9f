/*
 * Builds and checks expected texts that contain a placeholder. One function replaces the
 * placeholder with a value; the other turns the expected text into a regular expression in which
 * each placeholder becomes a group of the given pattern.
 */
#include "support/placeholders.h"

#include <regex>

namespace tolvane::test {

std::string withPlaceholder(std::string text, const std::string &placeholder, const std::string &value)
{
    // The search resumes after the inserted value, so a value that contains the placeholder is not
    // replaced again.
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

const char *const kAnyTempSuffix = "[0-9A-Z]{4}\\.[0-9A-Z]{3}";

bool matchesWithPlaceholder(const std::string &text, const std::string &expected, const std::string &placeholder,
                            const std::string &pattern)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    std::string whole;
    size_t start = 0;
    for (size_t at = expected.find(placeholder); at != std::string::npos; at = expected.find(placeholder, start)) {
        // Literal text is escaped. "C:\TEMP{suffix} x" with "{suffix}" becomes "C:\\TEMP(pattern)
        // x".
        whole += std::regex_replace(expected.substr(start, at - start), special, R"(\$&)") + "(" + pattern + ")";
        start = at + placeholder.size();
    }
    whole += std::regex_replace(expected.substr(start), special, R"(\$&)");
    return std::regex_match(text, std::regex(whole));
}

} // namespace tolvane::test
