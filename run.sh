#!/usr/bin/env bash
# Builds Veltrane and starts it.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANE_BUILD_TESTS=OFF
cmake --build build/release --target Veltrane -j "$jobs"

app=$(find build/release -type f -name Veltrane -perm -u+x | head -n 1)
exec "$app" "$@"
