// TOLVANE.CFG as the packer sees it: read with the installer's own rules
// (keys whole and in any case, the first "=" splits, ";" starts a comment),
// or written from the packer's options.
#pragma once

#include <optional>
#include <string>

namespace tolvane::pack {

constexpr const char *kConfigFileName = "TOLVANE.CFG";

struct ConfigSettings {
    std::string runProgram;                // first word of the last usable RUNPROGRAM
    std::string runProgramValue;           // that line's whole value, without outer blanks
    std::optional<std::string> runProgramArgs;
    std::optional<std::string> title;
    std::optional<std::string> unzipFiles; // absent: the installer selects "*.*"
    bool longNames = false;
    bool displayProgress = true;
};

ConfigSettings readConfig(const std::string &text);

// A configuration that the packer writes always names its members
// explicitly (UNZIPFILES=* unless told otherwise): UnZip's default "*.*"
// leaves out every file whose path holds no dot.
std::string writeConfig(const ConfigSettings &settings);

} // namespace tolvane::pack
