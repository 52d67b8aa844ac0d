#!/usr/bin/env bash
# Tarvex's benchmark workloads and the peers a user would pick instead, interleaved: in every
# round each workload runs ours, then the peer; medians of ROUNDS rounds (3 when not given). One
# JSON line per workload and peer on stdout:
#   {"workload": ..., "ours_ms": ..., "peer": ..., "peer_ms": ..., "ratio": peer_ms / ours_ms,
#    "goal": ..., "met": true/false, ...}
# so a ratio above 1 means Tarvex is faster, and one run shows whether every goal is met
# (bench/peers/table.py turns the lines into bench/README.md's table). Progress and the load
# average at the start and the end, and the host's processor, go to stderr.
# Workloads, chosen by PEERS_WORKLOADS (all when not given):
#   print     the report of the grid-file cells to PDF beside LibreOffice headless converting
#             the same cells from .xlsx (print.mjs); takes minutes a round
#   gridfile  the grid-file save beside zlib level 6 alone on the same body, and DesignCells to
#             its first paint and back on OK beside a grid-file load of the same grid (gridfile.mjs)
#   xlsx      the .xlsx export and import beside python3-openpyxl and SheetJS (xlsx.mjs)
#   keys      PgDn held on the 100 000-row viewport grid, from its middle and from the top of a
#             grid just opened: median, 99th percentile and worst time of a page (keys.mjs); no peer
#   formulas  the four formula workloads beside hyperformula (formulas.mjs)
#   repaint   the full repaint of the 100 000-row viewport grid beside Qt 5's QTableView, the
#             shared qt-grid peer (repaint.mjs; QT_PEER, ../shared/peers/qt-grid/run.sh by default)
# Usage: bench/peers/run.sh [--pin[=CORE]] [ROUNDS]    (or ROUNDS=n in the environment)
#   --pin   every process of the run, ours and the peers', held to one core (the last one, or
#           CORE) with taskset: one-threaded work meets the same share of a busy machine on both
#           sides, and ours gets no more cores than the peer; the grid-file rows are then weighed
#           in CPU time (the wall's beside it) and a 10 000-row save is timed as well.
# Tarvex's benchmarks are built in build/rel (TARVEX_BENCH_BUILD_DIR), only those the chosen
# workloads need; missing Debian packages are installed when run as root; npm packages go into
# a temporary folder (PEERS_TMP), and the files of a run (workbooks, PDFs, LibreOffice's profile)
# into a fresh temporary folder removed at the end, never into the repository.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here="$root/bench/peers"
pin=
case "${1:-}" in
  --pin) pin=$(($(nproc) - 1)); shift ;;
  --pin=*) pin="${1#--pin=}"; shift ;;
esac
case "$pin" in *[!0-9]*) echo "run.sh: --pin takes a core number, not '$pin'" >&2; exit 2 ;; esac
if [ -n "$pin" ] && [ "$pin" -ge "$(nproc)" ]; then echo "run.sh: there is no core $pin (cores 0 to $(($(nproc) - 1)))" >&2; exit 2; fi
rounds="${1:-${ROUNDS:-3}}"
build="${TARVEX_BENCH_BUILD_DIR:-$root/build/rel}"
PEERS_TMP="${PEERS_TMP:-${TMPDIR:-/tmp}/tarvex-peers}"
PEERS_WORKLOADS="${PEERS_WORKLOADS:-print gridfile xlsx keys formulas repaint}"
QT_PEER="${QT_PEER:-$root/../shared/peers/qt-grid/run.sh}"
HF_VERSION="${HF_VERSION:-3.5.0}"
XLSX_VERSION="${XLSX_VERSION:-0.18.5}"

case "$rounds" in '' | *[!0-9]* | 0) echo "run.sh: ROUNDS must be a positive whole number, not '$rounds'" >&2; exit 2 ;; esac
wants() { case " $PEERS_WORKLOADS " in *" $1 "*) return 0 ;; esac; return 1; }
for w in $PEERS_WORKLOADS; do
  case "$w" in print | gridfile | xlsx | keys | formulas | repaint) ;;
    *) echo "run.sh: unknown workload '$w' in PEERS_WORKLOADS (print gridfile xlsx keys formulas repaint)" >&2; exit 2 ;;
  esac
done

updated=
install_debian() {   # package...
  if [ "$(id -u)" = 0 ]; then
    [ -n "$updated" ] || { apt-get update >&2; updated=1; }
    apt-get install -y --no-install-recommends "$@" >&2
  else
    echo "run.sh: Debian package(s) $* missing; run as root to have them installed" >&2
    exit 1
  fi
}
need_debian() {   # command package
  command -v "$1" >/dev/null || install_debian "$2"
}
need_debian node nodejs
need_debian /usr/bin/time time
[ -z "$pin" ] || need_debian taskset util-linux
export PEERS_PIN="$pin"
targets=()
if wants print; then
  need_debian soffice libreoffice-calc-nogui
  need_debian pdfinfo poppler-utils
  targets+=(bench_print)
fi
wants gridfile && targets+=(bench_grid_file bench_cell_designer)
if wants xlsx; then
  /usr/bin/python3 -c "import openpyxl" 2>/dev/null || install_debian python3-openpyxl
  targets+=(bench_exchange)
fi
wants keys && targets+=(bench_input)
wants formulas && targets+=(bench_grid_formulas)
if wants repaint; then
  [ -f "$QT_PEER" ] || { echo "run.sh: the Qt peer $QT_PEER is missing (QT_PEER names it)" >&2; exit 1; }
  dpkg -s qtbase5-dev >/dev/null 2>&1 || install_debian qtbase5-dev
  targets+=(bench_grid_paint)
fi
if wants xlsx || wants formulas; then need_debian npm npm; fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEX_BENCH=ON -DTARVEX_TESTS=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" -j "${TARVEX_BUILD_JOBS:-4}" >/dev/null

npm_peer() {   # folder package version
  local installed
  installed=$(node -p "require('$1/node_modules/$2/package.json').version" 2>/dev/null || true)
  if [ "$installed" != "$3" ]; then
    mkdir -p "$1"
    npm install --prefix "$1" --no-save --no-audit --no-fund --loglevel=error "$2@$3" >&2
  fi
}
hf="$PEERS_TMP/hyperformula" xl="$PEERS_TMP/xlsx"
wants formulas && npm_peer "$hf" hyperformula "$HF_VERSION"
wants xlsx && npm_peer "$xl" xlsx "$XLSX_VERSION"

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvex-peers-run-XXXXXX")
trap 'rm -rf "$work"' EXIT
loadavg() { cut -d' ' -f1-3 /proc/loadavg; }
host=$(sed -n 's/^model name[[:space:]]*:[[:space:]]*//p' /proc/cpuinfo | head -1)
echo "run.sh: start $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $rounds rounds, load $(loadavg), host ${host:-unknown}${pin:+, pinned to core $pin}" >&2
if wants print; then
  mkdir "$work/print"
  node "$here/print.mjs" "$build/bench_print" "$work/print" "$rounds"
fi
wants gridfile && node "$here/gridfile.mjs" "$build" "$rounds"
if wants xlsx; then
  mkdir "$work/xlsx"
  node "$here/xlsx.mjs" "$build/bench_exchange" "$xl" "$work/xlsx" "$rounds"
fi
wants keys && node "$here/keys.mjs" "$build/bench_input" "$rounds"
wants formulas && node "$here/formulas.mjs" "$build/bench_grid_formulas" "$hf" "$rounds"
wants repaint && PEERS_TMP="$PEERS_TMP" node "$here/repaint.mjs" "$build/bench_grid_paint" "$QT_PEER" "$rounds"
echo "run.sh: end $(date -u '+%Y-%m-%d %H:%M UTC'), load $(loadavg)" >&2
