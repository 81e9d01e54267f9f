/*
 * Splits a command string into words in one left-to-right scan: blanks between words are skipped,
 * then each word is built from runs of backslashes, quotes and ordinary characters until an
 * unquoted blank or the end of the text.
 */
#include "cp/argument_split.h"

namespace os2::cp {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

std::vector<std::string> splitArguments(const char *text)
{
    std::vector<std::string> words;
    if (!text)
        return words;
    const char *next = text;
    while (true) {
        while (isBlank(*next))
            ++next;
        if (*next == '\0')
            return words;
        std::string word;
        bool quoted = false;
        // A blank inside quotes stays in the word, and a quote that is never closed runs to the
        // end of the text without error.
        while (*next != '\0' && (quoted || !isBlank(*next))) {
            size_t backslashes = 0;
            while (next[backslashes] == '\\')
                ++backslashes;
            if (next[backslashes] == '"') {
                word.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1)
                    word += '"';
                else
                    quoted = !quoted;
                next += backslashes + 1;
            } else if (backslashes > 0) {
                word.append(backslashes, '\\');
                next += backslashes;
            } else {
                word += *next++;
            }
        }
        words.push_back(word);
    }
}

} // namespace os2::cp
