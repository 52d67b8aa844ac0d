#!/usr/bin/env bash
# Compares where the metafile player puts ink with a reference rendering (not part of CI: it
# needs emf2svg and librsvg2-bin, and libwmf-bin for Windows metafiles). Each EMF/WMF under
# FOLDER (../shared/corpus/mf when not given) is rendered by build/test's metafile_render and
# by the reference (emf2svg-conv or wmf2svg, then rsvg-convert), both in the reference
# device's pixels, and the boxes around their non-white pixels are compared: they agree
# when every edge is within 4% of the picture's size (at least 3 pixels). Prints one line per
# file and the counts; keeps what it made in build/metafile-reference/.
#   tools/check-metafile-reference.sh [FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder="${1:-$root/../shared/corpus/mf}"
out="$root/build/metafile-reference"
for c in emf2svg-conv rsvg-convert wmf2svg; do
  command -v $c >/dev/null || { echo "$c not found: apt-get install emf2svg librsvg2-bin libwmf-bin" >&2; exit 2; }
done
[ -f "$root/build/test/build.ninja" ] || cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTARVEX_SANITIZE=ON -DTARVEX_TESTS=ON >/dev/null
cmake --build "$root/build/test" --target metafile_render -j4 >/dev/null
rm -rf "$out"
mkdir -p "$out"
python3 - "$root/build/test/metafile_render" "$folder" "$out" <<'PY'
import os, pathlib, re, struct, subprocess, sys, zlib
render, folder, out = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")

def png_ink(path):
    """The box (l, t, r, b) around the pixels that are not white, or None; width, height."""
    data = path.read_bytes()
    pos, chunks = 8, {}
    idat = b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR": chunks["IHDR"] = body
        elif kind == b"IDAT": idat += body
        pos += 12 + n
    w, h, depth, ctype = struct.unpack(">IIBB", chunks["IHDR"][:10])
    if depth != 8 or ctype not in (2, 6): raise ValueError("unexpected PNG layout")
    bpp = 3 if ctype == 2 else 4
    raw = zlib.decompress(idat)
    stride = w * bpp
    prev = bytearray(stride)
    box = None
    at = 0
    for y in range(h):
        f = raw[at]; line = bytearray(raw[at + 1:at + 1 + stride]); at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]; c = prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        xs = [x for x in range(w) if (bpp == 3 or line[x * 4 + 3] > 24) and min(line[x * bpp:x * bpp + 3]) < 240]
        if xs:
            box = [xs[0], y, xs[-1] + 1, y + 1] if box is None else \
                  [min(box[0], xs[0]), box[1], max(box[2], xs[-1] + 1), y + 1]
    return box, w, h

def header(path):
    d = path.read_bytes()
    if len(d) < 88 or struct.unpack_from("<I", d, 0)[0] != 1: return None
    return struct.unpack_from("<4i", d, 8), struct.unpack_from("<4i", d, 24)

counts = {"files": 0, "reference": 0, "ours": 0, "agree": 0}
for f in sorted(list(folder.rglob("*.emf")) + list(folder.rglob("*.wmf"))):
    counts["files"] += 1
    name = str(f.relative_to(folder)).replace("/", "_")
    emf = f.suffix.lower() == ".emf"
    head = header(f) if emf else None
    # One scale for both: the larger side of the bounds at most 600 pixels.
    scale = 1.0
    if head:
        b = head[0]
        side = max(b[2] - b[0], b[3] - b[1], 1)
        scale = min(1.0, 600.0 / side) if side < 10**6 else 1.0
    ref_png, our_png = out / (name + ".ref.png"), out / (name + ".ours.png")
    ref = None
    try:
        svg = out / (name + ".svg")
        conv = ["emf2svg-conv", "-i", str(f), "-o", str(svg)] if emf else ["wmf2svg", "-o", str(svg), str(f)]
        subprocess.run(conv, check=True, capture_output=True, timeout=60)
        text = svg.read_text(errors="replace")
        m = re.search(r'<svg[^>]*width="([0-9.]+)[a-z]*"[^>]*height="([0-9.]+)', text)
        if m and float(m.group(1)) * scale * float(m.group(2)) * scale > 0:
            subprocess.run(["rsvg-convert", "-z", str(scale), "-b", "white", "-o", str(ref_png), str(svg)],
                           check=True, capture_output=True, timeout=60)
            box, w, h = png_ink(ref_png)
            if box:
                # The reference's canvas starts at the bounds' corner (EMF).
                ox, oy = (head[0][0], head[0][1]) if head else (0, 0)
                ref = [box[0] / scale + ox, box[1] / scale + oy, box[2] / scale + ox, box[3] / scale + oy]
                if not emf: ref = [box[0] / w, box[1] / h, box[2] / w, box[3] / h]
    except (subprocess.SubprocessError, ValueError, OSError, zlib.error):
        ref = None
    ours = None
    try:
        r = subprocess.run([render, str(f), str(our_png), str(scale)], capture_output=True, text=True,
                           timeout=60, env=env)
        if r.returncode == 0:
            ox, oy = map(float, r.stdout.split())
            box, w, h = png_ink(our_png)
            if box:
                ours = [box[0] / scale + ox, box[1] / scale + oy, box[2] / scale + ox, box[3] / scale + oy]
                if not emf: ours = [box[0] / w, box[1] / h, box[2] / w, box[3] / h]
    except (subprocess.SubprocessError, ValueError, OSError, zlib.error):
        ours = None
    counts["reference"] += ref is not None
    counts["ours"] += ours is not None
    verdict = "neither"
    if ref and ours:
        size = max(ref[2] - ref[0], ref[3] - ref[1])
        tol = max(0.04 * size, 3.0 / scale) if emf else 0.04
        ok = all(abs(a - b) <= tol for a, b in zip(ref, ours))
        counts["agree"] += ok
        verdict = "agree" if ok else "differ"
    elif ref: verdict = "reference only"
    elif ours: verdict = "ours only"
    fmt = lambda b: "-" if b is None else "(%.0f,%.0f)-(%.0f,%.0f)" % tuple(b)
    print(f"{name}: {verdict}  reference {fmt(ref)}  ours {fmt(ours)}")
print(f"{counts['files']} files: the reference draws {counts['reference']}, we draw {counts['ours']}, "
      f"{counts['agree']} agree on where the ink is")
PY
