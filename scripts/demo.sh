#!/bin/sh
# Packs the sample product in examples/product into a self-extracting
# installer and runs it: in real windows when there is a display, otherwise
# headless (message boxes then go to standard error).
# Usage: scripts/demo.sh [BUILD_DIR [INSTALLER OPTIONS...]]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
[ $# -gt 0 ] && shift
setup="$top/$build/demo-setup.exe"
target="$top/$build/demo-installed"

"$top/$build/bin/tolvane-pack" "$top/examples/product" -o "$setup"
echo "Packed $setup"
rm -rf "$target"
echo "Running it; the sample's install program copies the product into $target"
status=0
DEMO_INSTALL_DIR=$target "$setup" "$@" || status=$?
echo "The installer ended with status $status."
exit $status
