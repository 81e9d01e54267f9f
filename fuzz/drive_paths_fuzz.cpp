// The layer's translation between drive paths and host paths: hostPathOf,
// drivePathOf and the runtime's _fullpath, on a table in which every drive
// is a scratch directory, some of them holding a small tree with names in
// mixed case. A drive path never names a host file outside its drive's
// root, and a drive path and the host path it names map back to each other.
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

#include "cp/drive_paths.h"
#include "support/installer_setting.h"
#include "support/host_files.h"

using tolvane::fuzz::InstallerSetting;
using tolvane::fuzz::require;

namespace {

void plantTrees()
{
    for (char letter : {'C', 'D', 'B'}) {
        const std::string root = InstallerSetting::get().driveRoot(letter);
        tolvane::test::makeHostDirectories(root + "/Sub/Deeper");
        tolvane::test::makeHostDirectories(root + "/Mixed Case Dir");
        tolvane::test::writeHostFile(root + "/Sub/File.txt", "file");
        tolvane::test::writeHostFile(root + "/README", "readme");
    }
    DosSetDefaultDisk(3);
    DosSetCurrentDir("C:\\Sub");
}

// "X:\A\B": a letter, a colon, a backslash, and components that are neither
// empty nor "." nor "..", separated by single backslashes.
bool isFullDrivePath(const std::string &path)
{
    if (path.size() < 3 || !std::isupper(static_cast<unsigned char>(path[0])) || path[1] != ':' ||
        path[2] != '\\' || path.find('/') != std::string::npos)
        return false;
    if (path.size() == 3)
        return true;
    const std::string components = path.substr(3) + "\\";
    size_t start = 0;
    for (size_t end = components.find('\\'); end != std::string::npos;
         start = end + 1, end = components.find('\\', start)) {
        const std::string component = components.substr(start, end - start);
        if (component.empty() || component == "." || component == "..")
            return false;
    }
    return true;
}

bool isBelow(const std::string &path, const std::string &root)
{
    return path == root || path.compare(0, root.size() + 1, root + "/") == 0;
}

bool hasTraversal(const std::string &hostPath)
{
    const std::string wrapped = hostPath + "/";
    return wrapped.find("/../") != std::string::npos || wrapped.find("/./") != std::string::npos;
}

// _fullpath into a buffer of exactly the given size.
std::string fullPathOf(const std::string &path, size_t size)
{
    std::unique_ptr<char[]> buffer(new char[size]);
    if (_fullpath(buffer.get(), path.c_str(), size) == nullptr)
        return {};
    require(strnlen(buffer.get(), size) < size, "a full path ends within its buffer");
    return buffer.get();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool planted = (plantTrees(), true);
    (void)planted;
    std::string text(reinterpret_cast<const char *>(data),
                     strnlen(reinterpret_cast<const char *>(data), size));
    // A host path is taken below the scratch directory, where the drives are.
    // A host name that holds a backslash has no drive path that names it
    // (the backslash separates there), so such paths are left out.
    const bool hostForm = !text.empty() && text[0] == '/';
    if (hostForm && text.find('\\') != std::string::npos)
        return 0;
    if (hostForm)
        text = InstallerSetting::get().scratch() + text.substr(1);

    const std::string full = fullPathOf(text, CCHMAXPATH);
    if (!full.empty()) {
        require(isFullDrivePath(full), "a full path is a drive path without . or .. or //");
        require(fullPathOf(full, CCHMAXPATH) == full, "a full path is its own full path");
        const std::string small = fullPathOf(text, 1 + text.size() % 16);
        require(small.empty() || small == full, "a small buffer holds the full path or nothing");
    }
    // The full path however long, for the round trips.
    const std::string anyLength = fullPathOf(text, text.size() + 2 * CCHMAXPATH);
    require(full.empty() || anyLength == full, "a full path does not depend on the buffer");

    const std::string drivePath = hostForm ? os2::cp::drivePathOf(text) : text;
    if (drivePath.empty())
        return 0;
    const os2::cp::HostPath host = os2::cp::hostPathOf(drivePath.c_str());
    if (host.rc != NO_ERROR)
        return 0;
    require(host.drive >= 0 && host.drive < 26, "a host path belongs to a drive");
    const std::string root = InstallerSetting::get().driveRoot(static_cast<char>('A' + host.drive));
    require(isBelow(host.path, root), "a drive path names nothing outside its drive");
    require(!hasTraversal(host.path), "a host path holds no . or .. component");
    require(strcasecmp(os2::cp::drivePathOf(host.path).c_str(), anyLength.c_str()) == 0,
            "the host path maps back to the drive path it came from");
    return 0;
}
