// ReadConfigFile on arbitrary output of the unzip program's print command,
// once as the output of a run that ended with exit code 0 and once as that
// of a failed run. The targets are heap buffers of exactly the sizes the
// installation sequence gives, so any write past them is caught.
#include <cstring>
#include <memory>

#include "support/installer_setting.h"
#include "tolvane/child_runner.h"
#include "tolvane/config_file.h"

using tolvane::fuzz::require;

namespace {

// The exact message expected when a run that ended with exit code 0 yields no accepted
// configuration. A failed run's message is checked only for ending within its buffer.
const char *const badConfigText = "The format of the config file TOLVANE.CFG is incorrect";

// Each target is its own heap allocation of exactly the capacity that info() reports, so a
// sanitizer catches any write past it. The sizes here and in info() must stay equal, or an overrun
// could go unnoticed.
struct Targets {
    std::unique_ptr<char[]> installProgram{new char[260]};
    std::unique_ptr<char[]> installProgramArgs{new char[260]};
    std::unique_ptr<char[]> title{new char[260]};
    std::unique_ptr<char[]> unzipFiles{new char[1024]};
    int longNames = 0;
    int displayProgress = 1;

    Targets()
    {
        // The install program starts empty, so the check that an accepted configuration names one
        // sees only what the parser wrote.
        installProgram[0] = installProgramArgs[0] = '\0';
        // Title and unzip files start as non-empty texts. A run that leaves them alone still
        // passes the termination check.
        std::strcpy(title.get(), "D:\\PKG\\SETUP.EXE");
        std::strcpy(unzipFiles.get(), "*.*");
    }

    // Each buffer pointer is followed by its capacity, apart from the two flag pointers.
    CONFIGINFO info()
    {
        return {installProgram.get(), 260, installProgramArgs.get(), 260, &longNames,
                &displayProgress,     title.get(), 260, unzipFiles.get(), 1024};
    }
};

bool terminatedWithin(const char *text, size_t capacity)
{
    // memchr within the capacity, not strlen, so the check itself never reads past an unterminated
    // buffer.
    return memchr(text, '\0', capacity) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const HWND window = tolvane::fuzz::InstallerSetting::get().substitutionWindow();
    // 9 is simply a nonzero code. The checks below tell only zero from nonzero.
    for (ULONG exitCode : {0u, 9u}) {
        // Fresh targets each pass, so the second run never sees what the first one wrote.
        Targets targets;
        CONFIGINFO config = targets.info();
        char message[MESSAGEBUFSIZE];
        // Zeroed, so a message the parser never writes still counts as an empty, terminated text.
        std::memset(message, 0, sizeof message);
        RESULTCODES results = {0, exitCode};

        // A new stream each pass, because the first read consumed the input.
        FILE *stream = tolvane::fuzz::streamOf(data, size);
        const int found =
            ReadConfigFile(window, stream, message, sizeof message, &results, &config);
        fclose(stream);

        require(found == 0 || found == 1, "the callback answers 1 or 0");
        require(terminatedWithin(targets.installProgram.get(), 260) &&
                    terminatedWithin(targets.installProgramArgs.get(), 260) &&
                    terminatedWithin(targets.title.get(), 260) &&
                    terminatedWithin(targets.unzipFiles.get(), 1024) &&
                    terminatedWithin(message, sizeof message),
                "every text ends within its buffer");
        require(std::strpbrk(targets.installProgram.get(), " \t") == nullptr,
                "the install program is one word");
        require(!found || targets.installProgram[0] != '\0',
                "a configuration that is accepted names an install program");
        require(targets.longNames == 0 || targets.longNames == 1, "long names is a flag");
        require(targets.displayProgress == 0 || targets.displayProgress == 1,
                "the progress display is a flag");
        // With exit code 0, found and the message must agree: a refusal carries the
        // malformed-configuration text, and an acceptance carries none.
        if (exitCode == 0 && !found)
            require(std::strcmp(message, badConfigText) == 0,
                    "a configuration without an install program is reported as malformed");
        if (exitCode == 0 && found)
            require(message[0] == '\0', "an accepted configuration leaves no message");
    }
    return 0;
}
