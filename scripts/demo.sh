#!/bin/sh
set -eu
echo "The demo is not built yet: everything is compiled in ${1:-build}/bin."
