// A fresh temporary directory that belongs to one test and is removed, with
// everything in it, when the test ends (the layer's tests have the same
// need, and the class); and the few host-file operations that tests use to
// plant and inspect what lies in it.
#pragma once

#include <string>

#include "tests/support/scratch_directory.h"

namespace tolvane::test {

using os2::test::ScratchDirectory;

// Creates (or replaces) a host file with the given content.
void writeHostFile(const std::string &path, const std::string &content);
std::string readHostFile(const std::string &path);
// True when anything, a dangling symbolic link included, carries the name.
bool hostObjectExists(const std::string &path);
// Creates a directory and every missing directory above it.
void makeHostDirectories(const std::string &path);

} // namespace tolvane::test
