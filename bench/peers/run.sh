#!/usr/bin/env bash
# Tarvex's benchmark workloads and the peers a user would pick instead, interleaved in one run,
# medians of ROUNDS rounds (3 when not given). One JSON line per workload on stdout:
#   {"workload": ..., "ours_ms": ..., "peer": ..., "peer_ms": ..., "ratio": peer_ms / ours_ms, ...}
# so a ratio above 1 means Tarvex is faster. Progress goes to stderr.
# Usage: bench/peers/run.sh [ROUNDS]
# Tarvex's benchmarks are built in build/rel (TARVEX_BENCH_BUILD_DIR); what the peers need is
# installed into a temporary folder (PEERS_TMP), never into the repository.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
rounds="${1:-3}"
build="${TARVEX_BENCH_BUILD_DIR:-$root/build/rel}"
PEERS_TMP="${PEERS_TMP:-${TMPDIR:-/tmp}/tarvex-peers}"
HF_VERSION="${HF_VERSION:-3.5.0}"

need_debian() {   # command package
  command -v "$1" >/dev/null && return
  if [ "$(id -u)" = 0 ]; then
    apt-get update >&2 && apt-get install -y --no-install-recommends "$2" >&2
  else
    echo "run.sh: $1 is missing (Debian package $2); run as root to have it installed" >&2
    exit 1
  fi
}
need_debian node nodejs
need_debian npm npm

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEX_BENCH=ON -DTARVEX_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_grid_formulas -j "${TARVEX_BUILD_JOBS:-4}" >/dev/null

hf="$PEERS_TMP/hyperformula"
installed=$(node -p "require('$hf/node_modules/hyperformula/package.json').version" 2>/dev/null || true)
if [ "$installed" != "$HF_VERSION" ]; then
  mkdir -p "$hf"
  npm install --prefix "$hf" --no-save --no-audit --no-fund --loglevel=error "hyperformula@$HF_VERSION" >&2
fi

echo "run.sh: $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)" >&2
node "$root/bench/peers/formulas.mjs" "$build/bench_grid_formulas" "$hf" "$rounds"
