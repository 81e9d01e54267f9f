# Sourced by the scripts that build a package from Debian's source, with
# `package` and `version` set and the script's own argument DEST: checks the
# argument, ends the script at once when DEST holds its build already, and
# fetches the sources. Leaves `dest` (absolute), `source` (the unpacked,
# patched tree) and `stamp`, to be touched once the build succeeded. The
# stamp names the building script's checksum, so a changed build is built
# again; what is here only fetches and never changes what is built.
if [ $# -ne 1 ]; then
  echo "usage: $0 DEST" >&2
  exit 2
fi
dest=$1
stamp="$dest/.built-$(cksum <"$0" | cut -d' ' -f1)"
[ -f "$stamp" ] && exit 0

mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
stamp="$dest/${stamp##*/}"
source=$("$(dirname "$0")/debian-source.sh" "$package" "$version" "$dest/source")
