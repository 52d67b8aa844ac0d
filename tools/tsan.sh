#!/usr/bin/env bash
# Builds the tests of threads (class-library threads, the GIF painters) with
# ThreadSanitizer and runs them. Usage: tools/tsan.sh [extra ctest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
build="${TARVEX_TSAN_BUILD_DIR:-$root/build/tsan}"
jobs=$(nproc)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVEX_TSAN=ON -DTARVEX_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target test_threads_tsan
cd "$build"
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" ctest --output-on-failure -j "$jobs" "$@"
