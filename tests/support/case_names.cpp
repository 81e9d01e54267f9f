/*
 * Turns a sentence into a camel-case identifier: apostrophes vanish, every other non-alphanumeric
 * character breaks words, and each later word's first character is upper-cased.
 */
#include "support/case_names.h"

#include <cctype>

namespace tolvane::test {

std::string caseName(const char *sentence)
{
    std::string name;
    bool startOfWord = false;
    for (const char *next = sentence; *next != '\0'; ++next) {
        const unsigned char character = static_cast<unsigned char>(*next);
        if (character == '\'')
            continue; // "drive's" stays one word
        if (!std::isalnum(character)) {
            // A break before any kept character sets nothing, so the first word keeps its case: "a
            // FAT drive" gives aFATDrive.
            startOfWord = !name.empty();
            continue;
        }
        name += startOfWord ? static_cast<char>(std::toupper(character)) : static_cast<char>(character);
        startOfWord = false;
    }
    // A sentence with no letters or digits, such as "--", yields "unnamed".
    return name.empty() ? "unnamed" : name;
}

} // namespace tolvane::test
