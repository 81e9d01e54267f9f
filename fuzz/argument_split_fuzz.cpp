// The layer's splitting of an argument string into a program's words, and
// the quoting with which the installer puts the archive's path into the
// unzip command: whatever the path, the unzip program must get it back as
// one word, unchanged.
#include <cstring>
#include <string>
#include <vector>

#include "common/globals.h"
#include "cp/argument_split.h"
#include "support/installer_setting.h"
#include "tolvane/unzip_commands.h"

using tolvane::fuzz::require;

namespace {

// Words as blanks alone separate them, for a text without quotes.
std::vector<std::string> blankSeparatedWords(const std::string &text)
{
    std::vector<std::string> words;
    size_t start = text.find_first_not_of(" \t");
    while (start != std::string::npos) {
        const size_t end = text.find_first_of(" \t", start);
        words.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? end : text.find_first_not_of(" \t", end);
    }
    return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    tolvane::fuzz::InstallerSetting::get();
    const std::string text(reinterpret_cast<const char *>(data), strnlen(reinterpret_cast<const char *>(data), size));

    const std::vector<std::string> words = os2::cp::splitArguments(text.c_str());
    size_t characters = 0;
    for (const std::string &word : words)
        characters += word.size();
    require(characters <= text.size(), "splitting never adds characters");
    if (text.find('"') == std::string::npos)
        require(words == blankSeparatedWords(text),
                "without quotes, blanks alone separate the words");

    // The archive's path is one of the installer's 260-byte settings.
    const std::string archive = text.substr(0, PATHBUFSIZE - 1);
    char command[TEXTBUFSIZE];
    if (FormatUnzipCommand(command, sizeof command, UNZIP_KIND_INFOZIP, UNZIP_LIST,
                           archive.c_str(), "*.*")) {
        const std::vector<std::string> expected = {"-lC", archive, "*.*"};
        require(os2::cp::splitArguments(command) == expected,
                "the unzip program gets the archive's path as one word, unchanged");
    }
    return 0;
}
