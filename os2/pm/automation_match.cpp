#include "pm/automation_match.h"

#include <algorithm>

namespace os2::pm::automation {

// Greedy matching with one remembered star: each star only ever moves
// forwards, so the work stays linear in practice and never recursive.
bool matchesPattern(const std::string &pattern, const std::string &text)
{
    size_t p = 0, t = 0;
    size_t starAt = std::string::npos, resumeAt = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = t;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starAt != std::string::npos) {
            p = starAt + 1;
            t = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool matchesListEntry(const std::string &pattern, const std::string &entry)
{
    if (matchesPattern(pattern, entry))
        return true;
    std::string blanked = entry;
    std::replace(blanked.begin(), blanked.end(), '\t', ' ');
    return matchesPattern(pattern, blanked);
}

} // namespace os2::pm::automation
