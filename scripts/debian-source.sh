#!/bin/sh
# Fetches one Debian source package at a pinned version, unpacked with
# Debian's patches applied, into DEST/PACKAGE-VERSION (printed on success).
# What goes into every setup file is built from these sources, so the
# version is pinned: a newer one is taken only by changing the pin.
#
# Usage: scripts/debian-source.sh PACKAGE VERSION DEST
set -eu

if [ $# -ne 3 ]; then
  echo "usage: $0 PACKAGE VERSION DEST" >&2
  exit 2
fi
package=$1
version=$2
dest=$3
tree="$dest/$package-$version"
if [ -f "$tree/.fetched" ]; then
  echo "$tree"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi

# apt knows source packages only from deb-src entries; they repeat the
# machine's own deb entries, so the sources come from the same archive.
has_version() {
  apt-cache showsrc "$package" 2>/dev/null | grep -qx "Version: $version"
}
if ! has_version; then
  list=/etc/apt/sources.list.d/tolvane-deb-src
  for file in /etc/apt/sources.list.d/*.sources; do
    case $file in "$list".sources) continue ;; esac
    [ -f "$file" ] && sed 's/^Types:.*\bdeb\b.*/Types: deb-src/' "$file" && echo
  done | $sudo tee "$list.sources" >/dev/null
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee "$list.list" >/dev/null
  fi
  $sudo apt-get update -qq
fi
if ! has_version; then
  echo "$0: Debian's archive offers no source package $package $version" \
       "(offered: $(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | tr '\n' ' '))" >&2
  exit 1
fi

mkdir -p "$dest"
scratch=$(mktemp -d "$dest/.fetch.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && apt-get source -qq "$package=$version" >/dev/null)
unpacked=$(find "$scratch" -mindepth 1 -maxdepth 1 -type d | head -n 1)
if [ -z "$unpacked" ]; then
  echo "$0: apt-get source $package=$version unpacked nothing" >&2
  exit 1
fi
rm -rf "$tree"
mv "$unpacked" "$tree"
touch "$tree/.fetched"
echo "$tree"
