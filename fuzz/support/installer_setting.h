// What the installer's parsers expect around them, set up once per fuzzing
// process: every drive letter A: to Z: bound to a fresh scratch directory
// (so no drive path, Z: included, reaches the host's own files), the run
// thread's substitution window with the program's string table, and a log
// that goes to /dev/null, so that every logged line is formatted for real.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <os2.h>

namespace tolvane::fuzz {

class InstallerSetting {
public:
    static InstallerSetting &get();

    HWND substitutionWindow() const;
    // The host directory bound to a drive letter.
    std::string driveRoot(char letter) const;
    // The scratch directory that holds every drive root; nothing above it
    // belongs to the fuzzer.
    std::string scratch() const;

private:
    InstallerSetting();
};

// A stream that reads the bytes as a child's output pipe would deliver them.
FILE *streamOf(const uint8_t *data, size_t size);

// Stops the run with the sentence that a property has broken, so that the
// fuzzer keeps the input as a crash.
void require(bool holds, const char *sentence);

} // namespace tolvane::fuzz
