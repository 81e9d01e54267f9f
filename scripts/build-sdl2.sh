#!/bin/sh
# Builds SDL2 from Debian's source package as a static library for the
# installer: video and events only, with X11 and Wayland loaded at run time
# by SDL itself, so that the installer needs neither on the machine it runs
# on and still opens windows where a desktop has them. Installs into DEST
# (lib/libSDL2.a, include/SDL2/) and does nothing when DEST is complete.
#
# Usage: scripts/build-sdl2.sh DEST
set -eu

package=libsdl2
version=2.26.5+dfsg-1
. "$(dirname "$0")/third-party-build.sh"
rm -rf "$dest/build" "$dest/lib" "$dest/include"
# The software renderer draws the windows; OpenGL, audio, input devices
# and the desktop buses are not used and would only grow the installer.
cmake -S "$source" -B "$dest/build" -G Ninja -Wno-dev \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$dest" -DCMAKE_INSTALL_LIBDIR=lib \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=ON \
  -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF \
  -DSDL_POWER=OFF -DSDL_RENDER=ON \
  -DSDL_X11=ON -DSDL_X11_SHARED=ON -DSDL_WAYLAND=ON -DSDL_WAYLAND_SHARED=ON \
  -DSDL_WAYLAND_LIBDECOR=OFF -DSDL_KMSDRM=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF \
  -DSDL_VULKAN=OFF -DSDL_DBUS=OFF -DSDL_IBUS=OFF -DSDL_TEST=OFF \
  -DSDL_OFFSCREEN=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF \
  -DSDL2_DISABLE_SDL2MAIN=ON >"$dest/configure.log" 2>&1 ||
  { tail -n 30 "$dest/configure.log" >&2; exit 1; }
cmake --build "$dest/build" >"$dest/build.log" 2>&1 ||
  { tail -n 30 "$dest/build.log" >&2; exit 1; }
cmake --install "$dest/build" >/dev/null
touch "$stamp"
