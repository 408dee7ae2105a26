#!/usr/bin/env python3
"""Draws the desktop program's images and writes them, as PNG data, into
gui/IconData.cpp. Each image is a few flat shapes in a 0..1 square, sampled
4 x 4 per pixel for smooth edges. Run it again after changing a drawing:
    python3 scripts/draw-icons.py
"""
import math
import os
import struct
import zlib

SAMPLES = 4

# Palette
BLUE = (47, 109, 181)
DARK_BLUE = (30, 62, 110)
LIGHT_BLUE = (120, 170, 225)
GREEN = (52, 150, 72)
ORANGE = (230, 140, 30)
YELLOW = (245, 196, 70)
RED = (200, 70, 58)
GREY = (110, 118, 128)
PAPER = (255, 255, 255)
LINE = (150, 158, 168)
WHITE = (255, 255, 255)


def rrect(x0, y0, x1, y1, r, colour):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return (x0, y0, x1, y1), inside, colour


def circle(cx, cy, r, colour):
    return (cx - r, cy - r, cx + r, cy + r), lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour


def polygon(points, colour):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]

    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return (min(xs), min(ys), max(xs), max(ys)), inside, colour


def line(p0, p1, width, colour):
    (x0, y0), (x1, y1) = p0, p1
    length = math.hypot(x1 - x0, y1 - y0)
    h = width / 2

    def inside(x, y):
        t = ((x - x0) * (x1 - x0) + (y - y0) * (y1 - y0)) / (length * length)
        t = min(max(t, 0.0), 1.0)
        px, py = x0 + t * (x1 - x0), y0 + t * (y1 - y0)
        return (x - px) ** 2 + (y - py) ** 2 <= h * h
    return (min(x0, x1) - h, min(y0, y1) - h, max(x0, x1) + h, max(y0, y1) + h), inside, colour


def arc(cx, cy, r0, r1, a0, a1, colour):
    """A ring segment from angle a0 to a1 (degrees, counter-clockwise, 0 east)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if d < r0 or d > r1:
            return False
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return (a - a0) % 360 <= (a1 - a0) % 360
    return (cx - r1, cy - r1, cx + r1, cy + r1), inside, colour


def page(x0, y0, x1, y1, fold=0.18):
    """A sheet of paper with a folded corner, outlined."""
    f = fold * (x1 - x0)
    outline = polygon([(x0, y0), (x1 - f, y0), (x1, y0 + f), (x1, y1), (x0, y1)], LINE)
    d = 0.035
    fill = polygon([(x0 + d, y0 + d), (x1 - f - d * 0.4, y0 + d), (x1 - d, y0 + f + d * 0.4), (x1 - d, y1 - d),
                    (x0 + d, y1 - d)], PAPER)
    corner = polygon([(x1 - f, y0), (x1 - f, y0 + f), (x1, y0 + f)], LINE)
    return [outline, fill, corner]


def text_lines(x0, x1, y0, count, step, colour=LINE, width=0.04):
    return [line((x0, y0 + k * step), (x1 - (0.12 if k % 3 == 2 else 0), y0 + k * step), width, colour)
            for k in range(count)]


def render(shapes, size):
    n = size * SAMPLES
    rgba = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]
    top = [None] * (n * n)
    for bbox, inside, colour in shapes:
        bx0 = max(0, int(bbox[0] * n) - 1)
        by0 = max(0, int(bbox[1] * n) - 1)
        bx1 = min(n, int(bbox[2] * n) + 2)
        by1 = min(n, int(bbox[3] * n) + 2)
        for sy in range(by0, by1):
            y = (sy + 0.5) / n
            for sx in range(bx0, bx1):
                if inside((sx + 0.5) / n, y):
                    top[sy * n + sx] = colour
    weight = 1.0 / (SAMPLES * SAMPLES)
    for sy in range(n):
        row = (sy // SAMPLES) * size
        for sx in range(n):
            colour = top[sy * n + sx]
            if colour is None:
                continue
            pixel = rgba[row + sx // SAMPLES]
            pixel[0] += colour[0] * weight
            pixel[1] += colour[1] * weight
            pixel[2] += colour[2] * weight
            pixel[3] += weight
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        for x in range(size):
            r, g, b, a = rgba[y * size + x]
            if a > 0:
                r, g, b = r / a, g / a, b / a
            raw += bytes((round(r), round(g), round(b), round(a * 255)))
    return png(size, size, bytes(raw))


def png(width, height, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + \
        chunk(b"IEND", b"")


def application():
    """A schedule on a blue tile: staggered activity bars over a time axis."""
    shapes = [rrect(0.04, 0.04, 0.96, 0.96, 0.16, DARK_BLUE), rrect(0.08, 0.08, 0.92, 0.92, 0.13, BLUE)]
    shapes.append(line((0.2, 0.8), (0.82, 0.8), 0.035, WHITE))
    shapes.append(line((0.2, 0.2), (0.2, 0.8), 0.035, WHITE))
    shapes.append(rrect(0.26, 0.24, 0.56, 0.36, 0.03, YELLOW))
    shapes.append(rrect(0.40, 0.42, 0.76, 0.54, 0.03, WHITE))
    shapes.append(rrect(0.56, 0.60, 0.84, 0.72, 0.03, (140, 210, 140)))
    return shapes


def new_document():
    shapes = page(0.16, 0.06, 0.78, 0.94)
    shapes += text_lines(0.26, 0.66, 0.34, 4, 0.1)
    shapes += [circle(0.72, 0.74, 0.2, WHITE), circle(0.72, 0.74, 0.17, GREEN),
               line((0.62, 0.74), (0.82, 0.74), 0.06, WHITE), line((0.72, 0.64), (0.72, 0.84), 0.06, WHITE)]
    return shapes


def open_document():
    back = polygon([(0.06, 0.2), (0.36, 0.2), (0.44, 0.28), (0.86, 0.28), (0.86, 0.84), (0.06, 0.84)],
                   (200, 140, 30))
    sheet = page(0.2, 0.12, 0.74, 0.7)
    front = polygon([(0.06, 0.84), (0.18, 0.44), (0.98, 0.44), (0.86, 0.84)], YELLOW)
    return [back] + sheet + [front]


def generate():
    shapes = page(0.08, 0.2, 0.58, 0.94) + page(0.22, 0.12, 0.72, 0.86) + page(0.36, 0.04, 0.86, 0.78)
    shapes += text_lines(0.44, 0.76, 0.3, 4, 0.1)
    star = []
    for k in range(10):
        r = 0.2 if k % 2 == 0 else 0.085
        a = math.radians(90 + 36 * k)
        star.append((0.3 + r * math.cos(a), 0.72 - r * math.sin(a)))
    shapes.append(polygon(star, ORANGE))
    return shapes


def subset():
    """Rows of a table, some picked out, and a funnel."""
    shapes = [rrect(0.06, 0.06, 0.7, 0.9, 0.04, LINE), rrect(0.09, 0.09, 0.67, 0.87, 0.03, PAPER)]
    for k in range(7):
        y = 0.16 + k * 0.1
        shapes.append(line((0.16, y), (0.6, y), 0.05, BLUE if k in (1, 2, 5) else (200, 205, 212)))
    shapes.append(polygon([(0.42, 0.4), (0.96, 0.4), (0.76, 0.66), (0.76, 0.92), (0.62, 0.84), (0.62, 0.66)],
                          WHITE))
    shapes.append(polygon([(0.47, 0.43), (0.91, 0.43), (0.73, 0.66), (0.73, 0.87), (0.65, 0.82), (0.65, 0.66)],
                          ORANGE))
    return shapes


def reset():
    """A circular arrow."""
    shapes = [arc(0.5, 0.52, 0.26, 0.4, 110, 20, GREEN)]
    a = math.radians(110)
    cx, cy = 0.5 + 0.33 * math.cos(a), 0.52 - 0.33 * math.sin(a)
    shapes.append(polygon([(cx - 0.16, cy - 0.1), (cx + 0.12, cy - 0.2), (cx + 0.06, cy + 0.14)], GREEN))
    return shapes


def check():
    shapes = [circle(0.5, 0.5, 0.44, (36, 110, 52)), circle(0.5, 0.5, 0.4, GREEN)]
    shapes += [line((0.28, 0.52), (0.43, 0.68), 0.1, WHITE), line((0.43, 0.68), (0.73, 0.34), 0.1, WHITE)]
    return shapes


def dataset():
    """A sheet of the set file: header row and grid."""
    shapes = [rrect(0.08, 0.12, 0.92, 0.88, 0.05, GREY), rrect(0.11, 0.15, 0.89, 0.85, 0.03, PAPER),
              rrect(0.11, 0.15, 0.89, 0.3, 0.03, BLUE), polygon([(0.11, 0.24), (0.89, 0.24), (0.89, 0.3),
                                                                (0.11, 0.3)], BLUE)]
    for k in range(1, 5):
        shapes.append(line((0.11, 0.3 + k * 0.11), (0.89, 0.3 + k * 0.11), 0.015, LINE))
    for x in (0.34, 0.56):
        shapes.append(line((x, 0.3), (x, 0.85), 0.015, LINE))
    shapes.append(rrect(0.57, 0.42, 0.88, 0.51, 0.0, (250, 225, 160)))
    return shapes


def results():
    """Bars of a chart rising over an axis."""
    shapes = [line((0.12, 0.86), (0.9, 0.86), 0.04, GREY), line((0.12, 0.12), (0.12, 0.86), 0.04, GREY)]
    for k, (h, colour) in enumerate([(0.3, LIGHT_BLUE), (0.48, BLUE), (0.4, LIGHT_BLUE), (0.66, ORANGE)]):
        x = 0.2 + k * 0.17
        shapes.append(rrect(x, 0.84 - h, x + 0.12, 0.84, 0.02, colour))
    return shapes


ICONS = [
    ("aaaaaaaa", application, 256),
    ("newDocIcon", new_document, 64),
    ("openDocIcon", open_document, 64),
    ("generateIcon", generate, 64),
    ("subsetIcon", subset, 64),
    ("resetIcon", reset, 64),
    ("checkIcon", check, 64),
    ("datasetIcon", dataset, 100),
    ("resultsIcon", results, 100),
]


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    out = ["// The program's images as PNG data, drawn by scripts/draw-icons.py: do not edit.",
           '#include "gui/IconData.h"', "", "namespace {", ""]
    for name, draw, size in ICONS:
        data = render(draw(), size)
        out.append("const unsigned char k_%s[] = {" % name)
        for start in range(0, len(data), 20):
            out.append("    " + ", ".join("0x%02x" % b for b in data[start:start + 20]) + ",")
        out.append("};")
        out.append("")
    out.append("}  // namespace")
    out.append("")
    out.append("const IconData kIcons[%d] = {" % len(ICONS))
    for name, _, _ in ICONS:
        out.append('    {"%s", k_%s, sizeof k_%s},' % (name, name, name))
    out.append("};")
    with open(os.path.join(root, "gui", "IconData.cpp"), "w") as f:
        f.write("\n".join(out) + "\n")
    # Previews beside the build, to look at the drawings.
    preview = os.path.join(root, "build", "icons")
    os.makedirs(preview, exist_ok=True)
    for name, draw, size in ICONS:
        with open(os.path.join(preview, name + ".png"), "wb") as f:
            f.write(render(draw(), max(size, 100)))


if __name__ == "__main__":
    main()
