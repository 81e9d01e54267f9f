/*
 * Matches OS/2 file-name patterns. matchesFrom walks pattern and name together, remembering the
 * last "*" as the one point to back up to. wildcardMatches tries the pattern as written first. If
 * that fails, a pattern ending in ".*" is tried once more without those two characters, against a
 * name with no dot.
 */
#include "cp/wildcards.h"

#include <cctype>

namespace os2::cp {

namespace {

bool sameLetter(char a, char b)
{
    // Through unsigned char, since std::tolower takes only values of unsigned char or EOF; the
    // comparison follows the current C locale.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Trace of "a*c" against "abc": "a" matches; "*" marks the pattern at "c" and the name at "bc".
// "c" fails against "b", so the name moves on one from the mark to "c". "c" matches, and the
// pattern ends.
bool matchesFrom(const char *pattern, const char *name)
{
    // Greedy with one point of return, enough for "*" runs.
    const char *starPattern = nullptr;
    const char *starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' || (*pattern && sameLetter(*pattern, *name))) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    // Stars left at the end match the empty rest of the name.
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

} // namespace

bool hasWildcards(const std::string &pattern)
{
    return pattern.find_first_of("*?") != std::string::npos;
}

bool wildcardMatches(const std::string &pattern, const std::string &name)
{
    if (matchesFrom(pattern.c_str(), name.c_str()))
        return true;
    // Example: "readme.*" against "README" fails at first for want of a dot, then "readme" matches
    // ignoring case. "readme.txt" already matches on the first try.
    const bool endsInDotStar = pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0;
    return endsInDotStar && name.find('.') == std::string::npos &&
           matchesFrom(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
}

} // namespace os2::cp
