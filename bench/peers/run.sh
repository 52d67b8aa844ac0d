#!/usr/bin/env bash
# Tarvex's benchmark workloads and the peers a user would pick instead, interleaved in one run,
# medians of ROUNDS rounds (3 when not given). One JSON line per workload on stdout:
#   {"workload": ..., "ours_ms": ..., "peer": ..., "peer_ms": ..., "ratio": peer_ms / ours_ms, ...}
# so a ratio above 1 means Tarvex is faster. Progress goes to stderr.
# Workloads: the four formula workloads against hyperformula (formulas.mjs), and the .xlsx export
# and import of the grid-file cells against python3-openpyxl and SheetJS (xlsx.mjs), one line per
# peer; PEERS_WORKLOADS="formulas xlsx" chooses among them.
# Usage: bench/peers/run.sh [ROUNDS]
# Tarvex's benchmarks are built in build/rel (TARVEX_BENCH_BUILD_DIR); what the peers need is
# installed into a temporary folder (PEERS_TMP), never into the repository.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
rounds="${1:-3}"
build="${TARVEX_BENCH_BUILD_DIR:-$root/build/rel}"
PEERS_TMP="${PEERS_TMP:-${TMPDIR:-/tmp}/tarvex-peers}"
PEERS_WORKLOADS="${PEERS_WORKLOADS:-formulas xlsx}"
HF_VERSION="${HF_VERSION:-3.5.0}"
XLSX_VERSION="${XLSX_VERSION:-0.18.5}"

install_debian() {   # package
  if [ "$(id -u)" = 0 ]; then
    apt-get update >&2 && apt-get install -y --no-install-recommends "$1" >&2
  else
    echo "run.sh: Debian package $1 is missing; run as root to have it installed" >&2
    exit 1
  fi
}
need_debian() {   # command package
  command -v "$1" >/dev/null || install_debian "$2"
}
need_debian node nodejs
need_debian npm npm
/usr/bin/python3 -c "import openpyxl" 2>/dev/null || install_debian python3-openpyxl

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEX_BENCH=ON -DTARVEX_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_grid_formulas bench_exchange -j "${TARVEX_BUILD_JOBS:-4}" >/dev/null

wants() { case " $PEERS_WORKLOADS " in *" $1 "*) return 0 ;; esac; return 1; }

hf="$PEERS_TMP/hyperformula"
installed=$(node -p "require('$hf/node_modules/hyperformula/package.json').version" 2>/dev/null || true)
if wants formulas && [ "$installed" != "$HF_VERSION" ]; then
  mkdir -p "$hf"
  npm install --prefix "$hf" --no-save --no-audit --no-fund --loglevel=error "hyperformula@$HF_VERSION" >&2
fi

xl="$PEERS_TMP/xlsx"
installed=$(node -p "require('$xl/node_modules/xlsx/package.json').version" 2>/dev/null || true)
if wants xlsx && [ "$installed" != "$XLSX_VERSION" ]; then
  mkdir -p "$xl"
  npm install --prefix "$xl" --no-save --no-audit --no-fund --loglevel=error "xlsx@$XLSX_VERSION" >&2
fi

echo "run.sh: $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)" >&2
if wants formulas; then
  node "$root/bench/peers/formulas.mjs" "$build/bench_grid_formulas" "$hf" "$rounds"
fi
if wants xlsx; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/tarvex-xlsx-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  node "$root/bench/peers/xlsx.mjs" "$build/bench_exchange" "$xl" "$work" "$rounds"
fi
