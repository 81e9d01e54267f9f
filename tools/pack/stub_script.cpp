/*
 * Produces the shell stub's text by filling a fixed template with the packer's figures. stubScript
 * copies scriptTemplate and replaces each @NAME@ marker in turn with replaceAll. The offsets,
 * lengths and checksums come in through firstByte, paddedDecimal, hexadecimal and regionArguments,
 * which give every figure one fixed width, and the help text goes in as one more marker. The
 * filled lines that set installer_from and unzip_from, and the three *_sound functions, are what
 * the script later hands to tail, head and region_sound, so each figure's form here must match how
 * the script reads it.
 */
#include "stub_script.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace tolvane::pack {

namespace {

// The figures are marked @NAME@ and written blank-padded (or as eight hex
// digits), unquoted, where word splitting drops the padding.
//
// The script runs under any POSIX sh (dash, bash, BusyBox) with nothing but
// mktemp, tail, head, chmod, cksum (or crc32), cat-level tools and rm.
// Directories for the private copies are tried in order: a filesystem
// mounted noexec (a common setup for /tmp) refuses the start with status
// 126 and the next one is tried; any other failure is the program's own.
// The installer's probe run (OS2_EXEC_PROBE) ends at once with status 0
// once the program is loaded.
constexpr const char *scriptTemplate = R"SCRIPT(# Tolvane self-extracting installer. Run it as ./FILE or sh FILE; FILE --help says more.
# Written by tolvane-pack: where the programs lie (the file's first byte is 1),
# and the checksums of the regions that hold them, tested before anything runs.
version='@VERSION@'
installer_from=@INSTALLER_FROM@ installer_length=@INSTALLER_LENGTH@ # the installer's program
unzip_from=@UNZIP_FROM@ unzip_length=@UNZIP_LENGTH@ # the unzip program
installer_sound() { region_sound @INSTALLER_REGION@; }
unzip_sound() { region_sound @UNZIP_REGION@; }
programs_sound() { region_sound @PROGRAMS_REGION@; }

me=$0
image=$0
case $image in /*) ;; *) image=$PWD/$image ;; esac
nl='
'
dir= child= unzip_started= verifying=
trap 'leave 255' INT TERM HUP QUIT

# Ends the script, and first a running unzip program and the private copy.
# UnZip's own handler of TERM flushes its output first, which blocks for
# ever on a pipe that nobody reads any more: KILL is the stop that holds.
# A signal that comes just after the start, before $child is set, finds the
# program in $!.
leave() {
  [ -z "$unzip_started" ] || { kill -9 "${child:-$!}" 2>/dev/null; wait "${child:-$!}" 2>/dev/null; }
  [ -z "$dir" ] || rm -rf "$dir"
  exit "$1"
}

say() { printf '%s: %s\n' "$me" "$*" >&2; }

usage_error() {
  say "$*"
  printf "Try '%s --help'.\n" "$me" >&2
  exit 2
}

# BusyBox as some systems build it has crc32 but no cksum.
choose_checker() {
  [ -r "$image" ] || { say "cannot read this file itself at $image"; exit 1; }
  if command -v cksum >/dev/null 2>&1; then checker=cksum
  elif command -v crc32 >/dev/null 2>&1; then checker=crc32
  else say "cannot check this file: the system has neither cksum nor crc32"; exit 1
  fi
}

region_sound() { # FROM LENGTH CKSUM CRC32
  if [ "$checker" = cksum ]; then
    [ "$(tail -c +"$1" "$image" | head -c "$2" | cksum)" = "$3 $2" ]
  else
    [ "$(tail -c +"$1" "$image" | head -c "$2" | crc32)" = "$4" ]
  fi
}

damaged() {
  say "this file is damaged: its $1 does not match the checksum it was packed with. Fetch the file again."
  leave 1
}

# Both programs are checked in one pass, in the background while a program
# is copied out; nothing copied runs before finish_verify has passed. The
# damaged one is looked for only when the check fails.
start_verify() {
  choose_checker
  programs_sound &
  verifying=$!
}

finish_verify() {
  [ -n "$verifying" ] || return 0
  wait "$verifying" && { verifying=; return 0; }
  verifying=
  installer_sound || damaged "installer program"
  damaged "unzip program"
}

verify() { start_verify; finish_verify; }

probe_installer() { OS2_EXEC_PROBE=1 "$program" </dev/null; }
probe_unzip() { "$program" -v </dev/null; }

# Copies a program out of this file into a new private directory, leaves its
# path in $program and, once the check of both programs has passed, starts
# it once with PROBE; the first directory where it starts wins. When none does, says why in the words of the shell, the
# loader or the program, and ends with status 1.
place() { # NAME FROM LENGTH PROBE WHAT
  why= ended=
  for base in "${TMPDIR:-}" /tmp /var/tmp /dev/shm "${XDG_RUNTIME_DIR:-}" "${HOME:-}"; do
    [ -n "$base" ] && [ -d "$base" ] && [ -w "$base" ] || continue
    dir=$(mktemp -d "$base/.setup.XXXXXXXX" 2>/dev/null) || continue
    program=$dir/$1
    if said=$({ tail -c +"$2" "$image" | head -c "$3" >"$program" && chmod 700 "$program"; } 2>&1); then
      finish_verify
      said=$("$4" 2>&1 >/dev/null) && return 0
      ended=$?
      said=${said:-"$program ended with status $ended"}
    else
      ended=126
      said="cannot copy the $5 into $base${said:+: $said}"
    fi
    why=$why${why:+$nl}$said
    rm -rf "$dir"
    dir=
    [ "$ended" -eq 126 ] || break
  done
  [ -n "$why" ] || why="no writable directory for it (TMPDIR, /tmp, /var/tmp, /dev/shm, XDG_RUNTIME_DIR, HOME)"
  [ "${ended:-126}" -ne 126 ] || why="$why${nl}Set TMPDIR to a writable directory from which programs may run."
  say "the $5 cannot run here:$nl$why"
  exit 1
}

# In the background, so that a signal to the script stops it at once.
run_unzip() { # ARGUMENTS...
  place unzip "$unzip_from" "$unzip_length" probe_unzip "unzip program"
  unzip_started=yes
  "$program" "$@" </dev/null &
  child=$!
  wait "$child"
  ended=$?
  child= unzip_started=
  [ "$ended" -eq 0 ]
}

check() {
  choose_checker
  damaged=
  mismatch="damaged, it does not match the checksum it was packed with"
  if installer_sound; then echo "installer program: sound"; else echo "installer program: $mismatch"; damaged=yes; fi
  unzip_sound || { echo "unzip program: $mismatch; the members are not tested"; exit 1; }
  echo "unzip program: sound"
  run_unzip -tq "$image" && [ -z "$damaged" ] && leave 0
  leave 1
}

show_help() {
  name=${me##*/}
  cat <<EOF
@HELP@EOF
}

case ${1-} in
--help|-h|--version|--list|--check)
  [ $# -eq 1 ] || usage_error "$1 takes no arguments" ;;
--extract)
  [ $# -eq 2 ] && [ -n "$2" ] || usage_error "--extract takes one directory: --extract DIR"
  target=$2 ;;
--extract=*)
  target=${1#--extract=}
  [ $# -eq 1 ] && [ -n "$target" ] || usage_error "--extract takes one directory: --extract=DIR" ;;
esac
case ${1-} in
--help|-h) show_help; exit 0 ;;
--version) echo "Tolvane self-extracting installer, packed by tolvane-pack $version"; exit 0 ;;
--list) verify; run_unzip -l "$image" && leave 0; leave 1 ;;
--check) check ;;
--extract|--extract=*) verify; run_unzip -o "$image" -d "$target" && leave 0; leave 1 ;;
esac
start_verify
place installer "$installer_from" "$installer_length" probe_installer installer
OS2_PROGRAM_IMAGE=$image OS2_PROGRAM_COPY=$program exec "$program" "$@"
)SCRIPT";

// Printed by the script's --help through a here-document, where $name is the
// file's own name; the README shows the same text.
constexpr const char *helpText = R"HELP(Usage: $name [/P] [/L[FILE]] [/ZFILE] [/UFILE] [-- ARGS...]
       $name --help | --version | --list | --check | --extract DIR

A Tolvane self-extracting installer. Without an option below it installs its
product: it unpacks the product into a temporary directory, runs the product's
install program there and removes everything again. Where the system hands
files that start with MZ to another program, start it with sh: sh $name.

Installer options:
  /P             always ask for the drive of the temporary directory
  /L[FILE]       write a log to FILE, or to standard output without FILE
  /ZFILE         install from the archive FILE instead of this file's own
  /UFILE         use the unzip program FILE instead of this file's own
  -- ARGS...     everything after -- is appended to the install program's
                 arguments, each one argument even with blanks in it

Options that install nothing, recognised only as the first argument:
  --help, -h     show this text
  --version      show the version of tolvane-pack that wrote this file
  --list         list the files in this file with their sizes
  --check        verify this file's own checksums and every file's CRC:
                 status 0 when sound, 1 with what is damaged
  --extract DIR, --extract=DIR
                 unpack everything into DIR and stop: no install program runs
                 and DIR is left as it is

Every other argument goes to the installer unchanged; it refuses an option
it does not know with status 2.

Exit status:
  0    installed: the install program ended with status 0
  N    the install program's own status when it ended with another
  1    the installer failed (a message says why), or this file is damaged
  2    usage error
  3    cancelled by the user
  255  ended by a signal (INT, TERM, HUP or QUIT)

Drives: the installer names places with OS/2 drive letters. On Linux C: is
the temporary directory (TMPDIR, else /tmp); D:, E:, ... are the further
filesystems with a writable place (/var/tmp, the home directory, mounted
removable, optical and network media); Z: is the root directory /. A
filesystem mounted noexec is left out, as programs cannot run from it.

Environment:
  TMPDIR                    drive C:, and where this file puts its own copies
  DISPLAY, WAYLAND_DISPLAY  the display for real windows; without one the
                            dialogs are text at a terminal, and with no
                            terminal either each message box takes its
                            default button and a choice of drive ends the
                            run with status 1
  OS2_DISPLAY               auto (the default): a window, else the terminal,
                            else none; headless: no windows; terminal: text
                            at the terminal; sdl: real windows; terminal and
                            sdl end with status 1 where they cannot be had
)HELP";

// Replaces every occurrence of marker in text with value, working from left to right.
void replaceAll(std::string &text, const std::string &marker, const std::string &value)
{
    // Each search resumes just past the inserted value, so a value that itself holds the marker is
    // not scanned again. With marker "@X@" and value "a@X@", the text "@X@" becomes "a@X@" and the
    // next search starts at 4, finds nothing and ends the loop.
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
        text.replace(at, marker.size(), value);
}

// Wide enough for any 32-bit figure, so that the width never changes.
std::string paddedDecimal(uint64_t value)
{
    // The widest 64-bit figure has twenty digits, so with its NUL it fits in 24 bytes.
    char text[24];
    // Left-justified in ten columns: 512 becomes "512" followed by seven blanks. The largest
    // figure passed here, 4294967296 (an offset of 0xFFFFFFFF plus one), fills all ten columns, so
    // the template's length is the same whatever the figures are.
    std::snprintf(text, sizeof text, "%-10llu", static_cast<unsigned long long>(value));
    return text;
}

// Gives the form that the script compares with crc32's output.
std::string hexadecimal(uint32_t value)
{
    char text[12];
    // Always eight lowercase hex digits, zero-padded, so 0x1a2b becomes "00001a2b". region_sound
    // compares crc32's printed output with this word as a whole string, so both case and padding
    // take part in the match.
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
    return text;
}

// tail counts the file's first byte as 1.
std::string firstByte(const FileStretch &stretch)
{
    // The offset is widened before one is added, so an offset of 0xFFFFFFFF gives 4294967296
    // instead of wrapping to 0. An offset of 0 gives "1", which is the form tail -c +N expects.
    return paddedDecimal(uint64_t{stretch.offset} + 1);
}

// The result is spliced into a function body as the arguments of region_sound, so its four
// blank-separated words become FROM, LENGTH, CKSUM and CRC32 in that order.
std::string regionArguments(const CheckedStretch &region)
{
    // For a region at offset 100 that is 50 bytes long, the first two words are 101 and 50, each
    // padded to ten columns. The cksum word is padded the same way, and the CRC word is eight hex
    // digits. region_sound compares cksum's output with "CKSUM LENGTH", so one length serves both
    // as head's byte count and as the count that cksum prints.
    return firstByte(region.stretch) + " " + paddedDecimal(region.stretch.length) + " " +
           paddedDecimal(region.posixCksum) + " " + hexadecimal(region.zipCrc32);
}

} // namespace

std::string stubScript(const StubFigures &figures, const std::string &packerVersion)
{
    std::string script = scriptTemplate;
    // Every value except packerVersion has a length that is fixed: the figures through their fixed
    // widths, and helpText because it is a constant. The script's length therefore changes only
    // with packerVersion.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"@VERSION@", packerVersion},
        {"@INSTALLER_FROM@", firstByte(figures.installerProgram)},
        {"@INSTALLER_LENGTH@", paddedDecimal(figures.installerProgram.length)},
        {"@UNZIP_FROM@", firstByte(figures.unzipProgram)},
        {"@UNZIP_LENGTH@", paddedDecimal(figures.unzipProgram.length)},
        {"@INSTALLER_REGION@", regionArguments(figures.installerRegion)},
        {"@UNZIP_REGION@", regionArguments(figures.unzipRegion)},
        {"@PROGRAMS_REGION@", regionArguments(figures.programsRegion)},
        {"@HELP@", helpText},
    };
    // Markers are filled in the order of the list, and each pass covers the whole script. @HELP@
    // comes last, so no other marker is searched for inside the help text. The help text's
    // trailing line feed puts the template's EOF at the start of a line, where it closes the
    // here-document that show_help prints.
    for (const auto &[marker, value] : values)
        replaceAll(script, marker, value);
    // The script is returned with every marker in the list replaced.
    return script;
}

} // namespace tolvane::pack
