#!/usr/bin/env python3
"""Draws the skinned scroll bars' glyph strips into platform/vcl/bitmaps/ as 24-bit BMP files.

scroll16.bmp is 384 x 16, scroll18.bmp 432 x 18: a row of 24 square tiles whose side is the
strip's height. Tiles 0-3 arrows left, right, up, down; 4-7 pressed; 8/9 horizontal/vertical
thumb; 10/11 horizontal/vertical track; 12-15 greyed arrows; 16/17 pressed thumbs; 18-21 arrows
under the mouse; 22/23 thumbs under the mouse. The build compiles them into the module's
resources under their file names; run this again after changing a tile.
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'platform', 'vcl', 'bitmaps')

TRACK, TRACK_EDGE = 0xF3F0EE, 0xE6E0DC           # colours as 0xBBGGRR
LOOKS = {   # face, edge, mark
    'normal': (0xEFE6DE, 0xB9A38F, 0x4F2F1F),
    'down': (0xD6BCA9, 0x8F6F55, 0x3A2010),
    'grey': (0xF5F1EE, 0xD6CCC4, 0xBCB0A8),
    'hot': (0xF7E4D4, 0xC0865F, 0x7F3F1F),
}
THUMBS = {'normal': 0xE6D3C5, 'down': 0xD3B49F, 'hot': 0xF7E4D4}


def tile(s, face, edge):
    px = [[face] * s for _ in range(s)]
    for i in range(s):
        px[0][i] = px[s - 1][i] = px[i][0] = px[i][s - 1] = edge
    for x, y in ((0, 0), (s - 1, 0), (0, s - 1), (s - 1, s - 1)):
        px[y][x] = TRACK
    return px


def arrow(s, direction, look):
    face, edge, mark = LOOKS[look]
    px = tile(s, face, edge)
    c = (s - 1) // 2
    half = s // 4
    for k in range(half + 1):               # k: rows from the tip
        for d in range(-k, k + 1):
            a = c - half // 2 + k
            b = c + d
            if direction == 'up':
                x, y = b, a
            elif direction == 'down':
                x, y = b, s - 1 - a
            elif direction == 'left':
                x, y = a, b
            else:
                x, y = s - 1 - a, b
            px[y][x] = mark
    return px


def thumb(s, vertical, look):
    face = THUMBS[look]
    edge = LOOKS['hot' if look == 'hot' else 'down'][1]
    grip = LOOKS['down'][2] if look != 'normal' else LOOKS['normal'][1]
    px = [[TRACK] * s for _ in range(s)]
    for y in range(1, s - 1):
        for x in range(s):
            px[y][x] = face
    for x in range(s):
        px[1][x] = px[s - 2][x] = edge
    for y in range(1, s - 1):
        px[y][0] = px[y][s - 1] = edge
    px[1][0] = px[1][s - 1] = px[s - 2][0] = px[s - 2][s - 1] = TRACK
    # Grip: four short lines across the bar in the middle eight pixels.
    m = s // 2
    for off in (-3, -1, 1, 3):
        for y in range(5, s - 5):
            px[y][m + off - (1 if off > 0 else 0)] = grip
    if vertical:
        px = [list(r) for r in zip(*px)]
    return px


def track(s, vertical):
    px = [[TRACK] * s for _ in range(s)]
    for i in range(s):
        px[0][i] = px[s - 1][i] = TRACK_EDGE
    if vertical:
        px = [list(r) for r in zip(*px)]
    return px


def strip(s):
    dirs = ('left', 'right', 'up', 'down')
    tiles = [arrow(s, d, 'normal') for d in dirs] + [arrow(s, d, 'down') for d in dirs]
    tiles += [thumb(s, False, 'normal'), thumb(s, True, 'normal'), track(s, False), track(s, True)]
    tiles += [arrow(s, d, 'grey') for d in dirs]
    tiles += [thumb(s, False, 'down'), thumb(s, True, 'down')]
    tiles += [arrow(s, d, 'hot') for d in dirs]
    tiles += [thumb(s, False, 'hot'), thumb(s, True, 'hot')]
    assert len(tiles) == 24
    return [sum((t[y] for t in tiles), []) for y in range(s)]


def save(px, name):
    h, w = len(px), len(px[0])
    pad = (4 - (w * 3) % 4) % 4
    rows = b''
    for y in range(h - 1, -1, -1):
        rows += b''.join(struct.pack('<BBB', (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF) for c in px[y]) + b'\0' * pad
    head = struct.pack('<2sIHHI', b'BM', 54 + len(rows), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(rows), 3780, 3780, 0, 0)
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(head + info + rows)


if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    save(strip(16), 'scroll16.bmp')
    save(strip(18), 'scroll18.bmp')
