#!/usr/bin/env python3
"""Draws the content's button icons as PNG files under this folder.

Every icon is a white glyph with a dark rim on a clear ground: the widgets
tint icons (white at rest, the highlight colour on hover), which colours the
glyph and leaves the rim dark, so the glyph reads over light and dark
backgrounds alike. "On" icons are their "off" glyph with a filled badge.

Only the standard library is used (zlib for the PNG stream), so the icons can
be drawn again on any machine: python3 platform/engine/Content/make_icons.py
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
BUTTONS = "QuarelGUI/ButtonsForOptionGUI"
RIM = 3.0  # pixels of dark rim around every glyph, at 128 pixels
SAMPLES = 3  # per axis, for smooth edges

# --- shapes as signed distances (negative inside), in 0..1 icon units ---


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def line(ax, ay, bx, by, width):
    return lambda x, y: seg_dist(x, y, ax, ay, bx, by) - width / 2


def polyline(points, width):
    segs = list(zip(points, points[1:]))
    return lambda x, y: min(seg_dist(x, y, a[0], a[1], b[0], b[1]) for a, b in segs) - width / 2


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def arc(cx, cy, r, width, start, end):
    """A ring from angle start to end (degrees, counter-clockwise, y up)."""
    a0, a1 = math.radians(start), math.radians(end)
    ends = [(cx + r * math.cos(a), cy - r * math.sin(a)) for a in (a0, a1)]

    def d(x, y):
        a = math.atan2(cy - y, x - cx) % (2 * math.pi)
        s, e = a0 % (2 * math.pi), (a1 - a0) % (2 * math.pi)
        if (a - s) % (2 * math.pi) <= e:
            return abs(math.hypot(x - cx, y - cy) - r) - width / 2
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - width / 2

    return d


def polygon(points):
    edges = list(zip(points, points[1:] + points[:1]))

    def d(x, y):
        inside = False
        for (ax, ay), (bx, by) in edges:
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        dist = min(seg_dist(x, y, ax, ay, bx, by) for (ax, ay), (bx, by) in edges)
        return -dist if inside else dist

    return d


def rect(x0, y0, x1, y1):
    return polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])


def box_outline(x0, y0, x1, y1, width):
    return polyline([(x0, y0), (x1, y0), (x1, y1), (x0, y1), (x0, y0)], width)


def minus(shape, hole):
    return lambda x, y: max(shape(x, y), -hole(x, y))


def arrow_head(tipx, tipy, dirx, diry, size):
    n = math.hypot(dirx, diry)
    ux, uy = dirx / n, diry / n
    bx, by = tipx - ux * size, tipy - uy * size
    return polygon([(tipx, tipy), (bx - uy * size * 0.6, by + ux * size * 0.6), (bx + uy * size * 0.6, by - ux * size * 0.6)])


def arrow(ax, ay, bx, by, width, head):
    dx, dy = bx - ax, by - ay
    n = math.hypot(dx, dy)
    sx, sy = bx - dx / n * head * 0.8, by - dy / n * head * 0.8
    return [line(ax, ay, sx, sy, width), arrow_head(bx, by, dx, dy, head)]


# --- glyphs: lists of shapes, drawn white over their dark rim ---

W = 0.09  # stroke width


def cube(cx, cy, s, width=W):
    """An outlined cube seen from above and the front-right."""
    h = s * 0.5
    top = [(cx, cy - s), (cx + s, cy - h), (cx, cy), (cx - s, cy - h)]
    return [
        polyline(top + [top[0]], width),
        polyline([(cx - s, cy - h), (cx - s, cy + h), (cx, cy + s), (cx + s, cy + h), (cx + s, cy - h)], width),
        line(cx, cy, cx, cy + s, width),
    ]


def fly():
    # A paper plane heading up and right.
    return [polygon([(0.14, 0.52), (0.86, 0.18), (0.56, 0.86), (0.47, 0.58)]), line(0.47, 0.58, 0.86, 0.18, 0.05)]


def walk():
    # A walking figure.
    return [
        disc(0.55, 0.17, 0.09),
        line(0.52, 0.32, 0.45, 0.58, W),
        polyline([(0.45, 0.58), (0.58, 0.72), (0.58, 0.88)], W),
        polyline([(0.45, 0.58), (0.36, 0.74), (0.26, 0.86)], W),
        polyline([(0.30, 0.50), (0.38, 0.36), (0.52, 0.32), (0.62, 0.46), (0.74, 0.50)], W),
    ]


def gear():
    teeth = []
    for i in range(8):
        a = i * math.pi / 4
        c, s = math.cos(a), math.sin(a)
        teeth.append(polygon([(0.5 + c * r - s * w, 0.5 - s * r - c * w) for r, w in ((0.24, -0.07), (0.40, -0.06), (0.40, 0.06), (0.24, 0.07))]))
    body = disc(0.5, 0.5, 0.28)
    solid = lambda x, y: min([body(x, y)] + [t(x, y) for t in teeth])
    return [minus(solid, disc(0.5, 0.5, 0.11))]


def question():
    return [arc(0.5, 0.36, 0.17, 0.11, -60, 200), polyline([(0.58, 0.50), (0.5, 0.58), (0.5, 0.68)], 0.11), disc(0.5, 0.84, 0.07)]


def listing():
    shapes = []
    for y in (0.27, 0.5, 0.73):
        shapes += [disc(0.2, y, 0.07), line(0.36, y, 0.84, y, W)]
    return shapes


def pointer():
    # An arrow cursor with a finger press ring: "use a part".
    return [polygon([(0.28, 0.14), (0.28, 0.80), (0.43, 0.65), (0.55, 0.90), (0.66, 0.85), (0.54, 0.60), (0.75, 0.60)])]


def pin():
    # A map pin: where the next step lands.
    drop = lambda x, y: min(disc(0.5, 0.38, 0.24)(x, y), polygon([(0.30, 0.50), (0.70, 0.50), (0.5, 0.90)])(x, y))
    return [minus(drop, disc(0.5, 0.38, 0.09))]


def scene():
    return cube(0.5, 0.5, 0.34)


def one_to_one():
    return [
        polyline([(0.16, 0.30), (0.28, 0.20), (0.28, 0.80)], W),
        line(0.18, 0.80, 0.38, 0.80, W),
        disc(0.5, 0.40, 0.055),
        disc(0.5, 0.64, 0.055),
        polyline([(0.64, 0.30), (0.76, 0.20), (0.76, 0.80)], W),
        line(0.66, 0.80, 0.86, 0.80, W),
    ]


def view_3d():
    return cube(0.5, 0.52, 0.30) + [ring(0.5, 0.52, 0.44, 0.05)]


def brackets():
    shapes = []
    for sx, sy in ((0.14, 0.14), (0.86, 0.14), (0.86, 0.86), (0.14, 0.86)):
        dx = 0.2 if sx < 0.5 else -0.2
        dy = 0.2 if sy < 0.5 else -0.2
        shapes.append(polyline([(sx + dx, sy), (sx, sy), (sx, sy + dy)], W))
    return shapes


def ar_view():
    return brackets() + cube(0.5, 0.52, 0.2, 0.07)


def camera():
    body = rect(0.12, 0.32, 0.88, 0.80)
    bump = rect(0.34, 0.22, 0.58, 0.34)
    solid = lambda x, y: min(body(x, y), bump(x, y))
    return [minus(solid, disc(0.5, 0.56, 0.17)), disc(0.5, 0.56, 0.09)]


def fit_to_marker():
    return brackets() + [line(0.5, 0.34, 0.5, 0.66, W), line(0.34, 0.5, 0.66, 0.5, W)]


def move():
    shapes = [line(0.5, 0.22, 0.5, 0.78, W), line(0.22, 0.5, 0.78, 0.5, W)]
    for tx, ty, dx, dy in ((0.5, 0.08, 0, -1), (0.5, 0.92, 0, 1), (0.08, 0.5, -1, 0), (0.92, 0.5, 1, 0)):
        shapes.append(arrow_head(tx, ty, dx, dy, 0.16))
    return shapes


def rotate():
    # Round from the upper left, the head at the end heading into the gap.
    end = math.radians(40)
    ex, ey = 0.5 + 0.3 * math.cos(end), 0.5 - 0.3 * math.sin(end)
    tx, ty = -math.sin(end), -math.cos(end)
    return [arc(0.5, 0.5, 0.30, W, 110, 400), arrow_head(ex + tx * 0.12, ey + ty * 0.12, tx, ty, 0.2)]


def scale():
    return [box_outline(0.14, 0.46, 0.54, 0.86, W)] + arrow(0.40, 0.60, 0.86, 0.14, W, 0.2)


def plus():
    # The showroom's "add" tile, twice as wide as high (x runs to 2): a plus
    # in a ring, above the room the tile's caption takes.
    return [
        ring(1.0, 0.42, 0.26, 0.05),
        line(1.0, 0.28, 1.0, 0.56, 0.08),
        line(0.86, 0.42, 1.14, 0.42, 0.08),
    ]


def frame():
    return [box_outline(0.04, 0.04, 0.96, 0.96, 0.035)]


def logo():
    # The circle menu's centre: a Q, a ring with its tail.
    return [ring(0.5, 0.46, 0.3, 0.11), line(0.58, 0.62, 0.8, 0.86, 0.12)]


def badge(shapes):
    # "On": a filled badge in the lower right corner.
    return shapes + [disc(0.84, 0.84, 0.12)]


ICONS = {
    "FlyButtonOFF": fly(),
    "FlyButtonON": badge(fly()),
    "WalkButtonOFF": walk(),
    "WalkButtonON": badge(walk()),
    "MechanicalButtonOFF": gear(),
    "MechanicalButtonON": badge(gear()),
    "HelpButtonOFF": question(),
    "ListButtonOFF": listing(),
    "ListButtonON": badge(listing()),
    "plus_iconNormal": plus(),
    "QuickAccessMenu/T_ActionButton": pointer(),
    "QuickAccessMenu/T_ActionButton_Active": badge(pointer()),
    "QuickAccessMenu/T_NavigationButton": pin(),
    "QuickAccessMenu/T_NavigationButtonActive": badge(pin()),
    "QuickAccessMenu/T_SceneButton": scene(),
    "ARButtons/1to1": one_to_one(),
    "ARButtons/3DView": view_3d(),
    "ARButtons/ARView": ar_view(),
    "ARButtons/Capture_camera": camera(),
    "ARButtons/FitToMarker": fit_to_marker(),
    "ARButtons/Move_off": move(),
    "ARButtons/Move_on": badge(move()),
    "ARButtons/Rotate_off": rotate(),
    "ARButtons/Rotate_on": badge(rotate()),
    "ARButtons/Scale_off": scale(),
    "ARButtons/Scale_on": badge(scale()),
}
SIZES = {"Frame": (256, 256), "plus_iconNormal": (256, 128)}
ICONS["Frame"] = frame()
ICONS["CircleLogo"] = logo()
ICON_SIZE = 128


def draw(shapes, width, height):
    """Shapes in units of the height (x runs to width / height)."""
    rim = RIM / 128.0
    pixels = bytearray()
    offsets = [(i + 0.5) / SAMPLES for i in range(SAMPLES)]
    for py in range(height):
        pixels.append(0)  # PNG filter: none
        for px in range(width):
            white = dark = 0
            for oy in offsets:
                for ox in offsets:
                    x, y = (px + ox) / height, (py + oy) / height
                    d = min(s(x, y) for s in shapes)
                    if d <= 0:
                        white += 1
                    elif d <= rim:
                        dark += 1
            n = SAMPLES * SAMPLES
            cover = white + dark
            if cover == 0:
                pixels += b"\0\0\0\0"
                continue
            # Straight alpha: the colour is the covered samples' mix.
            grey = round(255 * white / cover)
            pixels += bytes((grey, grey, grey, round(255 * (white + dark * 0.8) / n)))
    return bytes(pixels)


def png(rgba_rows, width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rgba_rows, 9)) + chunk(b"IEND", b"")


def main():
    for name, shapes in ICONS.items():
        width, height = SIZES.get(name, (ICON_SIZE, ICON_SIZE))
        path = os.path.join(HERE, BUTTONS, name + ".png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(png(draw(shapes, width, height), width, height))
        print(path[len(HERE) + 1 :], file=sys.stderr)


if __name__ == "__main__":
    main()
