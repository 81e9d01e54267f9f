// Reading host files and splitting text without iostreams: a program that
// links the C++ library statically would otherwise carry all of its locale
// machinery for a few lines of /proc.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace os2::cp {

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::string &path);

// The pieces between separators, as std::getline gives them: no piece
// after a final separator, none at all for an empty text.
std::vector<std::string> splitText(const std::string &text, char separator);

// The words of a line, separated by blanks, tabs and line ends.
std::vector<std::string> wordsOf(const std::string &line);

} // namespace os2::cp
