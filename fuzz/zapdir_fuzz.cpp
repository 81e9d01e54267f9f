// zapdir on arbitrary paths, inside a table in which every drive is a
// scratch directory and three of them (C:, D: and the read-only Y:) hold a
// small tree, with symbolic links that lead out of the drives. zapdir
// refuses, untouched, anything that is not an absolute drive path naming a
// directory below a drive's root; and whatever it removes lies inside the
// directory the path names. The tree is planted again after each removal.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cp/drive_paths.h"
#include "drvutils/zapdir.h"
#include "support/installer_setting.h"
#include "support/host_files.h"

using tolvane::fuzz::InstallerSetting;
using tolvane::fuzz::require;
namespace fs = std::filesystem;

namespace {

const char *const plantedDrives = "CDY";

std::string outsideDrives()
{
    return InstallerSetting::get().scratch() + "outside";
}

// Only what is missing is made again: ext4 writes a file that is truncated
// and rewritten out to disk at once, which would be most of the run's time.
void plantFile(const std::string &path, const std::string &content)
{
    if (!tolvane::test::hostObjectExists(path))
        tolvane::test::writeHostFile(path, content);
}

void plantTrees()
{
    tolvane::test::makeHostDirectories(outsideDrives() + "/kept");
    tolvane::test::makeHostDirectories(outsideDrives() + "/empty");
    plantFile(outsideDrives() + "/kept/sentinel.txt", "sentinel");
    for (const char *letter = plantedDrives; *letter; ++letter) {
        const std::string root = InstallerSetting::get().driveRoot(*letter);
        const std::string work = root + "/TEMPAB12.C3D";
        tolvane::test::makeHostDirectories(work + "/sub/Deeper");
        tolvane::test::makeHostDirectories(root + "/Other");
        plantFile(root + "/keep.txt", "keep");
        plantFile(root + "/Other/x.txt", "x");
        plantFile(work + "/a.txt", "a");
        plantFile(work + "/sub/b.txt", "b");
        plantFile(work + "/sub/Deeper/c.dat", "c");
        for (const std::string &link : {root + "/outside", work + "/sub/outside"}) {
            if (!tolvane::test::hostObjectExists(link))
                fs::create_directory_symlink(outsideDrives(), link);
        }
    }
}

// Everything that was planted and is still there, links not followed: the
// other drives stay empty, since zapdir makes nothing.
std::set<std::string> plantedContents()
{
    std::vector<std::string> tops = {outsideDrives()};
    for (const char *letter = plantedDrives; *letter; ++letter)
        tops.push_back(InstallerSetting::get().driveRoot(*letter));
    std::set<std::string> contents;
    for (const std::string &top : tops) {
        if (!tolvane::test::hostObjectExists(top))
            continue;
        contents.insert(top);
        std::error_code gone;
        for (fs::recursive_directory_iterator entry(top, gone), end; !gone && entry != end;
             entry.increment(gone))
            contents.insert(entry->path().string());
    }
    return contents;
}

// A letter, a colon, a backslash, and at least one component that is left
// once "." and ".." have been folded: the root is never named.
bool namesDirectoryBelowRoot(const std::string &path)
{
    if (path.size() < 4 || !std::isalpha(static_cast<unsigned char>(path[0])) ||
        path[1] != ':' || path[2] != '\\')
        return false;
    size_t depth = 0;
    std::string component;
    for (const char c : path.substr(3) + "\\") {
        if (c != '\\' && c != '/') {
            component += c;
            continue;
        }
        if (component == "..")
            depth = depth > 0 ? depth - 1 : 0;
        else if (!component.empty() && component != ".")
            ++depth;
        component.clear();
    }
    return depth > 0;
}

bool isBelow(const std::string &path, const std::string &directory)
{
    return path == directory || path.compare(0, directory.size() + 1, directory + "/") == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::set<std::string> planted = (plantTrees(), plantedContents());
    const std::string path(reinterpret_cast<const char *>(data),
                           strnlen(reinterpret_cast<const char *>(data), size));
    const bool removable = namesDirectoryBelowRoot(path);
    const os2::cp::HostPath named = os2::cp::hostPathOf(path.c_str());

    const USHORT rc = zapdir(path.c_str());

    const std::set<std::string> left = plantedContents();
    if (!removable) {
        require(rc == ERROR_INVALID_PARAMETER, "a path that names no directory below a root is refused");
        require(left == planted, "a refused path removes nothing");
        return 0;
    }
    for (const std::string &entry : left)
        require(planted.count(entry) == 1, "removing creates nothing");
    for (const std::string &entry : planted) {
        const bool removedOutside =
            left.count(entry) == 0 && (named.rc != NO_ERROR || !isBelow(entry, named.path));
        if (removedOutside)
            std::fprintf(stderr, "Removed: %s\n", entry.c_str());
        require(!removedOutside, "only what lies in the named directory is removed");
    }
    if (left != planted)
        plantTrees();
    return 0;
}
