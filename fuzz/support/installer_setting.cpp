#include "support/installer_setting.h"

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <vector>

#include "common/globals.h"
#include "support/simulated_drives.h"
#include "support/substitution_window.h"

namespace tolvane::fuzz {

namespace {

// Every letter bound, a few of them with the attributes that change how the
// layer answers. Each drive claims 1 MiB of free space, so that a file made
// with an initial size that some header field claims (up to 4 GiB) is
// refused before anything is reserved on the host.
std::vector<test::SimulatedDrive> scratchDrives()
{
    std::vector<test::SimulatedDrive> drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::string attributes = "free=1048576";
        if (letter == 'A')
            attributes += ",removable,notready";
        else if (letter == 'B')
            attributes += ",removable,fs=FAT";
        else if (letter == 'R')
            attributes += ",remote,fs=NFS";
        else if (letter == 'Y')
            attributes += ",readonly";
        drives.push_back({letter, attributes});
    }
    return drives;
}

struct Setting {
    test::SimulatedDrives drives{scratchDrives()};
    // Kept to the end of the process: the fuzzer may exit from another
    // thread than the one that owns the window.
    test::SubstitutionWindow *window = new test::SubstitutionWindow("Tolvane fuzzing");

    Setting()
    {
        hLog = static_cast<HFILE>(open("/dev/null", O_WRONLY | O_CLOEXEC));
        if (hLog == static_cast<HFILE>(-1))
            hLog = NO_LOG;
    }
};

Setting &setting()
{
    // Destroyed at exit, which removes the scratch drives with it.
    static Setting instance;
    return instance;
}

} // namespace

InstallerSetting::InstallerSetting()
{
    setting();
}

InstallerSetting &InstallerSetting::get()
{
    static InstallerSetting instance;
    return instance;
}

HWND InstallerSetting::substitutionWindow() const
{
    return setting().window->handle();
}

std::string InstallerSetting::driveRoot(char letter) const
{
    return setting().drives.root(letter);
}

std::string InstallerSetting::scratch() const
{
    return setting().drives.outside("");
}

FILE *streamOf(const uint8_t *data, size_t size)
{
    // fmemopen reads from the buffer without copying and takes size 0.
    FILE *stream = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    require(stream != nullptr, "a stream can be opened on the input");
    return stream;
}

void require(bool holds, const char *sentence)
{
    if (holds)
        return;
    std::fprintf(stderr, "Broken: %s\n", sentence);
    std::abort();
}

} // namespace tolvane::fuzz
