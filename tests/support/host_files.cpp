/*
 * Wrappers over standard streams, lstat and std::filesystem that tests use to plant and read host
 * files.
 */
#include "support/host_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace tolvane::test {

void writeHostFile(const std::string &path, const std::string &content)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    // Checked after writing, so a failed open and a failed write both throw.
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

std::string readHostFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    // Nothing is checked: a file that cannot be opened gives an empty string.
    content << file.rdbuf();
    return content.str();
}

bool hostObjectExists(const std::string &path)
{
    struct stat status;
    // lstat, not stat, so a symbolic link counts even when its target is missing.
    return lstat(path.c_str(), &status) == 0;
}

void makeHostDirectories(const std::string &path)
{
    std::filesystem::create_directories(path);
}

} // namespace tolvane::test
