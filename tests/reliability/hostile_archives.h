// Archives made to harm whoever unpacks them, or to lie about themselves:
// built with Info-ZIP Zip and then edited where Zip would not write them so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvane::test {

struct HostileMember {
    std::string name;    // as Zip stores it (renameMember gives it its final name)
    std::string content; // a link's target
    bool link = false;
};

// Appends the members to the archive in their order, one Zip run each, so
// that a name can be a symbolic link in one member (stored as a link) and a
// directory in a later one.
void appendMembers(const std::string &archivePath, const std::vector<HostileMember> &members);

// Gives a member a name that Zip does not store ("../x", "/x"): every
// occurrence of `stored` (its local header and its central directory entry)
// becomes `wanted`, which has the same length.
void renameMember(const std::string &archivePath, const std::string &stored, const std::string &wanted);

// Makes the central directory, which the listing reads, claim `size`
// unpacked bytes for the member.
void claimUnpackedSize(const std::string &archivePath, const std::string &name, uint32_t size);

// Keeps the archive's first `length` bytes only.
void truncateArchive(const std::string &archivePath, size_t length);

} // namespace tolvane::test
