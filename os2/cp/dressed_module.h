// What kind of program a file holds: a native Linux program (ELF or a "#!"
// script), an OS/2 module that carries a native program as its payload (a
// "dressed" module: MZ, then an LX or NE header whose dressing record at
// new header + 0xB0 reads "TLVN", payload offset, payload length, all
// counted from the module's first byte), or nothing that can run here.
#pragma once

#include <os2.h>

#include <cstdint>

namespace os2::cp {

enum class ProgramForm {
    NativeElf,
    NativeScript,
    DressedElf,    // a dressed module whose payload is an ELF program
    DressedScript, // a dressed module whose payload is a "#!" script
    NotAProgram,   // anything else, real OS/2 modules included
};

struct ProgramFile {
    APIRET rc = NO_ERROR; // a read error; the form is then NotAProgram
    ProgramForm form = ProgramForm::NotAProgram;
    uint64_t payloadOffset = 0; // dressed forms: where the payload lies in the file
    uint64_t payloadLength = 0;
};

// Reads the headers of an open regular file through pread, so the file
// position is left alone.
ProgramFile examineProgramFile(int descriptor);

inline bool isDressed(ProgramForm form)
{
    return form == ProgramForm::DressedElf || form == ProgramForm::DressedScript;
}

} // namespace os2::cp
