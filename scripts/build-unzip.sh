#!/bin/sh
# Builds Info-ZIP UnZip from Debian's source package, with Debian's patches
# (its security fixes among them) and with bzip2 linked in statically,
# stripped: the unzip program that setup files carry by default, so that
# the machine they run on needs no unzip of its own. Writes DEST/unzip and
# does nothing when it is there already.
#
# Usage: scripts/build-unzip.sh DEST
set -eu

package=unzip
version=6.0-28
. "$(dirname "$0")/third-party-build.sh"
rm -rf "$dest/build" "$dest/unzip"
cp -a "$source" "$dest/build"
# Debian's own build of its unzip package (debian/rules), with bzip2 linked
# in: only glibc is left to the machine, as for the installer. (A fully
# static glibc would add most of a megabyte to every setup file.)
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=-format dpkg-buildflags --get "$1"; }
defines="-DACORN_FTYPE_NFS -DWILD_STOP_AT_DIR -DLARGE_FILE_SUPPORT -DUNICODE_SUPPORT"
defines="$defines -DUNICODE_WCHAR -DUTF8_MAYBE_NATIVE -DNO_LCHMOD -DDATE_FORMAT=DF_YMD"
defines="$defines -DUSE_BZIP2 -DIZ_HAVE_UXUIDGID -DNOMEMCPY -DNO_WORKING_ISPRINT"
(cd "$dest/build" && make -f unix/Makefile unzip D_USE_BZ2=-DUSE_BZIP2 L_BZ2=/usr/lib/x86_64-linux-gnu/libbz2.a CC=gcc \
  CF="$(flags CFLAGS) -Wall $(flags CPPFLAGS) -I. $defines" LF2="$(flags LDFLAGS)" \
  >"$dest/build.log" 2>&1) ||
  { tail -n 30 "$dest/build.log" >&2; exit 1; }
strip -o "$dest/unzip" "$dest/build/unzip"
touch "$stamp"
