// Reading an automation script into steps.
#pragma once

#include <os2.h>

#include <optional>
#include <string>
#include <vector>

namespace os2::pm::automation {

enum class Action { Wait, Click, Select, DoubleClick, Key, Screenshot };

struct Step {
    Action action;
    std::string argument; // TEXT, key name or FILE
    USHORT virtualKey;    // for Key
    int line;
    std::string source; // the line as written, for reports
};

// The steps of a script's text; nothing, with the reason in `error`, when a
// line is not a step.
std::optional<std::vector<Step>> parseScript(const std::string &text, std::string &error);

} // namespace os2::pm::automation
