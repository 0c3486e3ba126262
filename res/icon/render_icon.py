#!/usr/bin/env python3
"""Render the Ombrilune application icon.

Draws a small calendar page (light sheet, red header band, two binding
rings, a grid of day cells with one highlighted) at 16, 24, 32 and 48 px
and writes them into one .ico file as PNG-compressed 32-bit RGBA images
(Windows reads them so since Vista; a quarter of the size of bitmaps).
With --dib it writes the same pixels as uncompressed 32-bit BGRA bitmaps
instead: the tests compare what Windows makes of both.

Usage:
    python3 render_icon.py [OUTPUT.ico] [--dib] [--preview SHEET.png]

Standard library only, so the artwork can be rebuilt on any machine.
"""

import os
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48)

# Colours (R, G, B, A).
OUTLINE = (88, 92, 100, 255)
PAGE = (255, 255, 255, 255)
HEADER = (200, 36, 44, 255)
HEADER_EDGE = (140, 20, 28, 255)
RING = (60, 64, 74, 255)
RING_SHINE = (150, 156, 166, 255)
CELL = (150, 158, 170, 255)
TODAY = (200, 36, 44, 255)

# One hand-tuned layout per size. Rectangles are (x0, y0, x1, y1) in pixel
# edge coordinates, end exclusive, so integer edges land exactly on pixel
# boundaries and stay crisp; only rounded corners get partial coverage.
LAYOUTS = {
    16: dict(
        page=(1, 2, 16, 16), radius=1.4, border=1, header_bottom=5,
        rings=((4, 0, 6, 4), (11, 0, 13, 4)), ring_radius=0.0, shine=False,
        grid=(3, 6), cell=(2, 2), gap=(1, 1),
    ),
    24: dict(
        page=(2, 3, 23, 23), radius=2.0, border=1, header_bottom=8,
        rings=((6, 1, 8, 6), (17, 1, 19, 6)), ring_radius=1.0, shine=False,
        grid=(5, 10), cell=(3, 3), gap=(1, 1),
    ),
    32: dict(
        page=(2, 3, 30, 31), radius=2.5, border=1, header_bottom=10,
        rings=((8, 0, 11, 7), (21, 0, 24, 7)), ring_radius=1.5, shine=True,
        grid=(5, 12), cell=(4, 4), gap=(2, 2),
    ),
    48: dict(
        page=(3, 5, 45, 47), radius=4.0, border=2, header_bottom=15,
        rings=((12, 0, 16, 12), (32, 0, 36, 12)), ring_radius=2.0, shine=True,
        grid=(7, 18), cell=(7, 7), gap=(2, 2),
    ),
}

# Same 4 x 3 week grid at every size so the icon reads alike everywhere;
# the highlighted cell marks "today".
COLS, ROWS = 4, 3
TODAY_CELL = (2, 1)

SUB = 4  # subsamples per axis for corner coverage


class Canvas:
    def __init__(self, size):
        self.size = size
        # Straight (non-premultiplied) RGBA, which is what the .ico stores.
        self.px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def blend(self, x, y, color, coverage):
        if coverage <= 0.0:
            return
        r, g, b, a = color
        sa = a / 255.0 * coverage
        dr, dg, db, da = self.px[y][x]
        da_f = da / 255.0
        out_a = sa + da_f * (1.0 - sa)
        if out_a <= 0.0:
            return

        def mix(s, d):
            return (s * sa + d * da_f * (1.0 - sa)) / out_a

        self.px[y][x] = (
            int(round(mix(r, dr))),
            int(round(mix(g, dg))),
            int(round(mix(b, db))),
            int(round(out_a * 255.0)),
        )

    def round_rect(self, rect, radius, color, clip=None):
        """Fill a rounded rectangle, optionally clipped to another rect."""
        x0, y0, x1, y1 = rect
        cx0, cy0, cx1, cy1 = clip if clip else rect
        r = max(0.0, min(radius, (x1 - x0) / 2.0, (y1 - y0) / 2.0))

        def inside(px, py):
            if not (x0 <= px < x1 and y0 <= py < y1):
                return False
            if not (cx0 <= px < cx1 and cy0 <= py < cy1):
                return False
            if r == 0.0:
                return True
            qx = min(max(px, x0 + r), x1 - r)
            qy = min(max(py, y0 + r), y1 - r)
            return (px - qx) ** 2 + (py - qy) ** 2 <= r * r

        for y in range(max(0, int(y0)), min(self.size, int(y1 + 0.999))):
            for x in range(max(0, int(x0)), min(self.size, int(x1 + 0.999))):
                hits = 0
                for sy in range(SUB):
                    for sx in range(SUB):
                        if inside(x + (sx + 0.5) / SUB, y + (sy + 0.5) / SUB):
                            hits += 1
                self.blend(x, y, color, hits / (SUB * SUB))


def draw_icon(size):
    L = LAYOUTS[size]
    c = Canvas(size)
    x0, y0, x1, y1 = L["page"]
    r = L["radius"]
    b = L["border"]
    hb = L["header_bottom"]
    inner = (x0 + b, y0 + b, x1 - b, y1 - b)
    inner_r = max(0.0, r - b)

    # Page: dark rim so the sheet stays visible on light taskbars too.
    c.round_rect(L["page"], r, OUTLINE)
    c.round_rect(inner, inner_r, PAGE)
    # Header band: darker rim, brighter fill, clipped to the page shape.
    c.round_rect(L["page"], r, HEADER_EDGE, clip=(x0, y0, x1, hb))
    c.round_rect(inner, inner_r, HEADER, clip=(x0, y0, x1, hb))

    # Binding rings stick out above the sheet.
    for ring in L["rings"]:
        c.round_rect(ring, L["ring_radius"], RING)
        if L["shine"]:
            rx0, ry0, rx1, ry1 = ring
            mid = rx0 + (rx1 - rx0) // 2
            c.round_rect((mid, ry0 + 1, mid + 1, ry1 - 1), 0.0, RING_SHINE)

    # Day cells, one of them marked as today.
    gx, gy = L["grid"]
    cw, ch = L["cell"]
    gapx, gapy = L["gap"]
    cell_r = 0.0 if cw <= 3 else 0.8
    for row in range(ROWS):
        for col in range(COLS):
            cx = gx + col * (cw + gapx)
            cy = gy + row * (ch + gapy)
            color = TODAY if (col, row) == TODAY_CELL else CELL
            c.round_rect((cx, cy, cx + cw, cy + ch), cell_r, color)
    return c


def dib_entry(canvas):
    """32-bit BITMAPINFOHEADER image: XOR pixels (BGRA) then 1-bpp AND mask."""
    s = canvas.size
    xor = bytearray()
    for y in range(s - 1, -1, -1):  # bottom-up
        for r, g, b, a in canvas.px[y]:
            xor += bytes((b, g, r, a))
    mask_stride = ((s + 31) // 32) * 4
    mask = bytearray()
    for y in range(s - 1, -1, -1):
        row = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(canvas.px[y]):
            if a == 0:  # 1 = transparent for consumers ignoring alpha
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    header = struct.pack(
        "<IiiHHIIiiII",
        40, s, 2 * s, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0,
    )
    return header + bytes(xor) + bytes(mask)


def png_entry(canvas):
    """32-bit RGBA PNG of the straight (non-premultiplied) pixels."""
    raw = bytearray()
    for row in canvas.px:
        raw.append(0)  # no filter
        for px in row:
            raw += bytes(px)
    s = canvas.size
    return png_bytes(s, s, 6, bytes(raw))


def build_ico(canvases, entry=png_entry):
    images = [entry(c) for c in canvases]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for c, data in zip(canvases, images):
        dim = c.size if c.size < 256 else 0
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for data in images:
        out += data
    return bytes(out)


def png_bytes(width, height, colour_type, raw):
    """A minimal 8-bit PNG; raw holds the rows, each after its filter byte."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(
            ">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    return png


def write_png(path, width, height, rows):
    """Minimal RGB PNG writer; rows are lists of (r, g, b)."""
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for r, g, b in row:
            raw += bytes((r, g, b))
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, 2, bytes(raw)))


def write_preview(path, canvases, scale=8, pad=8):
    """All sizes enlarged, over a light checkerboard and over a dark band."""
    big = max(c.size for c in canvases) * scale
    width = pad + sum(c.size * scale + pad for c in canvases)
    height = pad + 2 * (big + pad)
    backgrounds = [
        lambda x, y: (230, 230, 230) if ((x // 8 + y // 8) % 2) else (255, 255, 255),
        lambda x, y: (32, 32, 36),
    ]
    rows = [[(128, 128, 128)] * width for _ in range(height)]
    for band, bg in enumerate(backgrounds):
        top = pad + band * (big + pad)
        left = pad
        for c in canvases:
            side = c.size * scale
            for y in range(big):
                for x in range(side):
                    br, bgc, bb = bg(x, y)
                    if y < side:
                        r, g, b, a = c.px[y // scale][x // scale]
                    else:
                        r = g = b = a = 0
                    f = a / 255.0
                    rows[top + y][left + x] = (
                        int(round(r * f + br * (1 - f))),
                        int(round(g * f + bgc * (1 - f))),
                        int(round(b * f + bb * (1 - f))),
                    )
            left += side + pad
    write_png(path, width, height, rows)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(os.path.dirname(here), "Ombrilune.ico")
    preview = None
    entry = png_entry
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--dib":
            entry = dib_entry
        elif a == "--preview":
            if not args:
                sys.exit("--preview needs a path")
            preview = args.pop(0)
        elif a in ("-h", "--help"):
            print(__doc__)
            return
        else:
            out = a
    canvases = [draw_icon(s) for s in SIZES]
    with open(out, "wb") as f:
        f.write(build_ico(canvases, entry))
    if preview:
        write_preview(preview, canvases)


if __name__ == "__main__":
    main(sys.argv[1:])
