/*
 * Gives each test a fresh sandbox whose root is stored in temporary, builds host paths beneath it,
 * and binds a drive table to the sandbox. useDrives replaces each % in the table with that root
 * and creates every absolute ready root before binding. The file helpers read, write and test host
 * paths directly, around the drive API.
 */
#include "simulated_drives.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits.h>
#include <sstream>
#include <unistd.h>

namespace os2::cp::testing {

namespace fs = std::filesystem;

void SimulatedDrives::SetUp()
{
    sandbox_.emplace();
    temporary = sandbox_->root();
}

void SimulatedDrives::TearDown()
{
    sandbox_.reset();
}

void SimulatedDrives::useDrives(const std::string &table)
{
    std::string expanded;
    // Each % becomes the sandbox root R, so C=%/c turns into C=R/c.
    for (char c : table)
        expanded += c == '%' ? temporary : std::string(1, c);
    std::istringstream entries(expanded);
    std::string entry;
    while (std::getline(entries, entry, ';')) {
        const size_t equals = entry.find('=');
        const size_t comma = entry.find(',');
        if (equals == std::string::npos || entry.find("notready") != std::string::npos)
            continue;
        // A relative root is refused by the table; nothing is made for it
        // in whatever directory the tests run from.
        const std::string root = entry.substr(equals + 1, comma == std::string::npos ? comma : comma - equals - 1);
        if (root.rfind('/', 0) == 0)
            fs::create_directories(root);
    }
    sandbox_->bind(expanded);
}

std::string SimulatedDrives::hostPath(const std::string &relative) const
{
    return temporary + "/" + relative;
}

std::string SimulatedDrives::makeDirectory(const std::string &relative) const
{
    fs::create_directories(hostPath(relative));
    return hostPath(relative);
}

std::string SimulatedDrives::writeFile(const std::string &relative, const std::string &content) const
{
    std::ofstream(hostPath(relative), std::ios::binary) << content;
    return hostPath(relative);
}

std::string SimulatedDrives::readFile(const std::string &relative) const
{
    std::ifstream in(hostPath(relative), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool SimulatedDrives::existsOnHost(const std::string &relative) const
{
    std::error_code ignored;
    // symlink_status, so a dangling link still counts as existing; an error reads as absent.
    return fs::exists(fs::symlink_status(hostPath(relative), ignored));
}

} // namespace os2::cp::testing
