#!/bin/sh
# The sample product's install program: it shows what the installer handed
# over and copies the product into $DEMO_INSTALL_DIR, which the demo sets.
set -eu

echo "Install program started in: $(pwd)"
echo "Arguments:"
for argument in "$@"; do
  echo "  [$argument]"
done
echo "TOLVANEZIPFILE=${TOLVANEZIPFILE:-}"
echo "TOLVANEUNZIPPER=${TOLVANEUNZIPPER:-}"

target=${DEMO_INSTALL_DIR:-}
if [ -z "$target" ]; then
  echo "DEMO_INSTALL_DIR is not set: nothing installed."
  exit 0
fi
mkdir -p "$target"
cp -R bin docs README.TXT "$target"/
echo "Installed into $target:"
find "$target" -type f | sort | sed 's/^/  /'
