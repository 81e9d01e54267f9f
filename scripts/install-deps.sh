#!/bin/sh
# Installs the Debian packages that building, testing and the demo need.
# Packages that are present already are skipped, so this is cheap to repeat.
# The X11 and Wayland development packages serve the build of SDL2 only:
# the installer loads those libraries at run time where a desktop has them.
# The system's SDL2 serves the sanitizer builds.
set -eu

packages="
  build-essential cmake ninja-build pkg-config patch
  libgtest-dev googletest
  libfreetype-dev libbrotli-dev libpng-dev zlib1g-dev libbz2-dev
  fonts-dejavu-core python3 python3-fonttools
  libx11-dev libxext-dev libxcursor-dev libxi-dev libxfixes-dev libxrandr-dev
  libxrender-dev libxss-dev libwayland-dev libxkbcommon-dev libegl-dev
  libsdl2-dev xvfb xauth x11-apps libxtst6 imagemagick openbox weston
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
