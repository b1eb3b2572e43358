"""Small props: the supply crate, the backpack, and what stands by the road (lamp,
sign, cone, barrier block, billboard, guard rail). Origins on the ground, or for the
backpack at the middle of its back panel, where it meets the wearer."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
from common import at, rot  # noqa: E402


def crate(mb):
    s = 1.0
    mb.box((0, 0, s / 2), (s, s, s), "crate")
    for z in (0.06, s - 0.06):
        mb.box((0, 0, z), (s + 0.04, s + 0.04, 0.1), "crate_band")
    for x in (-1, 1):
        for y in (-1, 1):
            mb.box((x * (s / 2 - 0.04), y * (s / 2 - 0.04), s / 2), (0.1, 0.1, s + 0.02), "crate_band")
    for face in range(4):
        m = rot(0, 0, 90 * face)
        mb.box((0, -s / 2 - 0.02, s / 2), (0.12, 0.04, 0.95), "crate_band", m=m)
        mb.box((0, -s / 2 - 0.03, s / 2), (0.36, 0.03, 0.36), "paint_white", m=m)
        mb.box((0, -s / 2 - 0.045, s / 2), (0.26, 0.02, 0.08), "paint_red", m=m)
        mb.box((0, -s / 2 - 0.045, s / 2), (0.08, 0.02, 0.26), "paint_red", m=m)


def backpack(mb):
    mb.box((0, 0.14, 0.0), (0.34, 0.2, 0.46), "cloth_olive", taper=(0.92, 0.85))
    mb.box((0, 0.26, -0.06), (0.26, 0.07, 0.24), "cloth_olive_dark")
    mb.box((0, 0.14, 0.25), (0.3, 0.18, 0.08), "cloth_olive_dark")
    for x in (-0.19, 0.19):
        mb.box((x, 0.14, -0.02), (0.06, 0.14, 0.3), "cloth_olive_dark")
        mb.box((x * 0.6, 0.02, 0.02), (0.05, 0.04, 0.42), "rubber")
    mb.cylinder((-0.16, 0.1, -0.26), (0.16, 0.1, -0.26), 0.07, 0.07, "cloth_tan", segs=6)


def lamp_post(mb):
    mb.cylinder((0, 0, 0), (0, 0, 0.4), 0.18, 0.14, "metal_dark", segs=8)
    mb.cylinder((0, 0, 0.4), (0, 0, 7.0), 0.09, 0.07, "metal", segs=8)
    mb.cylinder((0, 0, 7.0), (1.6, 0, 7.3), 0.06, 0.05, "metal", segs=6)
    mb.box((1.8, 0, 7.25), (0.7, 0.3, 0.16), "metal_dark")
    mb.box((1.8, 0, 7.15), (0.6, 0.24, 0.05), "light_head")


def road_sign(mb):
    mb.cylinder((0, 0, 0), (0, 0, 2.6), 0.05, 0.05, "metal_light", segs=6)
    mb.box((0, -0.03, 2.5), (1.44, 0.04, 0.84), "metal_light")
    mb.box((0, -0.06, 2.5), (1.4, 0.04, 0.8), "paint_green")
    mb.box((0, -0.09, 2.5), (1.2, 0.02, 0.08), "paint_white")
    mb.box((0.3, -0.09, 2.68), (0.5, 0.02, 0.08), "paint_white")
    mb.box((-0.3, -0.09, 2.32), (0.5, 0.02, 0.08), "paint_white")


def traffic_cone(mb):
    mb.box((0, 0, 0.02), (0.4, 0.4, 0.04), "cloth_orange")
    mb.cylinder((0, 0, 0.04), (0, 0, 0.7), 0.16, 0.03, "cloth_orange", segs=8)
    mb.cylinder((0, 0, 0.3), (0, 0, 0.42), 0.115, 0.095, "paint_white", segs=8)


def barrier_block(mb):
    v = [(-1.0, -0.3, 0), (1.0, -0.3, 0), (1.0, 0.3, 0), (-1.0, 0.3, 0),
         (-1.0, -0.1, 0.25), (1.0, -0.1, 0.25), (1.0, 0.1, 0.25), (-1.0, 0.1, 0.25),
         (-1.0, -0.08, 0.8), (1.0, -0.08, 0.8), (1.0, 0.08, 0.8), (-1.0, 0.08, 0.8)]
    f = [(0, 1, 5, 4), (4, 5, 9, 8), (1, 2, 6, 5), (5, 6, 10, 9), (2, 3, 7, 6), (6, 7, 11, 10),
         (3, 0, 4, 7), (7, 4, 8, 11), (8, 9, 10, 11)]
    mb.add(v, f, "concrete")
    mb.box((0, -0.09, 0.6), (1.8, 0.02, 0.12), "paint_red")


def billboard(mb):
    for x in (-2.5, 2.5):
        mb.cylinder((x, 0.2, 0), (x, 0.2, 4.0), 0.14, 0.12, "metal", segs=6)
    mb.box((0, 0, 5.0), (7.2, 0.3, 3.0), "metal_dark")
    mb.box((0, -0.17, 5.0), (6.8, 0.04, 2.6), "paint_yellow")
    mb.box((-1.2, -0.2, 5.4), (3.6, 0.03, 0.7), "paint_red")
    mb.box((-1.8, -0.2, 4.5), (2.4, 0.03, 0.4), "paint_black")
    mb.box((2.0, -0.2, 5.0), (1.8, 0.03, 1.8), "paint_blue")


def guard_rail(mb):
    for x in (-1.9, 0.0, 1.9):
        mb.box((x, 0.05, 0.4), (0.12, 0.12, 0.8), "metal")
    mb.box((0, -0.05, 0.6), (4.0, 0.08, 0.3), "metal_light", top="metal", bottom="metal")


MODELS = {"crate": crate, "backpack": backpack, "lamp_post": lamp_post, "road_sign": road_sign,
          "traffic_cone": traffic_cone, "barrier_block": barrier_block, "billboard": billboard,
          "guard_rail": guard_rail}

if __name__ == "__main__":
    for name, fn in MODELS.items():
        common.build_one(name, fn)
