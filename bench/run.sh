#!/bin/sh
# The benchmarks: a whole Tolvane installation against raw UnZip, makeself
# and the 7-Zip console SFX on the same payloads, the clean-up against
# rm -rf, time to the first painted window, peak memory, and from perf's
# records of whole installations the time to the first byte written and the
# installer's own CPU during the extraction. `make bench` runs it; it is no
# part of `make test`.
#
# Usage: bench/run.sh [BUILD_DIR]     (default build-bench, a Release build)
# Environment:
#   BENCH_DIR       scratch directory for payloads and runs
#                   (default /var/tmp/tolvane-bench; payloads are kept there)
#   BENCH_ROUNDS    timed rounds, each command once per round (default 5)
#   BENCH_SCALE     scales the payloads' counts and sizes (default 1)
#   BENCH_PAYLOADS  which payloads (default "small large empty")
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-bench}
case $build in /*) ;; *) build=$top/$build ;; esac

# The other installers and the timers, from Debian, for the benchmark only.
packages="makeself p7zip-full hyperfine python3 time unzip zip linux-perf"
missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  $sudo apt-get install -y -qq --no-install-recommends $missing
fi

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target tolvane tolvane-pack tolvane-remove-tree

exec python3 "$top/bench/measure.py" \
  --bin "$build/bin" \
  --work "${BENCH_DIR:-/var/tmp/tolvane-bench}" \
  --rounds "${BENCH_ROUNDS:-5}" \
  --scale "${BENCH_SCALE:-1}" \
  --payloads "${BENCH_PAYLOADS:-small large empty}"
