#!/usr/bin/env bash
# Checks that another spreadsheet program computes from the formulas of a workbook what the
# workbook says they computed (not part of CI: it needs libreoffice-calc-nogui). For each
# FILE.xlsx (an export of the grid, whose formulas carry the grid's figures): the figures are
# taken out of a copy, LibreOffice opens the copy, computes every formula and saves it, and
# every formula's figure is compared with the one the file carried. Without FILE, the
# export of every function the grid computes, called with typical arguments (build/test's
# formula_samples), is the file. Keeps what it made in build/xlsx-recalc/.
#   tools/check-xlsx-recalc.sh [FILE.xlsx...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
command -v soffice >/dev/null || { echo "soffice not found: apt-get install libreoffice-calc-nogui" >&2; exit 2; }
out="$root/build/xlsx-recalc"
rm -rf "$out"
mkdir -p "$out/bare" "$out/computed"
if [ $# -eq 0 ]; then
  [ -f "$root/build/test/build.ninja" ] || cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DTARVEX_SANITIZE=ON -DTARVEX_TESTS=ON >/dev/null
  cmake --build "$root/build/test" --target formula_samples -j3 >/dev/null
  "$root/build/test/formula_samples" "$out/functions.xlsx"
  set -- "$out/functions.xlsx"
fi
for f in "$@"; do
  /usr/bin/python3 - "$f" "$out/bare/$(basename "$f")" <<'PY'
# The copy without the figures: each formula's stored value goes, and the book asks to be
# computed on opening.
import re, sys, zipfile
src, dst = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED) as zout:
    for item in zin.infolist():
        data = zin.read(item.filename)
        if re.match(r"xl/worksheets/sheet\d+\.xml$", item.filename):
            text = data.decode("utf-8")
            text = re.sub(r"(<f>[^<]*</f>|<f [^>]*>[^<]*</f>|<f [^>]*/>)<v>[^<]*</v>", r"\1", text)
            text = re.sub(r'(<c [^>]*?) t="(?:str|e|b|n)"([^>]*><f)', r"\1\2", text)
            data = text.encode("utf-8")
        elif item.filename == "xl/workbook.xml":
            text = data.decode("utf-8")
            if "fullCalcOnLoad" in text:
                pass
            elif "<calcPr" in text:
                text = re.sub(r"<calcPr([^>]*?)/>", r'<calcPr\1 fullCalcOnLoad="1"/>', text, count=1)
            else:
                text = text.replace("</workbook>", '<calcPr fullCalcOnLoad="1"/></workbook>')
            data = text.encode("utf-8")
        zout.writestr(item, data)
PY
done
# A profile of its own, so that a running office or a first start's dialogs stay out of it.
HOME="$out/home" timeout 600 soffice --headless --norestore "-env:UserInstallation=file://$out/profile" \
  --convert-to xlsx --outdir "$out/computed" "$out"/bare/*.xlsx >"$out/soffice.log" 2>&1
/usr/bin/python3 - "$out/computed" "$@" <<'PY'
import os, sys, openpyxl
computed_dir, files = sys.argv[1], sys.argv[2:]
failed = 0
# LibreOffice writes its invalid-argument error as #VALUE! where the workbooks' own program
# shows #NUM! (SQRT(-4), LN(0), FACT(-1)) or #DIV/0! (LOG(8,1)): an error for an error agrees.
errors = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"}
for f in files:
    name = os.path.basename(f)
    theirs_path = os.path.join(computed_dir, name)
    if not os.path.exists(theirs_path):
        print(f"{name}: LibreOffice did not open it"); failed += 1; continue
    formulas = openpyxl.load_workbook(f)
    ours, theirs = openpyxl.load_workbook(f, data_only=True), openpyxl.load_workbook(theirs_path, data_only=True)
    count = differ = kinds = 0
    for ws in formulas.worksheets:
        for row in ws.iter_rows():
            for c in row:
                if not (isinstance(c.value, str) and c.value.startswith("=")): continue
                count += 1
                want, got = ours[ws.title][c.coordinate].value, theirs[ws.title][c.coordinate].value
                same = want == got or (isinstance(want, (int, float)) and isinstance(got, (int, float))
                                       and abs(want - got) <= 1e-9 * max(1.0, abs(want)))
                if not same and want in errors and got in errors:
                    same, kinds = True, kinds + 1
                if not same:
                    differ += 1
                    if differ <= 10: print(f"{name}!{ws.title}!{c.coordinate}: {c.value} gives {got!r}, the grid {want!r}")
    print(f"{name}: {count - differ} of {count} formulas compute the grid's figures"
          + (f" ({kinds} failing with an error of another name)" if kinds else ""))
    failed += differ > 0
sys.exit(1 if failed else 0)
PY
