#!/usr/bin/env bash
# Uses Tarvex as a program outside the tree would: builds it in Release (build/install, or
# TARVEX_INSTALL_BUILD_DIR), installs it into a temporary prefix, builds each program of
# examples/ against the installed package with find_package(Tarvex) and runs it headless, builds
# examples/subdirectory with add_subdirectory of the source tree and the same program once more
# through pkg-config, and checks what they wrote: the PDF's pages, the workbook, the database,
# the pictures. Usage: tools/examples.sh [FOLDER]   (FOLDER keeps the programs' files; a
# temporary folder, removed afterwards, when not given). TARVEX_BUILD_JOBS: build jobs (all cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
build="${TARVEX_INSTALL_BUILD_DIR:-$root/build/install}"
jobs="${TARVEX_BUILD_JOBS:-$(nproc)}"
work=$(mktemp -d /tmp/tarvex-examples-XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
out="${1:-$work/out}"
mkdir -p "$out"
out=$(cd "$out" && pwd)

fail() {
  echo "tarvex examples: $*" >&2
  exit 1
}

# Runs a command with its output kept aside, shown only when it fails.
quiet() {
  local log="$work/quiet.log"
  "$@" >"$log" 2>&1 || { cat "$log" >&2; fail "failed: $*"; }
}

echo "tarvex examples: building and installing Tarvex into $prefix"
quiet cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEX_TESTS=OFF -DTARVEX_APPS=OFF
quiet cmake --build "$build" -j "$jobs"
quiet cmake --install "$build" --prefix "$prefix"

# The programs run headless and print to the built-in devices only, whatever the machine has.
export TARVEX_BACKEND=headless TARVEX_PRINTERS=builtin

for ex in report ledger form; do
  quiet cmake -S "$root/examples/$ex" -B "$work/$ex" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix"
  quiet cmake --build "$work/$ex" -j "$jobs"
done
# Built beside the install build, so that its compiler lines match and the compiler cache serves
# what the install build compiled.
echo "tarvex examples: building examples/subdirectory with Tarvex's sources"
sub="$root/build/examples-subdirectory"
quiet cmake -S "$root/examples/subdirectory" -B "$sub" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEX_SOURCE="$root"
quiet cmake --build "$sub" -j "$jobs"
PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --exists tarvex || fail "pkg-config does not find tarvex.pc"
# shellcheck disable=SC2046
quiet g++ -std=c++20 -O1 "$root/examples/subdirectory/hello.cpp" -o "$work/hello-pkg-config" \
  $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs tarvex)

# A file of the printed document's name is replaced, never numbered beside it.
echo "an older report" >"$out/report.pdf"
"$work/report/report" "$out"
[ ! -e "$out/report (2).pdf" ] || fail "the report was printed beside report.pdf, not in its place"
pages=$(pdfinfo "$out/report.pdf" | sed -n 's/^Pages: *//p')
[ "${pages:-0}" -ge 2 ] || fail "report.pdf has ${pages:-no} pages, expected several"
for ((p = 1; p <= pages; p++)); do
  text=$(pdftotext -f "$p" -l "$p" -layout "$out/report.pdf" -)
  grep -q "Unit price" <<<"$text" || fail "page $p of report.pdf lacks the title row"
  grep -q "$p/$pages" <<<"$text" || fail "page $p of report.pdf lacks its number $p/$pages"
done
/usr/bin/python3 - "$out/report.xlsx" <<'PY' || fail "report.xlsx does not hold the report"
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
assert ws["A1"].value == "No." and ws["D1"].value == "Unit price", (ws["A1"].value, ws["D1"].value)
assert ws["E2"].value == "=C2*D2", ws["E2"].value
assert ws["E122"].value == "=SUM(E2:E121)", ws["E122"].value
PY

"$work/ledger/ledger" "$out" | tee "$work/ledger.txt"
grep -q "first record in the table: Stationery and toner" "$work/ledger.txt" || fail "the ledger's edit did not reach its table"

"$work/form/form" "$out/form.png"
(cd "$out" && "$sub/hello" && mv hello.png hello-subdirectory.png)
(cd "$out" && "$work/hello-pkg-config" && mv hello.png hello-pkg-config.png)

/usr/bin/python3 - "$out" <<'PY' || fail "a picture is missing or too small"
import os, struct, sys
for name in ("report.png", "ledger.png", "form.png", "hello-subdirectory.png", "hello-pkg-config.png"):
    with open(os.path.join(sys.argv[1], name), "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", (name, "no PNG")
    width, height = struct.unpack(">II", head[16:24])
    assert width >= 100 and height >= 100, (name, width, height)
PY
echo "tarvex examples: every example built against the installed Tarvex and ran"
