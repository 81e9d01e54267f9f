#!/bin/sh
# Builds the fuzz targets (clang, libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs each for SECONDS.
#
#   scripts/fuzz.sh SECONDS [TARGET...]     TARGET: config_file, zapdir, ...
#
# Each target starts from its seed corpus in fuzz/corpus/<name>/ and keeps
# what it finds in build-fuzz/corpus/<name>/, so that later runs go on from
# there. A crash leaves its input in build-fuzz/artifacts/ and makes the
# script fail; the whole output of a run is in build-fuzz/logs/<name>.log.
set -eu

usage() {
    echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2
    exit 2
}

[ $# -ge 1 ] || usage
seconds=$1
shift
case "$seconds" in '' | *[!0-9]*) usage ;; esac

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz.sh: clang++ is needed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

if [ $# -eq 0 ]; then
    set -- $(cd "$root/fuzz" && ls ./*_fuzz.cpp | sed 's|^\./||; s|_fuzz\.cpp$||')
fi
programs=""
for target in "$@"; do
    [ -f "$root/fuzz/${target}_fuzz.cpp" ] || { echo "fuzz.sh: no target $target" >&2; exit 2; }
    programs="$programs ${target}_fuzz"
done

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTOLVANE_FUZZ=ON >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" -j2 --target $programs >"$build/build.log" 2>&1 ||
    { tail -n 30 "$build/build.log" >&2; exit 1; }

mkdir -p "$build/corpus" "$build/artifacts" "$build/logs"
export OS2_DISPLAY=headless
unset OS2_AUTOMATION OS2_DRIVES TMP TEMP
export UBSAN_OPTIONS=print_stacktrace=1

failed=0
for target in "$@"; do
    corpus="$build/corpus/$target"
    log="$build/logs/$target.log"
    mkdir -p "$corpus"
    # The targets make their scratch drives under TMPDIR; whatever a crash
    # leaves there goes with it.
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-fuzz-XXXXXX")
    status=0
    TMPDIR=$scratch "$build/bin/${target}_fuzz" -max_total_time="$seconds" -timeout=20 \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
        "$corpus" "$root/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    rm -rf "$scratch"

    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    if [ "$status" -eq 0 ]; then
        echo "fuzz $target: ${runs:-?} runs in ${seconds}s (${rate:-?}/s), no crash"
    else
        failed=1
        echo "fuzz $target: FAILED (exit $status), see $log" >&2
        grep -E '^(Broken:|==[0-9]+==ERROR|SUMMARY|.*Test unit written)' "$log" >&2 || true
    fi
done
exit $failed
