// The image stage's reading of MZ, LX and NE headers, on a whole file as
// input. The file lies on drive D:; it is examined once as the unzip program
// named with option U (examined in place), and once as the installer's own
// file, behind whose installer region the unzip program is found and copied
// into a temporary file on C:. Every drive claims 1 MiB of free space, so a
// header that claims a longer module is refused when the copy is made.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/globals.h"
#include "cp/drive_paths.h"
#include "support/installer_setting.h"
#include "support/host_files.h"
#include "tolvane/image_stage.h"

using tolvane::fuzz::InstallerSetting;
using tolvane::fuzz::require;

namespace {

const char *const inputFile = "D:\\SETUP.EXE";

// Files in the drives' roots: the input file, and nothing of the stage's.
size_t filesInDriveRoots()
{
    size_t count = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        for (const auto &entry :
             std::filesystem::directory_iterator(InstallerSetting::get().driveRoot(letter)))
            (void)entry, ++count;
    }
    return count;
}

void checkModule(int result, int kind, const char *moduleName)
{
    require(result == 0 || result == 1, "the stage answers 1 or 0");
    require(memchr(moduleName, '\0', CCHMAXPATH) != nullptr, "the module name ends in its buffer");
    if (result == 1)
        require((kind == 0 && std::strcmp(moduleName, "UNZIP") == 0) ||
                    (kind == 1 && std::strcmp(moduleName, "PKUNZIP") == 0),
                "an accepted module is UNZIP (kind 0) or PKUNZIP (kind 1)");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string inputHostPath = [] {
        // The temporary file goes to C: first.
        setenv("TMP", "C:\\", 1);
        unsetenv("TEMP");
        return InstallerSetting::get().driveRoot('D') + "/SETUP.EXE";
    }();
    // A new file each time: ext4 writes a file that is truncated and
    // rewritten out to disk at once, which would be most of the run's time.
    std::remove(inputHostPath.c_str());
    tolvane::test::writeHostFile(inputHostPath,
                                 std::string(reinterpret_cast<const char *>(data), size));
    char moduleName[CCHMAXPATH];

    // Option U: the file is examined where it lies, and nothing is copied.
    std::snprintf(unzipper, sizeof unzipper, "%s", inputFile);
    int kind = -1;
    std::memset(moduleName, 0, sizeof moduleName);
    int result = ExtractUnzipProgram("C:\\NOT-USED.EXE", &kind, moduleName);
    checkModule(result, kind, moduleName);
    require(std::strcmp(unzipper, inputFile) == 0, "option U's file is run in place");

    // The installer's own file: the unzip program is copied out of it.
    unzipper[0] = '\0';
    kind = -1;
    std::memset(moduleName, 0, sizeof moduleName);
    result = ExtractUnzipProgram(inputFile, &kind, moduleName);
    checkModule(result, kind, moduleName);
    if (unzipper[0] != '\0') {
        if (result == 1) {
            const os2::cp::HostPath copyPath = os2::cp::hostPathOf(unzipper);
            require(copyPath.rc == NO_ERROR, "the temporary file has a host path");
            const std::string copy = tolvane::test::readHostFile(copyPath.path);
            require(memmem(data, size, copy.data(), copy.size()) != nullptr,
                    "the copy is a region of the file");
        }
        require(DosDelete(unzipper) == NO_ERROR, "the temporary file can be deleted");
        unzipper[0] = '\0';
    } else {
        require(result == 0, "a copied module has a temporary file");
    }
    require(filesInDriveRoots() == 1, "the stage leaves no file of its own behind");
    return 0;
}
