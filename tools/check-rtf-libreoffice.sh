#!/usr/bin/env bash
# Checks that LibreOffice opens the rich text the control writes (not part of CI: it needs
# libreoffice-writer-nogui). Writes COUNT documents (20 when not given) with build/test's
# rtf_samples, has LibreOffice convert each to plain text, and checks that every character
# of each document (blanks aside) is there, in order; list labels and the like may come
# between. Keeps what it made in build/rtf-libreoffice/.
#   tools/check-rtf-libreoffice.sh [COUNT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count="${1:-20}"
out="$root/build/rtf-libreoffice"
command -v soffice >/dev/null || { echo "soffice not found: apt-get install libreoffice-writer-nogui" >&2; exit 2; }
[ -f "$root/build/test/build.ninja" ] || cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTARVEX_SANITIZE=ON -DTARVEX_TESTS=ON >/dev/null
cmake --build "$root/build/test" --target rtf_samples -j4 >/dev/null
rm -rf "$out"
mkdir -p "$out/converted"
"$root/build/test/rtf_samples" "$out" "$count"
# A profile of its own, so that a running office or a first start's dialogs stay out of it.
HOME="$out/home" timeout 600 soffice --headless --norestore "-env:UserInstallation=file://$out/profile" \
  --convert-to "txt:Text (encoded):UTF8" --outdir "$out/converted" "$out"/sample-*.rtf >"$out/soffice.log" 2>&1
python3 - "$out" "$count" <<'PY'
import sys, pathlib
out, count = pathlib.Path(sys.argv[1]), int(sys.argv[2])
def squeeze(s):
    return [c for c in s.lstrip("\ufeff") if not c.isspace() and c not in "\u00a0\u000b"]
failed = 0
for i in range(1, count + 1):
    ours = (out / f"sample-{i}.txt").read_text(encoding="utf-8")
    got_path = out / "converted" / f"sample-{i}.txt"
    if not got_path.exists():
        print(f"sample-{i}: LibreOffice did not open it"); failed += 1; continue
    want, got = squeeze(ours), squeeze(got_path.read_text(encoding="utf-8"))
    j = 0
    for c in got:
        if j < len(want) and c == want[j]: j += 1
    if j < len(want):
        print(f"sample-{i}: LibreOffice lost the text from {''.join(want[j:j+20])!r} on"); failed += 1
print(f"{count - failed} of {count} documents open in LibreOffice with all their text")
sys.exit(1 if failed else 0)
PY
