// The resources that the running program registered for its own module.
#pragma once

#include <os2.h>

#include <string>

namespace os2::pm {

// The handle of the program's own module: what DosGetInfoBlocks reports as
// pib_hmte and what the program passes to WinLoadString, WinLoadDlg,
// WinDlgBox and WinLoadPointer. NULLHANDLE names the same module, as in PM.
constexpr HMODULE kProgramModule = 1;

const STRINGRES *findString(HMODULE hmod, ULONG id);
const DLGTEMPLATERES *findDialog(HMODULE hmod, ULONG id);
const POINTERRES *findPointer(HMODULE hmod, ULONG id);

// What the program registered to be known by on the desktop: its module
// name (empty when none was given) and its icon (null when none).
std::string programName();
const POINTERRES *programIcon();

} // namespace os2::pm
