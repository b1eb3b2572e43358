"""The motorbike mode's vehicles: the bikes (one per look, the rider is the
"rider" character in its "Ride" clip) and the traffic (sedan, van, truck, bus).
Each faces -Y (the game's +Z), stands on its origin between its wheels, and has
its wheels as child nodes (FrontWheel/RearWheel, or WheelFL, WheelFR, WheelRL,
WheelRR, ...) turning about their own X axis, so the game can spin them."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
from common import MeshBuilder, at, rot  # noqa: E402


def wheel(mb, radius, width, rim="chrome", spokes=5):
    mb.cylinder((-width / 2, 0, 0), (width / 2, 0, 0), radius, radius, "rubber", segs=12,
                cap_colour="rubber")
    for sx in (-1, 1):
        x = sx * (width / 2 + 0.005)
        mb.cylinder((x - sx * 0.01, 0, 0), (x, 0, 0), radius * 0.66, radius * 0.66, rim, segs=10)
        mb.cylinder((x, 0, 0), (x + sx * 0.02, 0, 0), radius * 0.2, radius * 0.16, "metal_dark", segs=6)


def add_wheel(parent, name, where, radius, width, rim="chrome"):
    mb = MeshBuilder()
    wheel(mb, radius, width, rim)
    w = mb.to_object(name, parent=parent)
    w.location = where
    return w


def bike(name, paint, accent, style):
    common.reset()
    common._material = None
    mb = MeshBuilder()
    r = 0.34
    # frame: a spine from the steering head down to the swing arm
    mb.cylinder((0, -0.55, 0.95), (0, 0.15, 0.55), 0.05, 0.05, "metal_dark", segs=6)
    mb.cylinder((0, 0.15, 0.55), (0, 0.75, r), 0.04, 0.04, "metal_dark", segs=6)
    for sx in (-1, 1):
        mb.cylinder((sx * 0.08, 0.1, 0.45), (sx * 0.08, 0.75, r), 0.03, 0.03, "metal", segs=6)
        mb.cylinder((sx * 0.07, -0.56, 0.98), (sx * 0.06, -0.75, r), 0.03, 0.03, "chrome", segs=6)
    # engine block and exhaust
    mb.box((0, 0.0, 0.42), (0.3, 0.45, 0.34), "metal", taper=(0.9, 0.9))
    mb.box((0, 0.0, 0.6), (0.26, 0.3, 0.1), "metal_dark")
    mb.cylinder((0.16, -0.05, 0.3), (0.2, 0.7, 0.45), 0.05, 0.06, "chrome", segs=6)
    if style == "sport":
        mb.box((0, -0.15, 0.82), (0.34, 0.6, 0.3), paint, taper=(0.8, 0.85))          # tank
        mb.box((0, -0.62, 0.82), (0.4, 0.3, 0.42), paint, taper=(0.6, 0.9))           # fairing
        mb.box((0, -0.7, 1.0), (0.3, 0.12, 0.22), "glass", taper=(0.7, 0.5))          # screen
        mb.box((0, -0.79, 0.78), (0.16, 0.04, 0.08), "light_head")
        mb.box((0, 0.32, 0.86), (0.26, 0.45, 0.1), "rubber")                           # seat
        mb.box((0, 0.62, 0.92), (0.2, 0.34, 0.14), paint, taper=(0.6, 0.8))           # tail
        mb.box((0, 0.79, 0.92), (0.1, 0.03, 0.05), "light_tail")
        for sx in (-1, 1):
            mb.box((sx * 0.17, -0.3, 0.62), (0.04, 0.5, 0.3), accent)
        mb.cylinder((-0.3, -0.5, 1.02), (0.3, -0.5, 1.02), 0.02, 0.02, "metal_dark", segs=5)
    else:  # cruiser: teardrop tank, wide bars, low seat
        mb.sphere((0, -0.2, 0.85), 0.2, paint, segs=8, rings=5, scale=(0.85, 1.5, 0.75))
        mb.box((0, 0.25, 0.74), (0.32, 0.45, 0.1), "wood_dark")
        mb.box((0, 0.55, 0.78), (0.24, 0.2, 0.14), "wood_dark")
        mb.box((0, 0.72, 0.62), (0.2, 0.3, 0.06), paint)                               # fender
        mb.box((0, -0.76, 0.62), (0.18, 0.3, 0.05), paint)
        mb.cylinder((0, -0.62, 0.96), (0, -0.72, 0.96), 0.09, 0.08, "chrome", segs=8)
        mb.box((0, -0.73, 0.96), (0.12, 0.02, 0.12), "light_head")
        mb.cylinder((-0.36, -0.42, 1.12), (0.36, -0.42, 1.12), 0.02, 0.02, "chrome", segs=5)
        for sx in (-1, 1):
            mb.cylinder((sx * 0.36, -0.42, 1.12), (sx * 0.32, -0.56, 0.98), 0.02, 0.02, "chrome", segs=5)
            mb.cylinder((sx * 0.2, -0.1, 0.25), (sx * 0.22, 0.8, 0.3), 0.045, 0.05, "chrome", segs=6)
    for sx in (-1, 1):
        mb.box((sx * 0.22, 0.1, 0.42), (0.12, 0.05, 0.03), "metal_dark")                 # foot pegs
    root = mb.to_object(name)
    add_wheel(root, "FrontWheel", (0, -0.75, r), r, 0.12)
    add_wheel(root, "RearWheel", (0, 0.75, r), r, 0.16)
    common.export(os.path.join(common.out_dir(), name + ".glb"))


def car_body(mb, length, width, height, cabin, paint, glass_h=0.55, cabin_from=0.0, cabin_to=1.0,
             ground=0.3, nose=0.0):
    """A body box with a cabin on top over part of the length (fractions from the
    front), windows all round, lights, bumpers and a grille."""
    L, W, H = length, width, height
    f0, f1 = -L / 2, L / 2
    mb.box((0, 0, ground + H / 2), (W, L, H), paint)
    mb.box((0, f0 - 0.04, ground + 0.12), (W + 0.04, 0.12, 0.2), "metal_dark")       # bumpers
    mb.box((0, f1 + 0.04, ground + 0.12), (W + 0.04, 0.12, 0.2), "metal_dark")
    mb.box((0, f0 - 0.01, ground + H * 0.5), (W * 0.4, 0.04, H * 0.3), "metal_dark")  # grille
    for sx in (-1, 1):
        mb.box((sx * W * 0.36, f0 - 0.02, ground + H * 0.62), (W * 0.2, 0.04, 0.16), "light_head")
        mb.box((sx * W * 0.38, f1 + 0.02, ground + H * 0.62), (W * 0.16, 0.04, 0.14), "light_tail")
    if cabin:
        c0 = f0 + L * cabin_from
        c1 = f0 + L * cabin_to
        cl = c1 - c0
        cz = ground + H + cabin / 2
        mb.box((0, (c0 + c1) / 2, cz), (W * 0.96, cl, cabin), paint, taper=(0.9, 0.82))
        # windows: the windscreen, the rear window, side windows
        mb.box((0, c0 + cl * 0.05, cz), (W * 0.8, 0.05, cabin * 0.7), "glass")
        mb.box((0, c1 - cl * 0.05, cz), (W * 0.8, 0.05, cabin * 0.7), "glass")
        for sx in (-1, 1):
            mb.box((sx * W * 0.45, (c0 + c1) / 2, cz), (0.05, cl * 0.78, cabin * 0.66), "glass")
            mb.box((sx * W * 0.46, (c0 + c1) / 2, cz), (0.05, 0.06, cabin * 0.7), paint)


def car(name, length, width, height, cabin, paint, wheel_r, axles, cabin_from, cabin_to,
        extra=None, ground=0.3):
    common.reset()
    common._material = None
    mb = MeshBuilder()
    car_body(mb, length, width, height, cabin, paint, cabin_from=cabin_from, cabin_to=cabin_to,
             ground=ground)
    # dark wheel arches under the body
    for y in axles:
        for sx in (-1, 1):
            mb.box((sx * (width / 2 - 0.02), y, ground + wheel_r * 0.2), (0.06, wheel_r * 2.4, wheel_r * 1.2),
                   "rubber")
    if extra:
        extra(mb)
    root = mb.to_object(name)
    names = ["F", "R", "M"]
    for k, y in enumerate(axles):
        tag = "F" if k == 0 else ("R" if k == len(axles) - 1 else "M%d" % k)
        for sx, side in ((1, "L"), (-1, "R")):
            add_wheel(root, "Wheel%s%s" % (tag, side), (sx * (width / 2 - 0.12), y, wheel_r),
                      wheel_r, 0.26, rim="metal_light")
    common.export(os.path.join(common.out_dir(), name + ".glb"))


def truck_extra(mb):
    # the cab in front, a cargo box behind
    mb.box((0, 1.4, 2.1), (2.4, 5.6, 2.6), "paint_white")
    mb.box((0, 1.4, 3.42), (2.42, 5.62, 0.05), "metal_light")
    mb.box((0, 4.21, 2.1), (2.3, 0.03, 2.4), "metal_light")
    mb.box((0.4, -1.1, 2.9), (1.2, 0.2, 0.3), "paint_red")


def bus_extra(mb):
    for k in range(6):
        y = -3.6 + k * 1.55
        for sx in (-1, 1):
            mb.box((sx * 1.26, y, 2.05), (0.05, 1.3, 0.85), "glass")
    mb.box((0, -5.56, 2.05), (2.1, 0.05, 1.0), "glass")
    mb.box((0, 0, 2.85), (2.5, 11.0, 0.12), "paint_white")
    mb.box((-1.27, -4.6, 1.3), (0.04, 1.0, 2.0), "glass")


if __name__ == "__main__":
    bike("bike_sport", "paint_red", "paint_white", "sport")
    bike("bike_cruiser", "paint_blue", "chrome", "cruiser")
    car("sedan", 4.4, 1.8, 0.7, 0.6, "paint_red", 0.34, (-1.35, 1.35), 0.3, 0.78)
    car("van", 5.0, 2.0, 1.5, 0.0, "paint_white", 0.36, (-1.6, 1.7), 0, 0, ground=0.3,
        extra=lambda mb: (mb.box((0, -2.51, 1.45), (1.7, 0.05, 0.6), "glass"),
                          [mb.box((sx * 1.01, -1.9, 1.45), (0.05, 0.8, 0.5), "glass") for sx in (-1, 1)],
                          mb.box((0, 0.3, 1.85), (1.9, 3.0, 0.05), "paint_blue")))
    car("truck", 8.0, 2.4, 0.9, 1.1, "paint_blue", 0.5, (-2.8, 1.6, 3.0), 0.0, 0.22,
        extra=truck_extra, ground=0.45)
    car("bus", 11.0, 2.5, 2.3, 0.0, "paint_yellow", 0.5, (-3.6, 3.4), 0, 0, extra=bus_extra,
        ground=0.4)
