#!/bin/sh
# Installs the Debian packages that building, testing and the demo need.
# Packages that are present already are skipped, so this is cheap to repeat.
set -eu

packages="
  build-essential cmake ninja-build pkg-config
  libgtest-dev googletest
  libfreetype-dev libfontconfig-dev libpng-dev fonts-dejavu-core
  libsdl2-dev xvfb xauth x11-apps libxtst6 imagemagick openbox
  unzip zip busybox zsh
  locales
  clang libclang-rt-14-dev
"

missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# shellcheck disable=SC2086
$sudo apt-get install -y -qq --no-install-recommends $missing
