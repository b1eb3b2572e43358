"""The transport plane (its propellers turn in the "Spin" clip) and the parachute
(a canopy of cells and its lines). The plane flies along -Y (the game's +Z); its
origin is its centre. The parachute's origin is where the lines meet the harness,
at the jumper's shoulders."""
import math
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
from common import MeshBuilder, at, rot  # noqa: E402


def fuselage(mb):
    # a round body from nose (-Y) to tail, as rings of an octagon
    rings = [(-11.0, 0.3, 0.0), (-10.4, 1.1, 0.0), (-9.0, 1.8, 0.0), (-6.0, 2.1, 0.0),
             (4.0, 2.1, 0.0), (7.0, 1.7, 0.5), (10.0, 0.9, 1.3), (11.6, 0.4, 1.8)]
    for (y0, r0, z0), (y1, r1, z1) in zip(rings, rings[1:]):
        mb.cylinder((0, y0, z0), (0, y1, z1), r0, r1, "plane_body", segs=8, phase=0.5, caps=False)
    mb.cylinder((0, -11.0, 0), (0, -11.2, 0), 0.3, 0.05, "plane_body", segs=8, phase=0.5)
    mb.cylinder((0, 11.6, 1.8), (0, 11.8, 1.8), 0.4, 0.1, "plane_body", segs=8, phase=0.5)
    # cockpit windows, a stripe, cabin windows, the loading ramp line
    mb.box((0, -9.6, 0.9), (1.8, 0.9, 0.5), "glass", taper=(0.8, 0.5))
    for sx in (-1, 1):
        mb.box((sx * 2.06, -1.0, -0.2), (0.1, 15.0, 0.35), "plane_accent")
        for k in range(7):
            mb.box((sx * 2.08, -6.0 + k * 1.6, 0.6), (0.08, 0.6, 0.45), "glass")
    mb.box((0, 8.5, -0.6), (2.0, 3.0, 0.1), "metal")


def wings(mb):
    # high wing over the cabin, tapered, with two engine pods under each side
    for sx in (-1, 1):
        verts = [(0, -2.6, 2.1), (0, 1.4, 2.1), (sx * 14.0, 0.2, 2.5), (sx * 14.0, -1.8, 2.5),
                 (0, -2.6, 2.5), (0, 1.4, 2.5), (sx * 14.0, 0.2, 2.7), (sx * 14.0, -1.8, 2.7)]
        faces = [(0, 1, 2, 3), (4, 7, 6, 5), (0, 3, 7, 4), (1, 5, 6, 2), (3, 2, 6, 7)]
        if sx < 0:
            faces = [tuple(reversed(f)) for f in faces]
        mb.add(verts, faces, "plane_body")
        mb.box((sx * 13.0, -1.0, 2.65), (2.0, 2.0, 0.06), "plane_accent")
        for ex in (4.5, 9.0):
            x = sx * ex
            mb.cylinder((x, -4.2, 1.8), (x, 1.2, 1.9), 0.55, 0.35, "plane_body", segs=8, phase=0.5)
            mb.cylinder((x, -4.4, 1.8), (x, -4.2, 1.8), 0.4, 0.55, "metal_dark", segs=8, phase=0.5)


def tail(mb):
    mb.add([(0, 8.5, 2.0), (0, 12.0, 2.1), (0, 12.6, 6.8), (0, 11.2, 6.8),
            (0.2, 8.5, 2.0), (0.2, 12.0, 2.1), (0.2, 12.6, 6.8), (0.2, 11.2, 6.8)],
           [(0, 3, 2, 1), (4, 5, 6, 7), (0, 4, 7, 3), (1, 2, 6, 5), (3, 7, 6, 2)], "plane_body",
           m=at(-0.1, 0, 0))
    mb.box((0, 11.9, 6.0), (0.24, 1.2, 1.2), "plane_accent")
    for sx in (-1, 1):
        v = [(0, 10.0, 2.2), (0, 12.4, 2.2), (sx * 5.0, 12.4, 2.3), (sx * 5.0, 11.2, 2.3),
             (0, 10.0, 2.4), (0, 12.4, 2.4), (sx * 5.0, 12.4, 2.45), (sx * 5.0, 11.2, 2.45)]
        f = [(0, 1, 2, 3), (4, 7, 6, 5), (0, 3, 7, 4), (1, 5, 6, 2), (3, 2, 6, 7)]
        if sx < 0:
            f = [tuple(reversed(x)) for x in f]
        mb.add(v, f, "plane_body")


def propeller(mb):
    mb.cylinder((0, 0.15, 0), (0, -0.35, 0), 0.22, 0.05, "metal_light", segs=8)
    for k in range(4):
        m = rot(0, 45 + 90 * k, 0)
        mb.box((0, 0, 1.05), (0.26, 0.05, 1.9), "metal_dark", m=m, taper=(0.6, 1.0))
        mb.box((0, -0.01, 1.9), (0.17, 0.06, 0.2), "paint_yellow", m=m)


def plane():
    common.reset()
    common._material = None
    body = MeshBuilder()
    fuselage(body)
    wings(body)
    tail(body)
    root = body.to_object("plane")
    root.animation_data_create()
    for k, ex in enumerate((-9.0, -4.5, 4.5, 9.0)):
        pm = MeshBuilder()
        propeller(pm)
        p = pm.to_object("Propeller%d" % (k + 1), parent=root)
        p.location = (ex, -4.55, 1.8)
        p.rotation_mode = "XYZ"
        p.animation_data_create()
        act = bpy.data.actions.new("Spin_Propeller%d" % (k + 1))
        p.animation_data.action = act
        # a quarter turn per key so no key is half a turn from the next (quaternion
        # keys would take the short way round); the clip loops in 0.2 s
        for i in range(5):
            p.rotation_euler = (0, math.radians(90 * i + (45 if k % 2 else 0)), 0)
            p.keyframe_insert("rotation_euler", frame=1 + i * 1.5)
        for fc in act.fcurves:
            for kp in fc.keyframe_points:
                kp.interpolation = "LINEAR"
        tr = p.animation_data.nla_tracks.new()
        tr.name = "Spin"
        tr.strips.new("Spin", 1, act)
        p.animation_data.action = None
    common.export(os.path.join(common.out_dir(), "plane.glb"), animations=True)


def canopy(mb):
    cells, span, chord, height = 9, 8.4, 3.0, 5.6
    radius = span / 2 / math.sin(math.radians(58))
    cz = height - radius
    thick = 0.35
    points = []
    for i in range(cells + 1):
        a = math.radians(-58 + 116 * i / cells)
        points.append((radius * math.sin(a), cz + radius * math.cos(a), a))
    for i in range(cells):
        (x0, z0, a0), (x1, z1, a1) = points[i], points[i + 1]
        colour = "canopy_a" if i % 2 == 0 else "canopy_b"
        # a cell: top and bottom skins, open at the front (air intake), closed at the back
        n0 = (math.sin(a0), math.cos(a0))
        n1 = (math.sin(a1), math.cos(a1))
        front, back = -chord * 0.5, chord * 0.5
        v = [(x0, front, z0), (x1, front, z1), (x1, back, z1), (x0, back, z0),
             (x0 - n0[0] * thick, front + 0.1, z0 - n0[1] * thick), (x1 - n1[0] * thick, front + 0.1, z1 - n1[1] * thick),
             (x1 - n1[0] * thick * 0.3, back, z1 - n1[1] * thick * 0.3),
             (x0 - n0[0] * thick * 0.3, back, z0 - n0[1] * thick * 0.3)]
        f = [((0, 1, 2, 3), colour), ((7, 6, 5, 4), colour), ((3, 2, 6, 7), colour),
             ((0, 4, 5, 1), "metal_dark")]
        mb.add_faces(v, f)
        # a rib at each side of the cell
        mb.add_faces(v, [((0, 3, 7, 4), colour), ((1, 5, 6, 2), colour)])
    # the lines: from the bottom of every other rib to a riser at each shoulder
    for i in range(0, cells + 1):
        x, z, a = points[i]
        bx, bz = x - math.sin(a) * thick, z - math.cos(a) * thick
        riser = (0.22 if x > 0 else -0.22, 0.0, 0.35)
        for y in (-chord * 0.35, chord * 0.15):
            mb.cylinder(riser, (bx, y, bz), 0.012, 0.012, "cord", segs=3, caps=False)
    for sx in (-1, 1):
        mb.cylinder((sx * 0.2, 0, 0), (sx * 0.22, 0, 0.35), 0.03, 0.03, "rubber", segs=4)


def parachute():
    common.build_one("parachute", canopy)


if __name__ == "__main__":
    plane()
    parachute()
