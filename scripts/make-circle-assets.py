#!/usr/bin/env python3
"""Makes two assets of the match's circle and maps:

- assets/textures/match_map.png, the map's picture, drawn from the shapes of
  assets/scenes/match.json seen from above (ground, hills, buildings, trees). It
  covers world X and Z from -500 to 500 m, north (+Z) up, so that the picture's
  centre is the world origin, as the big map and the minimap place it.
- assets/meshes/zone_ring.obj, the zone's ring: one metre across in X and Z (the
  circle manager scales it to the zone), a flat band at the rim 0.3 m up and a 4 m
  wall, each face drawn from both sides.

    python3 scripts/make-circle-assets.py
"""
import json
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SIZE = 512          # pixels
EXTENT = 1000.0     # metres across


def to_pixel(x, z):
    px = (x + EXTENT / 2) / EXTENT * SIZE
    py = (EXTENT / 2 - z) / EXTENT * SIZE
    return px, py


def write_png(path, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_ring(path, segments=96):
    verts, faces = [], []

    def quad(a, b, c, d):
        base = len(verts) + 1
        verts.extend([a, b, c, d])
        i = [base, base + 1, base + 2, base + 3]
        faces.extend([(i[0], i[1], i[2]), (i[0], i[2], i[3]), (i[0], i[2], i[1]), (i[0], i[3], i[2])])

    for k in range(segments):
        a0, a1 = 2 * math.pi * k / segments, 2 * math.pi * (k + 1) / segments
        c0, s0, c1, s1 = math.cos(a0), math.sin(a0), math.cos(a1), math.sin(a1)
        quad((0.49 * c0, 0.3, 0.49 * s0), (0.5 * c0, 0.3, 0.5 * s0), (0.5 * c1, 0.3, 0.5 * s1), (0.49 * c1, 0.3, 0.49 * s1))
        quad((0.5 * c0, 0, 0.5 * s0), (0.5 * c0, 4, 0.5 * s0), (0.5 * c1, 4, 0.5 * s1), (0.5 * c1, 0, 0.5 * s1))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("# The safe zone's ring, made by scripts/make-circle-assets.py\n")
        for x, y, z in verts:
            f.write(f"v {x:.5f} {y:.5f} {z:.5f}\n")
        for a, b, c in faces:
            f.write(f"f {a} {b} {c}\n")


def main():
    scene = json.load(open(os.path.join(ROOT, "assets/scenes/match.json"), encoding="utf-8"))
    world = next(o for o in scene["objects"] if o["name"] == "Map")
    pixels = [[(70, 120, 60, 255)] * SIZE for _ in range(SIZE)]

    def disc(cx, cz, r, colour):
        x0, y0 = to_pixel(cx - r, cz + r)
        x1, y1 = to_pixel(cx + r, cz - r)
        for py in range(max(0, int(y0)), min(SIZE, int(y1) + 1)):
            for px in range(max(0, int(x0)), min(SIZE, int(x1) + 1)):
                wx = (px + 0.5) / SIZE * EXTENT - EXTENT / 2
                wz = EXTENT / 2 - (py + 0.5) / SIZE * EXTENT
                if math.hypot(wx - cx, wz - cz) <= r:
                    pixels[py][px] = colour

    def box(cx, cz, sx, sz, colour):
        x0, y0 = to_pixel(cx - sx / 2, cz + sz / 2)
        x1, y1 = to_pixel(cx + sx / 2, cz - sz / 2)
        for py in range(max(0, int(y0)), min(SIZE, max(int(y0) + 1, int(math.ceil(y1))))):
            for px in range(max(0, int(x0)), min(SIZE, max(int(x0) + 1, int(math.ceil(x1))))):
                pixels[py][px] = colour

    for o in world.get("children", []):
        name = o["name"]
        x, y, z = o.get("position", [0, 0, 0])
        s = o.get("scale", [1, 1, 1])
        if name.startswith("Hill"):
            r = s[0] / 2
            top = y + r
            # The part of the sphere above the ground: a disc of this radius.
            ground_r = math.sqrt(max(0.0, r * r - y * y)) if top > 0 else 0
            disc(x, z, ground_r, (55, 100, 48, 255))
            disc(x, z, ground_r * 0.55, (48, 88, 42, 255))
        elif name.startswith("Building"):
            box(x, z, s[0], s[2], (150, 146, 138, 255))
        elif name.startswith("Roof"):
            box(x, z, s[0] * 0.8, s[2] * 0.8, (115, 78, 64, 255))
        elif name.startswith("Tree"):
            disc(x, z, 3.5, (30, 62, 30, 255))
    # A faint grid every 100 m.
    for i in range(1, 10):
        p = int(i * SIZE / 10)
        for q in range(SIZE):
            for (px, py) in ((p, q), (q, p)):
                r, g, b, a = pixels[py][px]
                pixels[py][px] = (min(255, r + 18), min(255, g + 18), min(255, b + 18), a)
    rows = [[c for px in row for c in px] for row in pixels]
    out = os.path.join(ROOT, "assets/textures/match_map.png")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    write_png(out, rows)
    print(out)
    ring = os.path.join(ROOT, "assets/meshes/zone_ring.obj")
    write_ring(ring)
    print(ring)


if __name__ == "__main__":
    main()
