// Real archives made with Info-ZIP Zip, the real Info-ZIP UnZip dressed as an
// OS/2 module, the stand-in for the second unzip kind, and self-extracting
// files put together from an installer module, an unzip module and an
// archive, as the packer lays them out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dress.h"

namespace tolvane::test {

struct ArchiveMember {
    std::string name; // a name ending in "/" is a directory entry
    std::string content;
    bool executable = false;
};

// Writes the members into a staging directory next to the archive and zips
// them, in the given order, with /usr/bin/zip.
void buildArchive(const std::string &archivePath, const std::vector<ArchiveMember> &members);

// Info-ZIP UnZip (/usr/bin/unzip) dressed in the given form and name.
dress::DressedModule dressedUnzip(dress::ModuleForm form, const std::string &moduleName = "UNZIP");

// The stand-in for PKUNZIP (a shell script of the test tree), undressed and
// dressed.
std::string pkunzipStandInPath();
dress::DressedModule dressedPkunzip(dress::ModuleForm form = dress::ModuleForm::Ne);

// An installer module whose LX header gives the debug information at
// debugOffset with debugLength bytes, padded with NULs to its full length
// debugOffset + debugLength; the module carries /bin/true.
dress::DressedModule installerWithDebugInformation(uint32_t debugOffset, uint32_t debugLength);
// An installer module without debug information (/bin/true, dressed).
dress::DressedModule installerWithoutDebugInformation();

// Writes installer, unzip module and archive end to end and lets Zip correct
// the archive's offsets, so that UnZip reads the whole file as the archive.
void writeSelfExtractingFile(const std::string &path, const dress::DressedModule &installer,
                             const std::vector<uint8_t> &unzipModule,
                             const std::string &archivePath);

std::vector<uint8_t> readHostBytes(const std::string &path);

// Runs a host program with its output discarded; returns its exit code.
int runHostProgram(const std::vector<std::string> &arguments, const std::string &directory = "");

} // namespace tolvane::test
