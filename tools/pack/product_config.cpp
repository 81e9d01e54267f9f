/*
 * Parses and writes TOLVANE.CFG. readConfig passes each line to applyLine, which strips line ends,
 * skips blank and ";" lines, splits the key from the value at the first "=" after any leading "="
 * signs, and sets the field for each key it knows. Later lines override earlier ones, and unknown
 * keys are ignored. writeConfig emits the settings in the same key form, always with an UNZIPFILES
 * line.
 */
#include "product_config.h"

#include <cctype>
#include <sstream>
#include <strings.h>

namespace tolvane::pack {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Skips leading blanks, then takes everything up to the next blank; all-blank text gives "".
std::string firstWord(const std::string &text)
{
    size_t start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    size_t end = start;
    while (end < text.size() && !isBlank(text[end]))
        ++end;
    return text.substr(start, end - start);
}

std::string trimmed(const std::string &text)
{
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return "";
    return text.substr(start, text.find_last_not_of(" \t") + 1 - start);
}

bool keyIs(const std::string &key, const char *name)
{
    return strcasecmp(key.c_str(), name) == 0;
}

void applyLine(ConfigSettings &settings, std::string line)
{
    // getline has already dropped "\n"; a "\r" is left by files with DOS line ends.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    size_t start = 0;
    while (start < line.size() && isBlank(line[start]))
        ++start;
    if (start == line.size() || line[start] == ';')
        return;
    size_t keyStart = start;
    // Leading "=" signs are skipped, so "==TITLE=x" reads key TITLE; firstWord then drops blanks
    // around the key, so "TITLE =x" also gives "TITLE".
    while (keyStart < line.size() && line[keyStart] == '=')
        ++keyStart;
    const size_t equals = line.find('=', keyStart);
    // A line without "=" or with nothing after it changes nothing, so "TITLE=" keeps an earlier
    // title.
    if (equals == std::string::npos || equals + 1 == line.size())
        return;
    const std::string key = firstWord(line.substr(keyStart, equals - keyStart));
    // TITLE, RUNPROGRAMARGS and UNZIPFILES keep their value as written, blanks included; only
    // RUNPROGRAM is cut down to its first word.
    const std::string value = line.substr(equals + 1);
    const std::string word = firstWord(value);

    if (keyIs(key, "RUNPROGRAM")) {
        // A RUNPROGRAM whose value is all blanks is ignored, so any earlier one stays.
        if (!word.empty()) {
            settings.runProgram = word;
            settings.runProgramValue = trimmed(value);
        }
    } else if (keyIs(key, "RUNPROGRAMARGS")) {
        settings.runProgramArgs = value;
    } else if (keyIs(key, "LONGNAMES")) {
        // Only the first letter counts: "Y" or "yes" sets long names, and any other value leaves
        // the setting as it was.
        if (!word.empty() && std::toupper(static_cast<unsigned char>(word[0])) == 'Y')
            settings.longNames = true;
    } else if (keyIs(key, "TITLE")) {
        settings.title = value;
    } else if (keyIs(key, "UNZIPFILES")) {
        settings.unzipFiles = value;
    } else if (keyIs(key, "DISPLAYWORKING") || keyIs(key, "DISPLAYPROGRESS")) {
        // Either key turns progress off when its value starts with N in any case; other values
        // leave it on.
        if (!word.empty() && std::toupper(static_cast<unsigned char>(word[0])) == 'N')
            settings.displayProgress = false;
    }
}

} // namespace

ConfigSettings readConfig(const std::string &text)
{
    ConfigSettings settings;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        applyLine(settings, line);
    return settings;
}

std::string writeConfig(const ConfigSettings &settings)
{
    std::ostringstream text;
    text << "; Written by tolvane-pack.\n";
    text << "RUNPROGRAM=" << settings.runProgram << "\n";
    if (settings.runProgramArgs)
        text << "RUNPROGRAMARGS=" << *settings.runProgramArgs << "\n";
    if (settings.title)
        text << "TITLE=" << *settings.title << "\n";
    text << "UNZIPFILES=" << settings.unzipFiles.value_or("*") << "\n";
    if (settings.longNames)
        text << "LONGNAMES=YES\n";
    if (!settings.displayProgress)
        text << "DISPLAYWORKING=NO\n";
    return text.str();
}

} // namespace tolvane::pack
