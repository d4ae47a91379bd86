#!/usr/bin/env bash
# Runs every fuzz target in the given build folder for a fixed number of runs over its seed
# corpus (fuzz/corpus/<target>, small committed files). The seeds are copied, so the committed
# corpus never grows; a crashing input is kept as <build>/fuzz/artifacts/<target>-crash-<hash>.
#
#   fuzz/run_fuzzers.sh build/fuzz          FUZZ_RUNS=200000 fuzz/run_fuzzers.sh build/fuzz
set -euo pipefail
build_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
runs=${FUZZ_RUNS:-20000}
artifacts="$build_dir/fuzz/artifacts"
mkdir -p "$artifacts"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shopt -s nullglob
found=0
for target in "$build_dir"/fuzz/fuzz_*; do
    [ -x "$target" ] && [ -f "$target" ] || continue
    found=1
    name=$(basename "$target")
    corpus="$work/$name"
    mkdir -p "$corpus"
    if [ -d "$here/corpus/$name" ]; then
        cp -r "$here/corpus/$name/." "$corpus/"
    fi
    echo "--- $name ($runs runs)"
    # UndefinedBehaviorSanitizer only reports unless told to stop
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$target" -runs="$runs" -max_len=8192 -seed=1 -artifact_prefix="$artifacts/$name-" "$corpus"
done
[ "$found" = 1 ] || { echo "no fuzz targets in $build_dir/fuzz" >&2; exit 1; }
