#include "stub_script.h"

#include <cstdio>

namespace tolvane::pack {

namespace {

// Candidates for the private directory, in order. A filesystem mounted
// noexec (a common setup for /tmp) fails the probe run and the next one is
// tried. The probe makes the installer's runtime end at once with status 0.
constexpr const char *scriptTemplate = R"(# Tolvane self-extracting installer. Run this file; "sh FILE" works everywhere.
image=$0
case $image in /*) ;; *) image=$PWD/$image ;; esac
for base in "${TMPDIR:-}" /tmp /var/tmp /dev/shm "${XDG_RUNTIME_DIR:-}" "${HOME:-}"; do
  [ -n "$base" ] && [ -d "$base" ] && [ -w "$base" ] || continue
  dir=$(mktemp -d "$base/.setup.XXXXXXXX" 2>/dev/null) || continue
  trap 'rm -rf "$dir"; exit 130' INT
  trap 'rm -rf "$dir"; exit 143' TERM
  trap 'rm -rf "$dir"; exit 129' HUP
  if tail -c +%010lu "$image" | head -c %010lu >"$dir/installer" &&
     chmod 700 "$dir/installer" &&
     OS2_EXEC_PROBE=1 "$dir/installer" 2>/dev/null; then
    OS2_PROGRAM_IMAGE=$image OS2_PROGRAM_COPY=$dir/installer exec "$dir/installer" "$@"
  fi
  rm -rf "$dir"
done
echo "$0: found no directory from which the installer can run" >&2
exit 126
)";

} // namespace

std::string stubScript(uint32_t payloadOffset, uint32_t payloadLength)
{
    char script[2048];
    std::snprintf(script, sizeof script, scriptTemplate, static_cast<unsigned long>(payloadOffset) + 1,
                  static_cast<unsigned long>(payloadLength));
    return script;
}

} // namespace tolvane::pack
