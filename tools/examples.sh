#!/usr/bin/env bash
# Uses Tarvex as a program outside the tree would: builds it in Release (build/install, or
# TARVEX_INSTALL_BUILD_DIR) with the benchmarks (built, not run, so that none rots), installs it
# into a temporary prefix, builds each program of examples/ against the installed package with
# find_package(Tarvex) and runs it headless, builds examples/subdirectory with add_subdirectory
# of the source tree and the same program once more through pkg-config, compiles every
# installed header through pkg-config beside a program's own headers of the same names and
# after the X headers, builds examples/printout without the screen display and checks that it
# loads neither SDL2 nor X11, builds examples/own-link with a compiler line of its own (no
# package of Tarvex's) and has it import workbooks, and checks what they wrote: the PDF's pages,
# the workbook, the database, the pictures. The programs build as a careful user's would: -Wall
# -Wextra -Wshadow -Wpedantic, warnings as errors. Usage: tools/examples.sh [FOLDER]   (FOLDER
# keeps the programs' files; a temporary folder, removed afterwards, when not given).
# TARVEX_BUILD_JOBS: build jobs (all cores).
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
quiet cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEX_TESTS=OFF -DTARVEX_APPS=OFF \
  -DTARVEX_BENCH=ON
quiet cmake --build "$build" -j "$jobs"
quiet cmake --install "$build" --prefix "$prefix"

# The programs run headless and print to the built-in devices only, whatever the machine has.
export TARVEX_BACKEND=headless TARVEX_PRINTERS=builtin

# A warning in a program's build, from its code or from Tarvex's headers, fails it.
warnings=(-Wall -Wextra -Wshadow -Wpedantic -Werror)
for ex in report ledger form own-headers hostloop sdlhost keys; do
  quiet cmake -S "$root/examples/$ex" -B "$work/$ex" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
  quiet cmake --build "$work/$ex" -j "$jobs"
done
# Built beside the install build, so that its compiler lines match and the compiler cache serves
# what the install build compiled.
echo "tarvex examples: building examples/subdirectory with Tarvex's sources"
sub="$root/build/examples-subdirectory"
quiet cmake -S "$root/examples/subdirectory" -B "$sub" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEX_SOURCE="$root" \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
quiet cmake --build "$sub" -j "$jobs"
# Without the screen display: only what a report needs is built (the compiler cache serves what
# the build above compiled alike), and neither SDL2 nor X11 is linked.
echo "tarvex examples: building examples/printout without the screen display"
printout="$root/build/examples-printout"
quiet cmake -S "$root/examples/printout" -B "$printout" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEX_SOURCE="$root" \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
quiet cmake --build "$printout" -j "$jobs"
[ ! -e "$printout/tarvex/libtarvex_designer.a" ] || fail "the designer was built for a program that only prints"
PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --exists tarvex || fail "pkg-config does not find tarvex.pc"
pkg_flags=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs tarvex)
# shellcheck disable=SC2086
quiet g++ -std=c++20 -O1 "${warnings[@]}" "$root/examples/subdirectory/hello.cpp" -o "$work/hello-pkg-config" $pkg_flags
# A program whose build is its own compiler line: Tarvex's static libraries named one by one (the
# list tarvex.pc keeps, without the option of it that such a line would not know of) and the
# Debian libraries they use, nothing else of Tarvex's. Its imports need the grid's parts, which
# its including the grid's header links in.
echo "tarvex examples: building examples/own-link with a compiler line of its own"
own_libs=$(sed -n 's/^Libs: -L${libdir}//p' "$prefix/lib/pkgconfig/tarvex.pc" | sed 's/-Wl,--undefined=[^ ]*//')
# shellcheck disable=SC2046
debian_libs=$(pkg-config --libs $(sed -n 's/^Requires: //p' "$prefix/lib/pkgconfig/tarvex.pc"))
# shellcheck disable=SC2086
quiet g++ -std=c++20 -O1 "${warnings[@]}" -I"$prefix/include" "$root/examples/own-link/import.cpp" \
  -o "$work/import-own-link" -L"$prefix/lib" $own_libs $debian_libs
# Every installed header, with the include folders of a program that has its own
# cells/ValueTypes.h and grid/RyxGrid.h ahead of Tarvex's (pkg-config's -I: no system folder
# hides a warning).
echo "tarvex examples: compiling every installed header through pkg-config"
(cd "$prefix/include" && find tarvex -name '*.h' | LC_ALL=C sort | sed 's|.*|#include <&>|') >"$work/headers.cpp"
# shellcheck disable=SC2086
quiet g++ -std=c++20 -fsyntax-only "${warnings[@]}" -I"$root/examples/own-headers/include" \
  $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags tarvex) "$work/headers.cpp"
# The same after the X headers, as a program that talks to X itself includes them first: their
# macros (KeyPress, Bool, Button1, ...) break none of Tarvex's names.
echo "tarvex examples: compiling every installed header after <X11/Xlib.h>"
{ printf '#include <X11/Xlib.h>\n#include <X11/Xutil.h>\n'; cat "$work/headers.cpp"; } >"$work/headers-x11.cpp"
# shellcheck disable=SC2086
quiet g++ -std=c++20 -fsyntax-only "${warnings[@]}" $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags tarvex) \
  "$work/headers-x11.cpp"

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

"$work/own-headers/own-headers" | grep -q "A1 holds a number: 2.5" || fail "own-headers did not read its cell"

"$work/ledger/ledger" "$out" | tee "$work/ledger.txt"
grep -q "first record in the table: Stationery and toner" "$work/ledger.txt" || fail "the ledger's edit did not reach its table"

"$work/form/form" "$out/form.png" | tee "$work/form.txt"
grep -q "shown as 12.30 with its column's 2 digits" "$work/form.txt" || fail "form's cell did not answer its column"
"$work/hostloop/hostloop" "$out/hostloop.png" | tee "$work/hostloop.txt"
grep -q "5 amounts arrived, total 37.5" "$work/hostloop.txt" || fail "hostloop's own loop did not run the grid"
# An SDL program's own loop reads SDL's queue: on SDL's dummy display (no X server needed) a
# person's typing goes through that queue into the grid and into the program's window, each
# getting its own, and the idle loop sleeps in SDL with nothing due.
SDL_VIDEODRIVER=dummy TARVEX_BACKEND=sdl "$work/sdlhost/sdlhost" "$out/sdlhost.png" | tee "$work/sdlhost.txt"
grep -q "grid: 12.5 and 25 typed, total 37.5; the program's window counted 2 keys" "$work/sdlhost.txt" ||
  fail "sdlhost's loop did not give the grid and its own window their keys"
grep -q "idle for half a second: the loop woke 0 times" "$work/sdlhost.txt" || fail "sdlhost's idle loop did not sleep"
"$work/keys/keys" "$out/keys.png" | tee "$work/keys.txt"
# Each key did what the guide says: the cell keys edit, take back and empty; Insert, Ctrl+Delete
# and Down on the last row change the rows; Ctrl+C and Ctrl+V copy a cell.
for line in "Escape .* Pencils x12, Paper x5, Stapler  (" "Delete .* Pencils x12, Paper, Stapler  (" \
  "Insert .* Pencils x12, -, Paper, Stapler  (focus on row 3)" "Ctrl+Delete .* Pencils x12, -, Stapler  (" \
  "Down on the last row .* Stapler, -  (focus on row 4)" "Ctrl+V on the last row .* Stapler, Pencils x3  ("; do
  grep -q "^$line" "$work/keys.txt" || fail "keys: no line \"$line\""
done
# The report's workbook, and an older binary one, imported by the program of its own line.
/usr/bin/python3 - "$out/own-link.xls" <<'PY' || fail "no .xls workbook for own-link"
import sys, xlwt
book = xlwt.Workbook()
sheet = book.add_sheet("Prices")
for c, v in enumerate(["No.", "Article", "Quantity", "Unit price"]):
    sheet.write(0, c, v)
book.save(sys.argv[1])
PY
"$work/import-own-link" "$out/report.xlsx" "$out/own-link.xls" | tee "$work/own-link.txt"
for f in report.xlsx own-link.xls; do
  grep -q "$f: .* rows; No\. .*Unit price" "$work/own-link.txt" || fail "own-link did not import $f"
done
(cd "$out" && "$sub/hello" && mv hello.png hello-subdirectory.png)
(cd "$out" && "$work/hello-pkg-config" && mv hello.png hello-pkg-config.png)

/usr/bin/python3 - "$out" <<'PY' || fail "a picture is missing or too small"
import os, struct, sys
for name in ("report.png", "ledger.png", "form.png", "hostloop.png", "sdlhost.png", "keys.png", "hello-subdirectory.png",
             "hello-pkg-config.png"):
    with open(os.path.join(sys.argv[1], name), "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", (name, "no PNG")
    width, height = struct.unpack(">II", head[16:24])
    assert width >= 100 and height >= 100, (name, width, height)
PY
# The window-less report: its pages, and no screen library among what it loads. Debian's cairo
# carries an X surface of its own, so cairo and the X libraries it needs load libX11; nothing
# else the program loads may, and SDL2 nowhere.
"$printout/printout" "$out/printout.pdf"
pdftotext -layout "$out/printout.pdf" "$work/printout.txt"
grep -q "Price list" "$work/printout.txt" || fail "printout.pdf lacks its title"
# Grouped without a window, its groups open: every kind heads its articles, each article and
# the grand total print.
for word in Garden Kitchen Tools "Article 40" "Article 1 " "Kind *No. *Article *Price" Total 1,435.00; do
  grep -q "$word" "$work/printout.txt" || fail "printout.pdf lacks \"$word\""
done
/usr/bin/python3 - "$printout/printout" <<'PY' || fail "printout links a screen library"
import re, subprocess, sys
program = sys.argv[1]
paths = dict(re.findall(r"^\s*(\S+) => (/\S+)", subprocess.run(["ldd", program], capture_output=True, text=True).stdout, re.M))
assert not any(n.startswith("libSDL2") for n in paths), "SDL2 is loaded"
def needed(path):
    out = subprocess.run(["readelf", "-d", path], capture_output=True, text=True).stdout
    return re.findall(r"Shared library: \[(.+?)\]", out)
# Every library reached from the program without passing through cairo.
seen, todo = set(), [(program, "printout")]
while todo:
    path, name = todo.pop()
    for n in needed(path):
        assert not n.startswith(("libSDL2", "libX11")), f"{name} needs {n}"
        if n not in seen and n != "libcairo.so.2" and n in paths:
            seen.add(n)
            todo.append((paths[n], n))
print(f"tarvex examples: printout loads {len(paths)} libraries; SDL2 none, libX11 only through cairo")
PY

echo "tarvex examples: every example built against the installed Tarvex and ran"
