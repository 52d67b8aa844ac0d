#!/usr/bin/env bash
# The formula workloads of the benchmarks through Tarvex and through a peer formula engine,
# the npm registry's hyperformula package under node, in one run: both sides' medians, cold
# and warm, and the ratios.
# Usage: bench/peers/formulas.sh [RUNS]   (5 when not given)
# Builds Tarvex's benchmark in build/rel (TARVEX_BENCH_BUILD_DIR) and installs the package
# into build/peers, which git ignores; nothing fetched is kept in the repository.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs="${1:-5}"
build="${TARVEX_BENCH_BUILD_DIR:-$root/build/rel}"
peers="$root/build/peers"

command -v node >/dev/null && command -v npm >/dev/null || {
  echo "node and npm are needed (Debian: apt-get install nodejs npm)" >&2
  exit 1
}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEX_BENCH=ON -DTARVEX_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_grid_formulas -j "${TARVEX_BUILD_JOBS:-4}" >/dev/null
if [ ! -d "$peers/node_modules/hyperformula" ]; then
  mkdir -p "$peers"
  npm install --prefix "$peers" --no-save --no-audit --no-fund --loglevel=error hyperformula@3 >/dev/null
fi
node "$root/bench/peers/formulas.mjs" "$build/bench_grid_formulas" "$peers" "$runs"
