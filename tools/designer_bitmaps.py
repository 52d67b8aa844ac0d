#!/usr/bin/env python3
"""Draws the Cell Designer's bitmaps into platform/vcl/bitmaps/ as 24-bit BMP files.

The build compiles every file there into the module's resources under its file name.
Run it again after changing a picture here; the BMP files are kept in the repository.
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'platform', 'vcl', 'bitmaps')

BLACK, WHITE, SILVER, GREY = 0x000000, 0xFFFFFF, 0xC0C0C0, 0x808080


class Pic:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):   # inclusive, filled
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        self.line(x0, y0, x1, y0, c); self.line(x0, y1, x1, y1, c)
        self.line(x0, y0, x0, y1, c); self.line(x1, y0, x1, y1, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy; x0 += sx
            if e2 <= dx:
                err += dx; y0 += sy

    def poly(self, pts, c):   # filled, even-odd at pixel centres, outline drawn too
        for y in range(self.h):
            xs = []
            for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
                if (y0 <= y < y1) or (y1 <= y < y0):
                    xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(round(a)), int(round(b)) + 1):
                    self.set(x, y, c)
        for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
            self.line(x0, y0, x1, y1, c)

    def save(self, name):
        stride = (self.w * 3 + 3) & ~3
        rows = b''
        for y in range(self.h - 1, -1, -1):
            row = b''.join(struct.pack('<BBB', c & 0xFF, (c >> 8) & 0xFF, c >> 16) for c in self.px[y])
            rows += row + b'\0' * (stride - len(row))
        head = struct.pack('<2sIHHI', b'BM', 54 + len(rows), 0, 0, 54)
        info = struct.pack('<IiiHHIIiiII', 40, self.w, self.h, 1, 24, 0, len(rows), 3780, 3780, 0, 0)
        with open(os.path.join(OUT, name + '.bmp'), 'wb') as f:
            f.write(head + info + rows)


def buttons():
    p = Pic(10, 4, SILVER)
    for x in (1, 4, 7):
        p.rect(x, 1, x + 1, 2, BLACK)
    p.save('Dot')
    p = Pic(10, 10, SILVER)
    for y, (a, b) in zip(range(3, 7), ((1, 7), (2, 6), (3, 5), (4, 4))):
        p.rect(a, y, b, y, BLACK)
    p.save('DropDownArrow')
    p = Pic(90, 1, SILVER)
    for x in range(0, 90, 2):
        p.set(x, 0, GREY)
    p.save('Line')
    for name, plus in (('Expand', False), ('Close', True)):
        p = Pic(9, 9, WHITE)
        p.frame(0, 0, 8, 8, BLACK)
        p.rect(2, 4, 6, 4, BLACK)
        if plus:
            p.rect(4, 2, 4, 6, BLACK)
        p.save(name)
    p = Pic(5, 3, SILVER)
    for y in range(3):
        p.rect(y, y, 4 - y, y, BLACK)
    p.save('Down')
    # A paint brush leaning right over a drop of paint.
    p = Pic(15, 13, SILVER)
    p.poly([(9, 0), (11, 0), (7, 6), (5, 6)], 0x004080)        # handle
    p.poly([(4, 6), (8, 6), (7, 9), (3, 9)], GREY)             # ferrule
    p.poly([(3, 9), (7, 9), (5, 12), (1, 12)], BLACK)          # bristles
    p.rect(11, 9, 12, 11, BLACK)
    p.save('Brush')


def bias():
    for name, down in (('bdDown', True), ('bdUp', False)):
        p = Pic(20, 20, WHITE)
        p.frame(0, 0, 19, 19, GREY)
        if down:
            p.line(2, 3, 16, 17, BLACK)
        else:
            p.line(2, 17, 16, 3, BLACK)
        p.save(name)


def arrow(p, x, y, c=BLACK):
    p.poly([(x, y), (x, y + 14), (x + 3, y + 11), (x + 6, y + 17), (x + 8, y + 16), (x + 5, y + 10), (x + 10, y + 10)], c)


def double_arrow(p, x0, y0, x1, y1):
    p.line(x0, y0, x1, y1, BLACK)
    dx, dy = (x1 > x0) - (x1 < x0), (y1 > y0) - (y1 < y0)
    for (x, y, sx, sy) in ((x0, y0, dx, dy), (x1, y1, -dx, -dy)):
        # two barbs, four pixels long, at 45 degrees either side of the shaft
        for bx, by in ((sx - sy, sy + sx), (sx + sy, sy - sx)):
            bx, by = (bx > 0) - (bx < 0), (by > 0) - (by < 0)
            p.line(x, y, x + 4 * bx, y + 4 * by, BLACK)


def hourglass(p, x, y):
    p.rect(x, y, x + 10, y + 1, BLACK)
    p.rect(x, y + 15, x + 10, y + 16, BLACK)
    p.poly([(x + 1, y + 2), (x + 9, y + 2), (x + 5, y + 8)], GREY)
    p.line(x + 1, y + 2, x + 5, y + 8, BLACK); p.line(x + 9, y + 2, x + 5, y + 8, BLACK)
    p.line(x + 5, y + 8, x + 1, y + 14, BLACK); p.line(x + 5, y + 8, x + 9, y + 14, BLACK)
    p.rect(x + 3, y + 12, x + 7, y + 14, GREY)


def no_sign(p, cx, cy, r):
    for k in range(360):
        import math
        for rr in (r, r - 1):
            p.set(int(round(cx + rr * math.cos(math.radians(k)))), int(round(cy + rr * math.sin(math.radians(k)))), BLACK)
    p.line(cx - r + 2, cy - r + 2, cx + r - 2, cy + r - 2, BLACK)
    p.line(cx - r + 3, cy - r + 2, cx + r - 2, cy + r - 3, BLACK)


def cursors():
    W = 28

    def new():
        return Pic(W, W, WHITE)

    def save(p, name):
        p.save(name)

    p = new(); arrow(p, 8, 4); save(p, 'crDefault')
    p = new(); save(p, 'crNone')
    p = new(); arrow(p, 8, 4); save(p, 'crArrow')
    p = new(); p.line(14, 4, 14, 24, BLACK); p.line(4, 14, 24, 14, BLACK); save(p, 'crCross')
    p = new(); p.line(14, 6, 14, 22, BLACK); p.line(11, 5, 13, 5, BLACK); p.line(15, 5, 17, 5, BLACK)
    p.line(11, 23, 13, 23, BLACK); p.line(15, 23, 17, 23, BLACK); save(p, 'crIBeam')
    for name in ('crSize', 'crSizeAll'):
        p = new(); double_arrow(p, 14, 4, 14, 24); double_arrow(p, 4, 14, 24, 14); save(p, name)
    p = new(); double_arrow(p, 21, 6, 6, 21); save(p, 'crSizeNESW')
    p = new(); double_arrow(p, 14, 4, 14, 24); save(p, 'crSizeNS')
    p = new(); double_arrow(p, 6, 6, 21, 21); save(p, 'crSizeNWSE')
    p = new(); double_arrow(p, 4, 14, 24, 14); save(p, 'crSizeWE')
    p = new(); p.poly([(14, 3), (20, 10), (16, 10), (16, 24), (12, 24), (12, 10), (8, 10)], BLACK); save(p, 'crUpArrow')
    p = new(); hourglass(p, 9, 5); save(p, 'crHourGlass')
    p = new(); arrow(p, 4, 2); p.frame(13, 16, 22, 23, BLACK); save(p, 'crDrag')
    p = new(); arrow(p, 4, 2); no_sign(p, 19, 19, 6); save(p, 'crNoDrop')
    p = new(); p.rect(4, 12, 23, 12, BLACK); p.rect(4, 15, 23, 15, BLACK); double_arrow(p, 14, 3, 14, 24); save(p, 'crHSplit')
    p = new(); p.rect(12, 4, 12, 23, BLACK); p.rect(15, 4, 15, 23, BLACK); double_arrow(p, 3, 14, 24, 14); save(p, 'crVSplit')
    p = new(); arrow(p, 4, 2); p.frame(13, 14, 20, 20, BLACK); p.frame(16, 17, 23, 23, BLACK); save(p, 'crMultiDrag')
    p = new(); hourglass(p, 4, 4); p.rect(17, 16, 24, 17, BLACK); p.rect(17, 20, 24, 21, BLACK); p.rect(17, 24, 24, 25, BLACK); save(p, 'crSQLWait')
    p = new(); no_sign(p, 14, 14, 9); save(p, 'crNo')
    p = new(); arrow(p, 3, 2); hourglass(p, 14, 9); save(p, 'crAppStart')
    p = new(); arrow(p, 3, 2); p.line(17, 12, 22, 12, BLACK); p.line(23, 13, 23, 16, BLACK); p.line(22, 17, 20, 18, BLACK)
    p.line(20, 19, 20, 21, BLACK); p.rect(20, 23, 20, 24, BLACK); p.line(16, 13, 16, 14, BLACK); save(p, 'crHelp')
    p = new(); p.rect(11, 3, 13, 14, BLACK); p.poly([(8, 13), (20, 12), (21, 22), (18, 25), (11, 25), (6, 17)], BLACK); save(p, 'crHandPoint')


if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    buttons()
    bias()
    cursors()
