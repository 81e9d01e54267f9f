// A drive table of simulated drives for one test. Each drive letter is bound
// to a fresh directory <scratch>/<letter>, with the attributes that OS2_DRIVES
// takes (fs=NAME, remote, removable, notready, readonly, free=BYTES). The
// table is named in OS2_DRIVES and the layer reads it again; the host's
// working directory moves into the scratch directory, so that a name made
// relative to it never lands outside. Everything is put back afterwards.
#pragma once

#include <vector>
#include <optional>
#include <string>

#include "support/environment_override.h"
#include "support/host_files.h"

namespace tolvane::test {

struct SimulatedDrive {
    char letter;
    std::string attributes; // comma-separated, "" for a plain local drive
};

class SimulatedDrives {
public:
    explicit SimulatedDrives(const std::vector<SimulatedDrive> &drives);
    ~SimulatedDrives();
    SimulatedDrives(const SimulatedDrives &) = delete;
    SimulatedDrives &operator=(const SimulatedDrives &) = delete;

    // The host directory bound to the drive, and host paths below it.
    std::string root(char letter) const;
    std::string hostPath(char letter, const std::string &relative) const;
    // The host path that a drive path "X:\A\B" of these drives names (as
    // written, no case-insensitive matching).
    std::string hostPathOf(const std::string &drivePath) const;
    // The scratch directory that holds the drives; a place outside all of them.
    std::string outside(const std::string &relative) const;

private:
    std::string savedWorkingDirectory_;
    ScratchDirectory scratch_;
    std::optional<EnvironmentOverride> drivesVariable_;
};

} // namespace tolvane::test
