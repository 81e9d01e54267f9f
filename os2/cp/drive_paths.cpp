/*
 * Converts between OS/2 drive paths and host paths. parseDrivePath turns a drive path into a drive
 * index and normalised components, starting from the drive's current directory when the path is
 * relative. resolveParsedPath then finds those components below the drive's root. It first tries
 * the whole exact path with one lstat, and only on a miss walks the components one by one,
 * scanning a directory case-insensitively for each name that is missing. drivePathOf works the
 * other way, choosing the longest drive root that contains a host path. Atomic counters record
 * lstat calls and directory scans for pathLookupCounts.
 */
#include "cp/drive_paths.h"

#include "cp/drive_table.h"
#include "cp/errors.h"
#include "cp/path_resolution.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

namespace os2::cp {

namespace {

// These are atomic, so increments made by concurrent resolutions are not lost.
std::atomic<unsigned long> statCount{0};
std::atomic<unsigned long> scanCount{0};

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// A ".." removes the previous component but never goes below an empty list, so "A\..\..\B" gives
// [B]. Empty parts from doubled separators and "." parts vanish. For example, "A\\.\B\..\C" gives
// [A, C].
void appendComponents(PathComponents &components, const char *text, char separatorA, char separatorB)
{
    std::string part;
    auto fold = [&] {
        if (part == "..") {
            if (!components.empty())
                components.pop_back();
        } else if (!part.empty() && part != ".") {
            components.push_back(part);
        }
        part.clear();
    };
    for (const char *c = text; *c; ++c) {
        if (*c == separatorA || *c == separatorB)
            fold();
        else
            part += *c;
    }
    fold();
}

// The directory entry whose name equals the wanted one but for letter case;
// of several, the first in byte order, so that the choice is stable.
bool findIgnoringCase(const std::string &directory, const std::string &wanted, std::string &found)
{
    ++scanCount;
    DIR *stream = opendir(directory.c_str());
    if (!stream)
        return false;
    bool matched = false;
    while (const dirent *entry = readdir(stream)) {
        // strcasecmp folds ASCII letters only. Of several matches the byte-wise smallest is kept,
        // so wanting "readme" with entries "ReadMe" and "README" picks "README", since 'E' (0x45)
        // sorts before 'e' (0x65).
        if (strcasecmp(entry->d_name, wanted.c_str()) == 0 && (!matched || found.compare(entry->d_name) > 0)) {
            found = entry->d_name;
            matched = true;
        }
    }
    closedir(stream);
    return matched;
}

bool tooLongComponent(const PathComponents &components)
{
    // A component whose length is CCHMAXPATHCOMP or more counts as too long.
    return std::any_of(components.begin(), components.end(),
                       [](const std::string &name) { return name.size() >= CCHMAXPATHCOMP; });
}

int lookUp(const std::string &path, struct stat &status)
{
    ++statCount;
    // lstat does not follow a final symbolic link. The result is 0 on success, or else the errno
    // value.
    return lstat(path.c_str(), &status) == 0 ? 0 : errno;
}

} // namespace

std::string hostPathBelow(const std::string &root, const PathComponents &components)
{
    std::string path = root;
    for (const std::string &component : components) {
        // A slash is added only when the path does not already end in one, so root "/" with [tmp,
        // a] gives "/tmp/a" rather than "//tmp/a".
        if (path.empty() || path.back() != '/')
            path += '/';
        path += component;
    }
    return path;
}

std::string drivePathText(int drive, const PathComponents &components)
{
    // Drive 2 with [DIR, SUB] gives "C:\DIR\SUB"; with no components it gives "C:\".
    std::string text{static_cast<char>('A' + drive), ':', '\\'};
    for (size_t i = 0; i < components.size(); ++i) {
        if (i > 0)
            text += '\\';
        text += components[i];
    }
    return text;
}

ParsedDrivePath parseDrivePath(const char *drivePath)
{
    ParsedDrivePath parsed;
    const char *rest = drivePath;
    // A letter and colon with no separator after them, as in "C:FOO", is relative to C:'s own
    // current directory, not to the current drive's.
    if (std::isalpha(static_cast<unsigned char>(drivePath[0])) && drivePath[1] == ':') {
        parsed.drive = std::toupper(static_cast<unsigned char>(drivePath[0])) - 'A';
        rest = drivePath + 2;
    } else {
        parsed.drive = currentDrive();
    }
    // A path that starts with a separator counts from the drive root. Any other path is appended
    // to the current directory, and that is asked for only after the drive proves ready.
    if (!isSeparator(*rest)) {
        // Only a drive that answers can say what its current directory is.
        parsed.rc = driveStatus(*driveTable(), parsed.drive);
        if (parsed.rc != NO_ERROR)
            return parsed;
        parsed.components = currentDirectoryOf(parsed.drive);
    }
    appendComponents(parsed.components, rest, '\\', '/');
    return parsed;
}

ResolvedPath resolveParsedPath(const ParsedDrivePath &parsed)
{
    ResolvedPath resolved;
    resolved.drive = parsed.drive;
    resolved.rc = parsed.rc;
    if (resolved.rc != NO_ERROR)
        return resolved;
    const auto table = driveTable();
    // The table is fetched and checked again, since it may have been rebuilt after parsing.
    resolved.rc = driveStatus(*table, parsed.drive);
    if (resolved.rc != NO_ERROR)
        return resolved;
    std::string path = table->drives[parsed.drive].root;
    resolved.exists = true;
    // No components means the root itself. Its existence is whatever lstat on the root reports.
    if (parsed.components.empty())
        resolved.exists = lookUp(path, resolved.status) == 0;
    // A path whose every name is exact, the common case, costs one lookup;
    // only a miss is walked component by component to match letter case.
    if (!parsed.components.empty() && !tooLongComponent(parsed.components)) {
        const std::string exact = hostPathBelow(path, parsed.components);
        // An exact hit keeps the components as given, with no directory scan.
        if (lookUp(exact, resolved.status) == 0) {
            resolved.components = parsed.components;
            resolved.hostPath = exact;
            return resolved;
        }
    }
    for (size_t i = 0; i < parsed.components.size(); ++i) {
        const bool last = i + 1 == parsed.components.size();
        std::string name = parsed.components[i];
        // This is where an over-long name is reported, because the exact-path attempt is skipped
        // whenever any component is too long.
        if (name.size() >= CCHMAXPATHCOMP) {
            resolved.rc = ERROR_FILENAME_EXCED_RANGE;
            return resolved;
        }
        const std::string directory = path;
        path = hostPathBelow(directory, {name});
        int error = lookUp(path, resolved.status);
        // Only a missing name triggers the case-insensitive scan. The name found there replaces
        // the given one, so the result carries the host's spelling.
        if (error == ENOENT) {
            std::string found;
            if (findIgnoringCase(directory, name, found)) {
                name = found;
                path = hostPathBelow(directory, {name});
                error = lookUp(path, resolved.status);
            }
        }
        resolved.components.push_back(name);
        // A missing last component is allowed, and hostPath still names where it would be. A
        // missing or non-directory earlier component stops the walk, so "C:\NEW\FILE" with no NEW
        // gives ERROR_PATH_NOT_FOUND.
        if (error == ENOENT && last) {
            resolved.exists = false;
        } else if (error == ENOENT || error == ENOTDIR) {
            resolved.rc = ERROR_PATH_NOT_FOUND;
            return resolved;
        } else if (error != 0) {
            resolved.rc = errorFromErrno(error);
            return resolved;
        }
    }
    resolved.hostPath = path;
    return resolved;
}

int openDirectoryBelowRoot(int drive, PathComponents::const_iterator begin, PathComponents::const_iterator end)
{
    const auto table = driveTable();
    const Drive *bound = table->find(drive);
    if (!bound)
        return -1;
    // Each component is opened relative to the previous descriptor with O_NOFOLLOW, and the parent
    // is closed at every step. The result is -1 when the drive is unbound or any open fails;
    // otherwise the caller owns the descriptor.
    int descriptor = open(bound->root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (auto component = begin; component != end && descriptor >= 0; ++component) {
        const int below = openat(descriptor, component->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(descriptor);
        descriptor = below;
    }
    return descriptor;
}

ResolvedPath resolveDrivePath(const char *drivePath)
{
    if (!drivePath) {
        ResolvedPath missing;
        missing.rc = ERROR_INVALID_PARAMETER;
        return missing;
    }
    return resolveParsedPath(parseDrivePath(drivePath));
}

PathLookupCounts pathLookupCounts()
{
    return {statCount.load(), scanCount.load()};
}

HostPath hostPathOf(const char *drivePath)
{
    const ResolvedPath resolved = resolveDrivePath(drivePath);
    HostPath result;
    result.rc = resolved.rc;
    result.drive = resolved.drive;
    // On error the path is left empty, and only rc and drive are meaningful.
    if (resolved.rc == NO_ERROR)
        result.path = resolved.hostPath;
    return result;
}

std::string drivePathOf(const std::string &hostPath)
{
    // A relative host path has no drive path and gives an empty string.
    if (hostPath.empty() || hostPath[0] != '/')
        return {};
    PathComponents components;
    appendComponents(components, hostPath.c_str(), '/', '/');
    const auto table = driveTable();
    int bestDrive = -1;
    size_t bestLength = 0;
    for (int index = 0; index < driveCount; ++index) {
        const Drive *drive = table->find(index);
        if (!drive)
            continue;
        PathComponents root;
        appendComponents(root, drive->root.c_str(), '/', '/');
        const bool holds = root.size() <= components.size() &&
                           std::equal(root.begin(), root.end(), components.begin());
        // Roots are compared by whole components, so "/home/u" holds "/home/u/x" but not
        // "/home/user". The root "/" has no components and holds every path. With C: at "/tmp" and
        // Z: at "/", "/tmp/a" becomes "C:\a".
        if (holds && (bestDrive < 0 || root.size() > bestLength)) {
            bestDrive = index;
            bestLength = root.size();
        }
    }
    if (bestDrive < 0)
        return {};
    return drivePathText(bestDrive, PathComponents(components.begin() + bestLength, components.end()));
}

bool isAbsoluteDrivePath(const char *text)
{
    // A separator is required after the colon, so "C:" and "C:foo" are not absolute.
    return text && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' && isSeparator(text[2]);
}

} // namespace os2::cp
