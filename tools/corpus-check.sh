#!/usr/bin/env bash
# Reads every file of the shared corpus (../shared/corpus, or TARVEX_CORPUS) as a program using
# the library would, one process per file bounded in time and memory, and compares what it read
# with a second reader (tools/corpus-check.md says how). Prints a table per format and the
# disagreements; fails on a crash, a hang, a blow-up of memory or a disagreement not listed in
# tools/corpus-known-differences.txt. Builds its reader in build/test (TARVEX_CORPUS_BUILD_DIR:
# another build, a Release one for speed). Quiet success when there is no corpus.
#   tools/corpus-check.sh [PART]   (PART: only the files whose path holds it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus="${TARVEX_CORPUS:-$root/../shared/corpus}"
build="${TARVEX_CORPUS_BUILD_DIR:-$root/build/test}"
if [ ! -d "$corpus" ]; then
  echo "tarvex corpus: no corpus at $corpus, nothing to check"
  exit 0
fi
corpus=$(cd "$corpus" && pwd)
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVEX_SANITIZE=ON -DTARVEX_TESTS=ON \
    -DTARVEX_APPS=ON >/dev/null
fi
cmake --build "$build" --target corpus_read -j "$(nproc)" >/dev/null
# The second readers are Debian's packages, so Debian's interpreter.
exec /usr/bin/python3 "$root/tools/corpus_check.py" "$build/corpus_read" "$corpus" \
  "$root/tools/corpus-known-differences.txt" "$(nproc)" "${1:-}"
