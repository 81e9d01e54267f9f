// A fresh temporary directory that belongs to one test and is removed, with
// everything in it, when the test ends; and the few host-file operations
// that tests use to plant and inspect what lies in it.
#pragma once

#include <string>

namespace tolvane::test {

class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory &) = delete;
    ScratchDirectory &operator=(const ScratchDirectory &) = delete;

    const std::string &path() const { return path_; }
    std::string path(const std::string &relative) const { return path_ + "/" + relative; }

private:
    std::string path_;
};

// Creates (or replaces) a host file with the given content.
void writeHostFile(const std::string &path, const std::string &content);
std::string readHostFile(const std::string &path);
// True when anything, a dangling symbolic link included, carries the name.
bool hostObjectExists(const std::string &path);
// Creates a directory and every missing directory above it.
void makeHostDirectories(const std::string &path);

} // namespace tolvane::test
