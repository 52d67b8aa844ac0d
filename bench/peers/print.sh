#!/usr/bin/env bash
# The printing workload through Tarvex and through a peer, interleaved in one run: the report of
# the 100 000 x 10 grid-file cells (title row repeated) printed to PDF by bench_print, and the
# same cells, exported by Tarvex as .xlsx, converted to PDF by LibreOffice headless with its
# start-up. One JSON line per run and side, then the medians and the ratio peer / ours.
# Usage: bench/peers/print.sh [RUNS]   (3 when not given)
# Builds Tarvex's benchmark in build/rel (TARVEX_BENCH_BUILD_DIR); the peer's profile, the
# workbook and the PDFs go to build/peers, which git ignores.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs="${1:-3}"
build="${TARVEX_BENCH_BUILD_DIR:-$root/build/rel}"
work="$root/build/peers/print"
mkdir -p "$work/out"

command -v soffice >/dev/null && command -v pdfinfo >/dev/null || {
  echo "soffice and pdfinfo are needed (Debian: apt-get install --no-install-recommends libreoffice-calc-nogui poppler-utils)" >&2
  exit 1
}
if [ -z "${TARVEX_BENCH_NO_BUILD:-}" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEX_BENCH=ON >/dev/null
  cmake --build "$build" --target bench_print -j "${TARVEX_BUILD_JOBS:-4}" >/dev/null
fi
bench="$build/bench_print"
xlsx="$work/report.xlsx"
# The workbook: the benchmark's own grid, exported once.
[ -s "$xlsx" ] || TMPDIR="$work" TARVEX_BENCH_PRINT_XLSX="$xlsx" "$bench" --benchmark_filter='^Paginate$' >/dev/null
lo() {
  soffice --headless --norestore "-env:UserInstallation=file://$work/profile" --convert-to pdf --outdir "$work/out" "$1"
}
# A fresh profile's first conversion pays for making it: one warm-up, not timed.
printf 'a,b\n1,2\n' > "$work/warm.csv"
lo "$work/warm.csv" >/dev/null 2>&1

# Runs a command, its wall, user and system seconds left in $work/time.
timed() { /usr/bin/time -f '%e %U %S' -o "$work/time" "$@"; }
ours=() oursProc=() peer=()
for rep in $(seq "$runs"); do
  # Ours: the print alone as the benchmark times it, and the whole process (the grid built in
  # memory, then printed).
  TMPDIR="$work" timed "$bench" --benchmark_filter='^PrintToPdf' --benchmark_format=json --benchmark_out="$work/ours.json" >/dev/null 2>&1
  read -r wall cpu < <(awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$work/time")
  read -r ms cpums pages < <(python3 -c 'import json,sys; b=json.load(open(sys.argv[1]))["benchmarks"][0]; print(b["real_time"], b["cpu_time"], int(b["pages"]))' "$work/ours.json")
  ours+=("$ms") oursProc+=("$(awk -v w="$wall" 'BEGIN { print w * 1000 }')")
  echo "{\"side\":\"tarvex\",\"rep\":$rep,\"print_ms\":$ms,\"print_cpu_ms\":$cpums,\"process_s\":$wall,\"process_cpu_s\":$cpu,\"pages\":$pages,\"load\":\"$(cut -d' ' -f1-3 /proc/loadavg)\"}"
  rm -rf "$work"/tarvex-bench-print-*
  timed soffice --headless --norestore "-env:UserInstallation=file://$work/profile" --convert-to pdf --outdir "$work/out" "$xlsx" >/dev/null 2>&1
  read -r wall cpu < <(awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$work/time")
  peer+=("$(awk -v w="$wall" 'BEGIN { print w * 1000 }')")
  echo "{\"side\":\"libreoffice\",\"rep\":$rep,\"process_s\":$wall,\"process_cpu_s\":$cpu,\"pages\":$(pdfinfo "$work/out/report.pdf" | awk '/^Pages/{print $2}'),\"load\":\"$(cut -d' ' -f1-3 /proc/loadavg)\"}"
done
python3 - "${ours[*]}" "${oursProc[*]}" "${peer[*]}" <<'EOF'
import json, statistics, sys
ours, proc, peer = ([float(x) for x in a.split()] for a in sys.argv[1:4])
o, p, q = statistics.median(ours), statistics.median(proc), statistics.median(peer)
print(json.dumps({"workload": "print report to PDF", "ours_ms": o, "ours_process_ms": p, "peer": "libreoffice",
                  "peer_ms": q, "ratio": round(q / o, 2), "ratio_process": round(q / p, 2)}))
EOF
