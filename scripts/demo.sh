#!/bin/sh
# Packs the sample product in examples/product into a self-extracting
# installer and runs it: in real windows when there is a display, otherwise
# headless (message boxes then go to standard error).
# Usage: scripts/demo.sh [BUILD_DIR [INSTALLER OPTIONS...]]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
[ $# -gt 0 ] && shift
case $build in
/*) ;;
*) build="$top/$build" ;;
esac
product="$build/demo-product"
setup="$build/demo-setup.exe"
target="$build/demo-installed"

# The sample alone unpacks in a blink. Four data files of 48 MiB each (of
# zeros: sparse here, a few hundred KiB in the archive) keep the progress
# dialog up for a second or so, its bar moving a quarter at a time.
rm -rf "$product"
cp -R "$top/examples/product" "$product"
mkdir "$product/data"
for part in 1 2 3 4; do
    truncate -s 48M "$product/data/sample-$part.dat"
done

"$build/bin/tolvane-pack" "$product" -o "$setup"
echo "Packed $setup"
rm -rf "$target"
echo "Running it; the sample's install program copies the product into $target"
status=0
DEMO_INSTALL_DIR=$target "$setup" "$@" || status=$?
echo "The installer ended with status $status."
exit $status
