/*
 * Turns a script's text into Steps one line at a time. Each line is trimmed; blank lines and #
 * lines are skipped; the first word is split from the rest, which becomes the argument. The word
 * picks an Action, and for key the argument picks a virtual key. The first line that fails stops
 * parsing, and the error names that line's 1-based number and its text.
 */
#include "pm/automation_script.h"

#include "cp/text_files.h"

#include <strings.h>

namespace os2::pm::automation {

namespace {

struct KeyName {
    const char *name;
    USHORT virtualKey;
};

// Key names are compared with strcasecmp, so "enter" and "ENTER" both work; action words must
// match exactly.
constexpr KeyName kKeys[] = {
    {"Enter", VK_ENTER}, {"Escape", VK_ESC}, {"Tab", VK_TAB},
    {"Up", VK_UP},       {"Down", VK_DOWN},  {"Space", VK_SPACE},
};

struct ActionName {
    const char *name;
    Action action;
};

constexpr ActionName kActions[] = {
    {"wait", Action::Wait},         {"click", Action::Click},
    {"select", Action::Select},     {"doubleclick", Action::DoubleClick},
    {"key", Action::Key},           {"screenshot", Action::Screenshot},
};

std::string trimmed(const std::string &text)
{
    // Carriage returns are trimmed along with blanks, so a script with CRLF line ends reads the
    // same as one with LF line ends.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

std::optional<std::vector<Step>> parseScript(const std::string &text, std::string &error)
{
    std::vector<Step> steps;
    const std::vector<std::string> lines = cp::splitText(text, '\n');
    for (int number = 1; number <= static_cast<int>(lines.size()); ++number) {
        const std::string line = trimmed(lines[number - 1]);
        if (line.empty() || line[0] == '#')
            continue;
        const size_t space = line.find_first_of(" \t");
        const std::string word = line.substr(0, space);
        // A word with nothing after it leaves the argument empty, and the check below rejects that
        // line.
        const std::string argument = space == std::string::npos ? "" : trimmed(line.substr(space));
        // Returns nullopt, which becomes the empty optional that parseScript returns.
        const auto describe = [&](const std::string &problem) {
            error = "line " + std::to_string(number) + ": " + problem + ": " + line;
            return std::nullopt;
        };
        // Wait is only a placeholder that a known word overwrites; virtualKey stays 0 until a key
        // name matches, and that 0 is what the Key check tests.
        Step step{Action::Wait, argument, 0, number, line};
        bool known = false;
        for (const ActionName &action : kActions) {
            if (word == action.name) {
                step.action = action.action;
                known = true;
            }
        }
        if (!known)
            return describe("not a step");
        if (argument.empty())
            return describe("the step needs an argument");
        if (step.action == Action::Key) {
            for (const KeyName &key : kKeys) {
                if (strcasecmp(argument.c_str(), key.name) == 0)
                    step.virtualKey = key.virtualKey;
            }
            if (step.virtualKey == 0)
                return describe("keys are Enter, Escape, Tab, Up, Down and Space");
        }
        steps.push_back(step);
    }
    return steps;
}

} // namespace os2::pm::automation
