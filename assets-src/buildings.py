"""The map's buildings, walls and fences. Every model stands on its origin (the
ground at its centre), faces -Y (the game's +Z) with its door, and is closed, so a
box collider of its footprint (listed in FOOTPRINTS, the scene placement script
reads them) matches what the player sees."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
from common import rot, at  # noqa: E402

# name: (width x, depth y, height z) of the solid part, metres
FOOTPRINTS = {
    "house_small": (8.0, 6.0, 5.6),
    "house_large": (10.0, 8.0, 8.6),
    "house_flat": (9.0, 7.0, 6.6),
    "warehouse": (20.0, 14.0, 8.4),
    "tower": (5.0, 5.0, 16.0),
    "fence": (4.0, 0.2, 1.2),
    "wall": (4.0, 0.4, 2.2),
}


def window(mb, x, y, z, w=1.2, h=1.2, face="front", frame="window_frame", shutters=None):
    """A window on a wall face: frame, glass, sill, a cross bar, shutters."""
    if face == "front":
        m = at(x, y, z)
    elif face == "back":
        m = at(x, y, z) @ rot(0, 0, 180)
    elif face == "left":
        m = at(x, y, z) @ rot(0, 0, -90)
    else:
        m = at(x, y, z) @ rot(0, 0, 90)
    mb.box((0, -0.04, 0), (w + 0.16, 0.1, h + 0.16), frame, m=m)
    mb.box((0, -0.1, 0), (w, 0.04, h), "window", m=m)
    mb.box((0, -0.13, 0), (0.07, 0.04, h), frame, m=m)
    mb.box((0, -0.13, 0), (w, 0.04, 0.07), frame, m=m)
    mb.box((0, -0.14, -h / 2 - 0.1), (w + 0.3, 0.2, 0.08), frame, m=m)
    if shutters:
        for sx in (-1, 1):
            mb.box((sx * (w / 2 + 0.3), -0.08, 0), (0.42, 0.06, h + 0.1), shutters, m=m)


def door(mb, x, y, w=1.1, h=2.1, colour="door", step=True):
    mb.box((x, y - 0.04, h / 2 + 0.1), (w + 0.2, 0.1, h + 0.12), "window_frame")
    mb.box((x, y - 0.1, h / 2 + 0.1), (w, 0.06, h), colour)
    mb.box((x + w * 0.35, y - 0.16, h / 2 + 0.05), (0.08, 0.06, 0.08), "gold")
    if step:
        mb.box((x, y - 0.45, 0.08), (w + 0.6, 0.7, 0.16), "concrete")


def walls(mb, w, d, h, colour, base="concrete"):
    mb.box((0, 0, h / 2), (w, d, h), colour)
    mb.box((0, 0, 0.2), (w + 0.12, d + 0.12, 0.4), base)


def house_small(mb):
    w, d, h = 8.0, 6.0, 3.2
    walls(mb, w, d, h, "wall_cream")
    mb.prism((0, 0, h + 1.2), (w + 0.8, d + 1.0, 2.4), "roof_red", gable="wall_cream")
    mb.box((0, 0, h + 0.02), (w + 0.8, d + 1.0, 0.1), "wood_dark")
    mb.box((2.2, 1.2, h + 2.0), (0.7, 0.7, 1.6), "wall_brick", top="roof_dark")  # chimney
    door(mb, -1.6, -d / 2)
    window(mb, 1.8, -d / 2, 1.7, shutters="paint_green")
    for x in (-2.0, 2.0):
        window(mb, x, d / 2, 1.7, face="back")
    window(mb, -w / 2, 0, 1.7, face="left")
    window(mb, w / 2, 0, 1.7, face="right")


def house_large(mb):
    w, d, h = 10.0, 8.0, 6.0
    walls(mb, w, d, h, "wall_white")
    mb.box((0, 0, 3.0), (w + 0.1, d + 0.1, 0.22), "wall_grey")  # floor band
    mb.prism((0, 0, h + 1.3), (w + 0.8, d + 1.0, 2.6), "roof_blue", gable="wall_white")
    mb.box((0, 0, h + 0.02), (w + 0.8, d + 1.0, 0.12), "wood_dark")
    door(mb, 0, -d / 2, w=1.4)
    # porch roof on posts
    mb.box((0, -d / 2 - 0.9, 2.75), (3.2, 1.8, 0.15), "roof_blue")
    for x in (-1.45, 1.45):
        mb.cylinder((x, -d / 2 - 1.6, 0.2), (x, -d / 2 - 1.6, 2.7), 0.08, 0.08, "wall_white", segs=6)
    for x in (-3.0, 3.0):
        window(mb, x, -d / 2, 1.6, shutters="roof_blue")
    for x in (-3.2, 0.0, 3.2):
        window(mb, x, -d / 2, 4.6, shutters="roof_blue")
        window(mb, x, d / 2, 1.6, face="back")
        window(mb, x, d / 2, 4.6, face="back")
    for y in (-1.8, 1.8):
        for z in (1.6, 4.6):
            window(mb, -w / 2, y, z, face="left")
            window(mb, w / 2, y, z, face="right")


def house_flat(mb):
    w, d, h = 9.0, 7.0, 6.2
    walls(mb, w, d, h, "wall_brick")
    mb.box((0, 0, h + 0.2), (w + 0.3, d + 0.3, 0.4), "concrete")  # parapet
    mb.box((0, 0, h + 0.35), (w - 0.4, d - 0.4, 0.1), "roof_dark")
    mb.box((2.5, 1.5, h + 0.9), (1.6, 1.2, 1.0), "metal_light")  # roof unit
    mb.box((0, 0, 3.1), (w + 0.1, d + 0.1, 0.18), "concrete")
    door(mb, -2.6, -d / 2, w=1.2)
    # shop front
    mb.box((1.2, -d / 2 - 0.05, 1.45), (4.6, 0.1, 2.3), "window_frame")
    mb.box((1.2, -d / 2 - 0.1, 1.45), (4.3, 0.06, 2.0), "window")
    mb.box((1.2, -d / 2 - 0.6, 2.85), (5.2, 1.2, 0.1), "paint_red", taper=(1.0, 1.0))
    for x in (-2.6, 0.2, 2.9):
        window(mb, x, -d / 2, 4.6, w=1.3)
        window(mb, x, d / 2, 1.6, face="back", w=1.3)
        window(mb, x, d / 2, 4.6, face="back", w=1.3)
    for y in (-1.5, 1.5):
        window(mb, -w / 2, y, 4.6, face="left")
        window(mb, w / 2, y, 4.6, face="right")


def warehouse(mb):
    w, d, h = 20.0, 14.0, 6.0
    mb.box((0, 0, h / 2), (w, d, h), "corrugated")
    mb.box((0, 0, 0.3), (w + 0.1, d + 0.1, 0.6), "concrete")
    # ridges of the corrugated sheet on the long sides
    for i in range(21):
        x = -w / 2 + 0.5 + i * (w - 1) / 20
        for y in (-d / 2, d / 2):
            mb.box((x, y, h / 2 + 0.3), (0.12, 0.08, h - 0.6), "cloth_grey")
    mb.prism((0, 0, h + 1.2), (w + 0.6, d + 0.8, 2.4), "roof_dark", gable="corrugated")
    # big rolling door and a side door
    mb.box((-3, -d / 2 - 0.05, 2.5), (7.0, 0.1, 5.0), "metal")
    for k in range(10):
        mb.box((-3, -d / 2 - 0.11, 0.3 + k * 0.5), (6.8, 0.04, 0.06), "metal_dark")
    mb.box((-3, -d / 2 - 0.2, 5.15), (7.4, 0.3, 0.3), "paint_yellow")
    door(mb, 6.0, -d / 2, w=1.2, colour="metal_dark", step=False)
    for x in (-7.0, 3.0, 7.0):
        window(mb, x, d / 2, 4.6, w=2.2, h=0.8, face="back", frame="metal_dark")
    for x in (3.0,):
        window(mb, x, -d / 2, 4.6, w=2.2, h=0.8, frame="metal_dark")
    for y in (-3.5, 3.5):
        window(mb, -w / 2, y, 4.6, w=2.2, h=0.8, face="left", frame="metal_dark")
        window(mb, w / 2, y, 4.6, w=2.2, h=0.8, face="right", frame="metal_dark")


def tower(mb):
    # four splayed legs, braces, a deck, a hut with a roof, a ladder
    top = 11.0
    for sx in (-1, 1):
        for sy in (-1, 1):
            mb.cylinder((sx * 2.4, sy * 2.4, 0), (sx * 1.6, sy * 1.6, top), 0.16, 0.13, "wood_dark", segs=6)
    for z0, z1 in ((0.5, 4.0), (4.0, 7.5), (7.5, 11.0)):
        f0 = 2.4 - 0.8 * z0 / top
        f1 = 2.4 - 0.8 * z1 / top
        for (ax, ay), (bx, by) in (((-1, -1), (1, -1)), ((1, -1), (1, 1)), ((1, 1), (-1, 1)), ((-1, 1), (-1, -1))):
            mb.cylinder((ax * f0, ay * f0, z0), (bx * f1, by * f1, z1), 0.07, 0.07, "wood", segs=4)
            mb.cylinder((ax * f1, ay * f1, z1), (bx * f1, by * f1, z1), 0.08, 0.08, "wood", segs=4)
    mb.box((0, 0, top + 0.1), (4.4, 4.4, 0.25), "wood")
    mb.box((0, 0, top + 1.5), (3.2, 3.2, 2.6), "wood", )
    for face, (x, y) in (("front", (0, -1.6)), ("back", (0, 1.6)), ("left", (-1.6, 0)), ("right", (1.6, 0))):
        window(mb, x, y, top + 1.8, w=2.0, h=0.9, face=face, frame="wood_dark")
    mb.prism((0, 0, top + 3.3), (4.0, 4.0, 1.2), "roof_red", gable="roof_red", ridge=0.2)
    for sx in (-1, 1):
        for sy in (-1, 1):
            mb.cylinder((sx * 2.1, sy * 2.1, top + 0.2), (sx * 2.1, sy * 2.1, top + 1.2), 0.05, 0.05, "wood_dark", segs=4)
    for y in (-2.1, 2.1):
        mb.box((0, y, top + 1.15), (4.3, 0.08, 0.08), "wood_dark")
    for x in (-2.1, 2.1):
        mb.box((x, 0, top + 1.15), (0.08, 4.3, 0.08), "wood_dark")
    # ladder on the front
    for x in (-0.3, 0.3):
        mb.cylinder((x, -2.6, 0), (x, -2.0, top), 0.04, 0.04, "metal", segs=4)
    for k in range(1, 22):
        z = k * top / 22
        y = -2.6 + 0.6 * z / top
        mb.box((0, y, z), (0.6, 0.05, 0.05), "metal")


def fence(mb):
    for x in (-1.9, 0, 1.9):
        mb.box((x, 0, 0.6), (0.14, 0.14, 1.2), "wood_dark", taper=(0.8, 0.8))
    for z in (0.4, 0.9):
        mb.box((0, 0, z), (4.0, 0.06, 0.14), "wood")
    for k in range(10):
        x = -1.8 + k * 0.4
        mb.box((x, -0.06, 0.6), (0.16, 0.04, 1.0), "wood", taper=(0.4, 1.0))


def wall(mb):
    mb.box((0, 0, 1.05), (4.0, 0.4, 2.1), "wall_brick")
    mb.box((0, 0, 2.15), (4.1, 0.5, 0.1), "concrete")
    mb.box((0, 0, 0.15), (4.05, 0.45, 0.3), "concrete")
    for x in (-1.95, 1.95):
        mb.box((x, 0, 1.1), (0.45, 0.55, 2.2), "concrete")


MODELS = {
    "house_small": house_small,
    "house_large": house_large,
    "house_flat": house_flat,
    "warehouse": warehouse,
    "tower": tower,
    "fence": fence,
    "wall": wall,
}

if __name__ == "__main__":
    for name, fn in MODELS.items():
        common.build_one(name, fn)
