// The packer's command line.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "zip_tool.h"

namespace tolvane::pack {

enum class Action { Pack, Dress, Help, Version };

struct CommandLine {
    Action action = Action::Pack;
    std::string productDirectory;
    std::string output;
    std::string unzipProgram;        // default: unzip beside tolvane-pack
    std::string installerProgram;    // default: tolvane beside tolvane-pack
    // Options that write the configuration.
    std::optional<std::string> run;
    std::optional<std::string> args;
    std::optional<std::string> title;
    std::optional<std::string> files;
    bool longNames = false;
    bool noProgress = false;
    ZipOptions zip;
    // --dress
    std::string dressProgram;
    std::string moduleName;
    bool neForm = false;

    bool writesConfig() const { return run || args || title || files || longNames || noProgress; }
};

// Throws UsageError for a command line that makes no sense.
CommandLine parseCommandLine(int argc, char *argv[]);

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

extern const char *const kUsage;

} // namespace tolvane::pack
