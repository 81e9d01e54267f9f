#include "support/scratch_directory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

namespace tolvane::test {

ScratchDirectory::ScratchDirectory()
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tolvane-test-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary directory from " + pattern);
    path_ = name.data();
}

ScratchDirectory::~ScratchDirectory()
{
    // remove_all removes symbolic links themselves and never follows them.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void writeHostFile(const std::string &path, const std::string &content)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

std::string readHostFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

bool hostObjectExists(const std::string &path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

void makeHostDirectories(const std::string &path)
{
    std::filesystem::create_directories(path);
}

} // namespace tolvane::test
