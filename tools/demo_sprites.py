#!/usr/bin/env python3
"""Draws the small pictures of the camera demo scene into assets/sprites/demo/.

Run from the repository's top: python3 tools/demo_sprites.py
Only the standard library is used (PNG written with zlib), so the pictures can be remade anywhere.
"""

import math
import os
import random
import struct
import zlib

OUT = os.path.join("assets", "sprites", "demo")


class Picture:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def blend(self, x, y, rgb, a):
        if a <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        p = self.px[y * self.w + x]
        out_a = a + p[3] * (1 - a)
        for i in range(3):
            p[i] = (rgb[i] * a + p[i] * p[3] * (1 - a)) / out_a if out_a > 0 else 0
        p[3] = out_a

    def shape(self, inside, rgb, alpha=1.0):
        """inside(x, y) -> signed distance in pixels (negative inside); edges are smoothed over 1 px."""
        for y in range(self.h):
            for x in range(self.w):
                d = inside(x + 0.5, y + 0.5)
                cover = min(1.0, max(0.0, 0.5 - d))
                self.blend(x, y, rgb, cover * alpha)

    def ellipse(self, cx, cy, rx, ry, rgb, alpha=1.0):
        def d(x, y):
            k = math.hypot((x - cx) / rx, (y - cy) / ry)
            return (k - 1) * min(rx, ry)
        self.shape(d, rgb, alpha)

    def rect(self, x0, y0, x1, y1, rgb, alpha=1.0):
        def d(x, y):
            return max(x0 - x, x - x1, y0 - y, y - y1)
        self.shape(d, rgb, alpha)

    def line(self, ax, ay, bx, by, width, rgb):
        def d(x, y):
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
            return math.hypot(x - ax - t * vx, y - ay - t * vy) - width / 2
        self.shape(d, rgb)

    def mirrored(self):
        m = Picture(self.w, self.h)
        for y in range(self.h):
            for x in range(self.w):
                m.px[y * self.w + x] = self.px[y * self.w + (self.w - 1 - x)]
        return m

    def save(self, name):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                p = self.px[y * self.w + x]
                raw += bytes(int(round(max(0.0, min(1.0, c)) * 255)) for c in p)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        png += chunk(b"IEND", b"")
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(png)


def rgb(hex_colour):
    return tuple(int(hex_colour[i:i + 2], 16) / 255 for i in (1, 3, 5))


def sheep():
    # Drawn facing left, saved facing right: billboards show the picture as it is while their owner
    # heads right and mirror it while it heads left.
    p = Picture(96, 72)
    for x in (30, 42, 58, 70):
        p.rect(x - 3, 50, x + 3, 70, rgb("#3b3b3b"))
    wool = rgb("#f7f4ea")
    for cx, cy, r in ((40, 34, 17), (56, 30, 18), (70, 36, 15), (48, 44, 15), (64, 46, 14), (32, 42, 12)):
        p.ellipse(cx, cy, r, r, rgb("#d9d4c4"))
        p.ellipse(cx - 1, cy - 1, r - 2, r - 2, wool)
    p.ellipse(19, 34, 11, 13, rgb("#444444"))
    p.ellipse(10, 30, 5, 3, rgb("#444444"))
    p.ellipse(15, 31, 2.2, 2.2, rgb("#ffffff"))
    p.ellipse(14.5, 31, 1.1, 1.1, rgb("#000000"))
    p.mirrored().save("sheep")


def shepherd():
    # Drawn facing left with the crook in front, saved facing right like the sheep.
    p = Picture(72, 112)
    p.line(14, 26, 14, 108, 4, rgb("#8a5a2b"))
    p.shape(lambda x, y: abs(math.hypot(x - 20, y - 26) - 6) - 2 if y < 27 else 99, rgb("#8a5a2b"))
    p.rect(26, 92, 33, 110, rgb("#4a3323"))
    p.rect(39, 92, 46, 110, rgb("#4a3323"))
    p.shape(lambda x, y: max(abs(x - 36) - (10 + (y - 48) * 0.25), 48 - y, y - 96), rgb("#2f6fb3"))
    p.rect(24, 62, 48, 66, rgb("#7a4b22"))
    p.ellipse(36, 38, 11, 12, rgb("#f1c49b"))
    p.ellipse(30, 37, 1.5, 1.5, rgb("#222222"))
    p.ellipse(36, 27, 18, 4, rgb("#9b6a34"))
    p.ellipse(36, 22, 10, 7, rgb("#9b6a34"))
    p.line(16, 70, 28, 66, 5, rgb("#f1c49b"))
    p.mirrored().save("shepherd")


def tree():
    p = Picture(96, 128)
    p.rect(41, 70, 55, 126, rgb("#7a4b22"))
    for cx, cy, r, c in ((48, 44, 36, "#2f7d32"), (32, 56, 22, "#2f7d32"), (66, 54, 24, "#2f7d32"),
                         (44, 36, 24, "#43a047"), (60, 40, 16, "#4caf50")):
        p.ellipse(cx, cy, r, r, rgb(c))
    p.save("tree")


def fence():
    p = Picture(128, 64)
    wood, dark = rgb("#c89a5b"), rgb("#8a6030")
    p.rect(2, 20, 126, 28, dark)
    p.rect(2, 38, 126, 46, dark)
    for x in (10, 46, 82, 118):
        p.rect(x - 5, 6, x + 5, 62, wood)
        p.rect(x - 5, 6, x + 5, 9, dark)
    p.save("fence")


def shadow():
    p = Picture(64, 64)
    for y in range(64):
        for x in range(64):
            r = math.hypot(x + 0.5 - 32, y + 0.5 - 32) / 30
            p.blend(x, y, (0, 0, 0), max(0.0, 1 - r) ** 0.8 * 0.55)
    p.save("shadow")


def grass():
    rnd = random.Random(7)
    p = Picture(64, 64)
    p.rect(0, 0, 64, 64, rgb("#7cbf4f"))
    for _ in range(70):
        x, y = rnd.uniform(0, 64), rnd.uniform(0, 64)
        shade = rnd.choice(("#6aaa40", "#8fd060", "#74b648"))
        p.line(x, y, x + rnd.uniform(-1.5, 1.5), y - rnd.uniform(3, 6), 1.4, rgb(shade))
    p.save("grass")


def water():
    p = Picture(64, 64)
    p.rect(0, 0, 64, 64, rgb("#3d8fd1"))
    for row in range(4):
        y0 = row * 16 + 6
        p.shape(lambda x, y, y0=y0: abs(y - (y0 + 2.5 * math.sin(x / 64 * 2 * math.pi * 2 + row))) - 1.2,
                rgb("#9fd3f5"), 0.8)
    p.save("water")


def badge():
    p = Picture(64, 64)
    for i in range(12):
        a = i / 12 * 2 * math.pi
        p.line(32, 32, 32 + 30 * math.cos(a), 32 + 30 * math.sin(a), 5, rgb("#ffb300"))
    p.ellipse(32, 32, 20, 20, rgb("#ffd54f"))
    p.save("badge")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for draw in (sheep, shepherd, tree, fence, shadow, grass, water, badge):
        draw()
