/*
 * Reads a file whole and splits text, using only std::string searches. readWholeFile appends 8 KiB
 * reads until read returns 0. splitText and wordsOf walk the text with find calls, copying each
 * piece out.
 */
#include "cp/text_files.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "base/system_calls.h"

namespace os2::cp {

std::optional<std::string> readWholeFile(const std::string &path)
{
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return std::nullopt;
    std::string content;
    char buffer[8192];
    for (;;) {
        const ssize_t count = retryInterrupted([&] { return read(file, buffer, sizeof buffer); });
        // A count of 0 is end of file. A negative count drops what was read, so a partly read file
        // is never returned.
        if (count == 0)
            break;
        if (count < 0) {
            close(file);
            return std::nullopt;
        }
        content.append(buffer, static_cast<size_t>(count));
    }
    close(file);
    return content;
}

std::vector<std::string> splitText(const std::string &text, char separator)
{
    std::vector<std::string> pieces;
    // Example: ",a" gives "" and "a"; "a,b," gives "a" and "b", because start reaches the size
    // after the last separator and the loop ends.
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::vector<std::string> wordsOf(const std::string &line)
{
    std::vector<std::string> words;
    const char *blanks = " \t\n\r\v\f";
    // Example: "  a b\t" gives "a" (from 2 to 3), then "b" (from 4 to 5), then no further
    // non-blank, so it stops. An empty or all-blank line gives no words. At the last word, substr
    // with npos takes the rest.
    for (size_t start = line.find_first_not_of(blanks); start != std::string::npos;) {
        const size_t end = line.find_first_of(blanks, start);
        words.push_back(line.substr(start, end == std::string::npos ? end : end - start));
        start = end == std::string::npos ? end : line.find_first_not_of(blanks, end);
    }
    return words;
}

} // namespace os2::cp
