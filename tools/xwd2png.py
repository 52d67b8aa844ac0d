#!/usr/bin/env python3
"""Converts an X window dump (`xwd -root -silent > shot.xwd`) of a TrueColor screen to PNG.

    tools/xwd2png.py shot.xwd shot.png [LEFT TOP RIGHT BOTTOM]

The optional rectangle crops, in screen pixels. Pixels are read with the dump's own
bits per pixel, line length and colour masks: Xvfb's 24-bit screens store 3 bytes a pixel
in lines padded to 4 bytes a pixel, and reading 4 bytes a pixel squeezes the picture to
three quarters of its width, so that screen positions measured on it are wrong.
"""
import struct
import sys
import zlib


def shift_of(mask):
    s = 0
    while mask and not mask & 1:
        mask >>= 1
        s += 1
    return s, mask


def main(argv):
    if len(argv) not in (3, 7):
        sys.exit(__doc__)
    data = open(argv[1], 'rb').read()
    if len(data) < 100:
        sys.exit('xwd2png: not an X window dump')
    h = struct.unpack('>25I', data[:100])
    header, width, height, byte_order = h[0], h[4], h[5], h[7]
    bpp, line, ncolors = h[11], h[12], h[19]
    masks = h[14:17]
    if bpp not in (24, 32) or h[1] != 7:
        sys.exit('xwd2png: only 24- and 32-bit TrueColor dumps are read')
    step = bpp // 8
    order = 'big' if byte_order else 'little'
    start = header + ncolors * 12
    if len(data) < start + line * height:
        sys.exit('xwd2png: the dump is truncated')
    left, top, right, bottom = (map(int, argv[3:7]) if len(argv) == 7 else (0, 0, width, height))
    left, top = max(0, left), max(0, top)
    right, bottom = min(width, right), min(height, bottom)
    if right <= left or bottom <= top:
        sys.exit('xwd2png: empty rectangle')
    channels = [shift_of(m) for m in masks]
    rows = []
    for y in range(top, bottom):
        base = start + y * line
        out = bytearray(b'\0')
        for x in range(left, right):
            v = int.from_bytes(data[base + x * step:base + x * step + step], order)
            out += bytes(((v >> s) & m) * 255 // (m or 1) for s, m in channels)
        rows.append(bytes(out))

    def chunk(kind, payload):
        return struct.pack('>I', len(payload)) + kind + payload + struct.pack('>I', zlib.crc32(kind + payload))

    png = (b'\x89PNG\r\n\x1a\n' +
           chunk(b'IHDR', struct.pack('>IIBBBBB', right - left, bottom - top, 8, 2, 0, 0, 0)) +
           chunk(b'IDAT', zlib.compress(b''.join(rows), 6)) + chunk(b'IEND', b''))
    open(argv[2], 'wb').write(png)


if __name__ == '__main__':
    main(sys.argv)
