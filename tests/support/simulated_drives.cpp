#include "support/simulated_drives.h"

#include <climits>
#include <stdexcept>
#include <unistd.h>

// The layer reads its drive table once per process; a test that brings its
// own table asks it to read OS2_DRIVES again. This is the one place where the
// installer's tests reach into the layer.
#include "../../os2/cp/drive_table.h"

namespace tolvane::test {

namespace {

std::string hostWorkingDirectory()
{
    char path[PATH_MAX];
    if (getcwd(path, sizeof path) == nullptr)
        throw std::runtime_error("cannot read the working directory");
    return path;
}

void changeHostDirectory(const std::string &path)
{
    if (chdir(path.c_str()) != 0)
        throw std::runtime_error("cannot make " + path + " the working directory");
}

} // namespace

SimulatedDrives::SimulatedDrives(const std::vector<SimulatedDrive> &drives)
    : savedWorkingDirectory_(hostWorkingDirectory())
{
    std::string table;
    for (const SimulatedDrive &drive : drives) {
        const std::string root = this->root(drive.letter);
        makeHostDirectories(root);
        if (!table.empty())
            table += ';';
        table += std::string(1, drive.letter) + "=" + root;
        if (!drive.attributes.empty())
            table += "," + drive.attributes;
    }
    drivesVariable_.emplace("OS2_DRIVES", table);
    changeHostDirectory(scratch_.path());
    os2::cp::reloadDriveTable();
}

SimulatedDrives::~SimulatedDrives()
{
    // A destructor cannot report; a failed return leaves the host's working
    // directory in the scratch directory, which the next reload copes with.
    [[maybe_unused]] const int ignored = chdir(savedWorkingDirectory_.c_str());
    drivesVariable_.reset();
    os2::cp::reloadDriveTable();
}

std::string SimulatedDrives::root(char letter) const
{
    return scratch_.path(std::string("drive-") + letter);
}

std::string SimulatedDrives::hostPath(char letter, const std::string &relative) const
{
    return root(letter) + "/" + relative;
}

std::string SimulatedDrives::hostPathOf(const std::string &drivePath) const
{
    std::string below = drivePath.size() > 2 ? drivePath.substr(2) : std::string();
    for (char &character : below)
        if (character == '\\')
            character = '/';
    return root(drivePath.at(0)) + below;
}

std::string SimulatedDrives::outside(const std::string &relative) const
{
    return scratch_.path(relative);
}

} // namespace tolvane::test
