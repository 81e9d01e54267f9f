// The shell script in the MZ stub area of a self-extracting file. Before it
// runs anything it checks the installer's region and the unzip program's
// region against the checksums the packer wrote into it. It answers the
// options that install nothing (--help, --version, --list, --check,
// --extract) itself, with a private copy of the unzip program; for anything
// else it copies the installer's native program out of the file into a
// private directory where programs may run, and replaces itself with it, so
// that the installer's exit status and signals are those of the started
// process. The installer removes the copy and its directory as soon as it
// runs; the script removes its own copies on every exit, signals included.
#pragma once

#include <cstdint>
#include <string>

namespace tolvane::pack {

// A stretch of the file, from its first byte (offset 0).
struct FileStretch {
    uint32_t offset = 0;
    uint32_t length = 0;
};

struct CheckedStretch {
    FileStretch stretch;
    uint32_t posixCksum = 0; // what cksum prints for it
    uint32_t zipCrc32 = 0;   // what crc32 prints for it, where cksum is missing
};

struct StubFigures {
    FileStretch installerProgram; // the native program that is copied out and run
    FileStretch unzipProgram;     // the native unzip program, likewise
    CheckedStretch installerRegion;
    CheckedStretch unzipRegion;
    // Both regions, which lie one after the other: checked in one pass
    // before a run; the regions' own checksums say which one is damaged.
    CheckedStretch programsRegion;
};

// Every figure is written with a fixed width, so the script's length does
// not depend on them: a module can be dressed once with StubFigures{} to
// learn where its payload and regions will lie.
std::string stubScript(const StubFigures &figures, const std::string &packerVersion);

} // namespace tolvane::pack
