#!/usr/bin/env bash
# Builds everything and runs every test: the plain build, then AddressSanitizer with
# UndefinedBehaviorSanitizer, then ThreadSanitizer on the whole suite, then the fuzz targets
# for a short, fixed number of runs. GUI tests run under xvfb-run.
#
#   ./test.sh            all of it
#   ./test.sh quick      the plain build only
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh

mode=${1:-all}
jobs=$(nproc 2>/dev/null || echo 4)
export CCACHE_DIR=${CCACHE_DIR:-$PWD/build/.ccache}
export CCACHE_BASEDIR=$PWD
export CTEST_OUTPUT_ON_FAILURE=1

run_under_display() {
    if [ -n "${DISPLAY:-}" ] && [ "${VELTRANE_USE_XVFB:-1}" = 0 ]; then
        "$@"
    else
        xvfb-run -a -s "-screen 0 1600x1000x24" "$@"
    fi
}

build() {
    local dir=$1; shift
    cmake -S . -B "$dir" "$@"
    cmake --build "$dir" -j "$jobs"
}

echo "=== plain build ==="
build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANE_BUILD_BENCHMARKS=ON
run_under_display ctest --test-dir build/release -j "$jobs" --output-on-failure

echo "=== benchmarks, one short smoke run (fails on a benchmark's error) ==="
VELTRANE_BENCH_SMOKE=1 run_under_display build/release/bench/veltrane_bench --benchmark_min_time=0.001

[ "$mode" = quick ] && exit 0

echo "=== AddressSanitizer + UndefinedBehaviorSanitizer ==="
build build/asan -DCMAKE_BUILD_TYPE=Debug -DVELTRANE_SANITIZE=address,undefined
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
    run_under_display ctest --test-dir build/asan -j "$jobs" --output-on-failure

# Every test runs under ThreadSanitizer, so none that starts a thread can be left out by a list
# that has not kept up; the whole suite takes well under a minute here.
echo "=== ThreadSanitizer ==="
build build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANE_SANITIZE=thread
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp" \
    run_under_display ctest --test-dir build/tsan -j "$jobs" --output-on-failure

echo "=== fuzz targets ==="
build build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVELTRANE_BUILD_FUZZERS=ON -DVELTRANE_BUILD_TESTS=OFF
fuzz/run_fuzzers.sh build/fuzz

echo "=== all tests passed ==="
