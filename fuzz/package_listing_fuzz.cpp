// ReadPackageSize on arbitrary output of the unzip program's list command,
// once as the output of a run that ended with exit code 0 and once as that
// of a failed run. The member list it builds is freed here; the installer
// keeps it for the life of the process.
#include <cmath>
#include <cstring>

#include "support/installer_setting.h"
#include "tolvane/child_runner.h"
#include "tolvane/unzip_commands.h"

using tolvane::fuzz::require;

namespace {

const char *const badDataText = "The data is not in the expected format";

// Checks the list and frees it; returns the number of entries.
size_t releaseFileList(PFILEENTRY entry)
{
    size_t count = 0;
    while (entry != nullptr) {
        require(entry->name != nullptr, "every member has a name");
        require(std::strchr(entry->name, ' ') == nullptr, "a member's name holds no space");
        require(std::strlen(entry->name) < 260, "a member's name comes from one line");
        PFILEENTRY next = entry->next;
        free(entry->name);
        free(entry);
        entry = next;
        ++count;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const HWND window = tolvane::fuzz::InstallerSetting::get().substitutionWindow();
    for (ULONG exitCode : {0u, 11u}) {
        PACKAGEINFO package = {0.0, nullptr};
        char message[MESSAGEBUFSIZE];
        std::memset(message, 0, sizeof message);
        RESULTCODES results = {0, exitCode};

        FILE *stream = tolvane::fuzz::streamOf(data, size);
        const int result =
            ReadPackageSize(window, stream, message, sizeof message, &results, &package);
        fclose(stream);

        const size_t members = releaseFileList(package.pFiles);
        require(members <= (size + 1) / 2, "every member comes from a line of its own");
        require(result == 0 || result == 1, "the callback answers 1 or 0");
        require(memchr(message, '\0', sizeof message) != nullptr,
                "the message ends within its buffer");
        require(!std::isnan(package.totalBytes) && package.totalBytes >= 0.0,
                "the total is a size");
        if (exitCode != 0)
            require(result == 0, "a failed listing is never accepted");
        if (result == 1)
            require(message[0] == '\0', "an accepted listing leaves no message");
        if (exitCode == 0 && result == 0)
            require(std::strcmp(message, badDataText) == 0,
                    "a listing without a total is reported as unexpected data");
    }
    return 0;
}
