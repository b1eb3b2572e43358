#!/usr/bin/env python3
"""Makes the pictures and meshes that are drawn by script rather than from models:

- assets/textures/match_map.png, the map's picture, drawn from the shapes of
  assets/scenes/match.json seen from above (buildings, streets, trees) over the
  terrain's hills, fields and tracks (scripts/make-terrain.py); run it again after
  assets-src/place_map.py. It
  covers world X and Z from -500 to 500 m, north (+Z) up, so that the picture's
  centre is the world origin, as the big map and the minimap place it.
- assets/meshes/zone_ring.obj, the zone's ring: one metre across in X and Z (the
  circle manager scales it to the zone), a flat band at the rim 0.3 m up and a 4 m
  wall, each face drawn from both sides.
- assets/Sprites/Map/PlayerArrow.png, the player's arrow on both maps: a white
  arrowhead pointing up (the map tints it) with a dark rim, on a clear background;
  the circle manager turns it the way the player faces.
- assets/Sprites/UI/TouchPointer.png, the weapon repository's drag pointer: a white
  ring with a faint centre, on a clear background.
- assets/Sprites/UI/HurtEdge.png, the red edges the match HUD flashes on a hit:
  clear in the middle, red growing towards the border (stretched over the screen).
- assets/Sprites/UI/DamageArc.png, the damage indicator: a red arc bowed outward
  (upward in the picture), drawn in the fractions of its rectangle so that it keeps
  its shape when stretched over it.

    python3 scripts/make-circle-assets.py
"""
import importlib.util
import json
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
_spec = importlib.util.spec_from_file_location("make_terrain", os.path.join(HERE, "make-terrain.py"))
terrain = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(terrain)
SIZE = 512          # pixels
EXTENT = 1000.0     # metres across


def to_pixel(x, z):
    px = (x + EXTENT / 2) / EXTENT * SIZE
    py = (EXTENT / 2 - z) / EXTENT * SIZE
    return px, py


def write_png(path, rows, size=SIZE):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_arrow(path, size=64, samples=4):
    # The arrowhead: tip at the top, two wings at the bottom corners and a notch
    # between them, in fractions of the picture (y down, as the rows are written).
    outline = [(0.5, 0.06), (0.9, 0.92), (0.5, 0.72), (0.1, 0.92)]
    rim = 0.07

    def inside(x, y, poly):
        hit = False
        for (ax, ay), (bx, by) in zip(poly, poly[1:] + poly[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit

    def edge_distance(x, y):
        best = 1.0
        for (ax, ay), (bx, by) in zip(outline, outline[1:] + outline[:1]):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
        return best

    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            fill = dark = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    if inside(x, y, outline):
                        if edge_distance(x, y) < rim:
                            dark += 1
                        else:
                            fill += 1
            n = samples * samples
            cover = (fill + dark) / n
            shade = 255 if fill + dark == 0 else round(255 * fill / (fill + dark) + 40 * dark / (fill + dark))
            row += [shade, shade, shade, round(255 * cover)]
        rows.append(row)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    write_png(path, rows, size)


def write_sampled(path, cover, rgb, size=64, samples=4):
    """A picture of one colour whose alpha is `cover(x, y)` (x, y in 0..1, y down)
    averaged over samples x samples points in each pixel."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            alpha = 0.0
            for sy in range(samples):
                for sx in range(samples):
                    alpha += cover((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
            row += list(rgb) + [round(255 * alpha / (samples * samples))]
        rows.append(row)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    write_png(path, rows, size)


def write_pointer(path):
    def cover(x, y):
        r = math.hypot(x - 0.5, y - 0.5)
        return 1.0 if 0.38 <= r <= 0.47 else 0.25 if r < 0.38 else 0.0
    write_sampled(path, cover, (255, 255, 255))


def write_hurt_edge(path, size=128):
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            x = abs((px + 0.5) / size - 0.5) * 2
            y = abs((py + 0.5) / size - 0.5) * 2
            edge = max(0.0, (max(x, y) - 0.7) / 0.3)
            row += [220, 20, 15, round(255 * min(1.0, edge ** 1.5 * 0.7))]
        rows.append(row)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    write_png(path, rows, size)


def write_damage_arc(path):
    def cover(x, y):
        u = x * 2 - 1
        middle = 0.3 + 0.45 * u * u  # y down: the middle of the band is highest
        thick = 0.22 * (1 - 0.6 * u * u)
        return 1.0 if abs(y - middle) < thick and abs(u) < 0.95 else 0.0
    write_sampled(path, cover, (235, 35, 25))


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
    # The ground, darker up the hills, with the fields and the dirt tracks of the
    # terrain's own splat map.
    pixels = []
    dirt_colour = (128, 100, 66)
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            x, z = (px + 0.5) / SIZE * EXTENT - EXTENT / 2, EXTENT / 2 - (py + 0.5) / SIZE * EXTENT
            h = terrain.ground_height(x, z)
            grass = (48, 88, 42) if h > 20 else (55, 100, 48) if h > 2 else (70, 120, 60)
            inside, (_, dirt) = terrain.field_at(x, z)
            dirt *= inside
            yard = max(1 - terrain.smooth((math.hypot(x - yx, z - yz) - r) / 10) for yx, yz, r in terrain.YARDS)
            dirt = max(dirt, yard * 0.8)
            road = 1 - terrain.smooth((terrain.road_distance(x, z) - 2.5) / 1.5)
            c = [g + (d - g) * dirt for g, d in zip(grass, dirt_colour)]
            c = [v + (t - v) * road for v, t in zip(c, (150, 128, 96))]
            row.append((round(c[0]), round(c[1]), round(c[2]), 255))
        pixels.append(row)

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
        if name.startswith("Building"):
            # a placed model: its collider's footprint, turned by its yaw (quarter turns)
            size = next((c.get("size") for c in o.get("components", []) if c.get("class") == "BoxCollider"),
                        None) or s
            sx, sz = size[0], size[2]
            if round(o.get("euler", [0, 0, 0])[1] / 90) % 2:
                sx, sz = sz, sx
            box(x, z, sx, sz, (150, 146, 138, 255))
            if "models/" in json.dumps(o.get("components", [])):
                box(x, z, sx * 0.8, sz * 0.8, (115, 78, 64, 255))
        elif name.startswith("Roof"):
            box(x, z, s[0] * 0.8, s[2] * 0.8, (115, 78, 64, 255))
        elif name.startswith("Road"):
            # a straight paved strip along its yaw
            yaw = math.radians(o.get("euler", [0, 0, 0])[1])
            length, width = s[2], s[0]
            for k in range(int(length)):
                t = k - length / 2
                disc(x + math.sin(yaw) * t, z + math.cos(yaw) * t, width / 2, (104, 104, 100, 255))
        elif name.startswith("Tree"):
            disc(x, z, 3.5, (30, 62, 30, 255))
    # A faint grid every 100 m, to judge distances by.
    for i in range(1, 10):
        p = int(i * SIZE / 10)
        for q in range(SIZE):
            for (px, py) in ((p, q), (q, p)):
                r, g, b, a = pixels[py][px]
                pixels[py][px] = (min(255, r + 10), min(255, g + 10), min(255, b + 10), a)
    rows = [[c for px in row for c in px] for row in pixels]
    out = os.path.join(ROOT, "assets/textures/match_map.png")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    write_png(out, rows)
    print(out)
    ring = os.path.join(ROOT, "assets/meshes/zone_ring.obj")
    write_ring(ring)
    print(ring)
    arrow = os.path.join(ROOT, "assets/Sprites/Map/PlayerArrow.png")
    write_arrow(arrow)
    print(arrow)
    pointer = os.path.join(ROOT, "assets/Sprites/UI/TouchPointer.png")
    write_pointer(pointer)
    print(pointer)
    for name, write in (("HurtEdge", write_hurt_edge), ("DamageArc", write_damage_arc)):
        out = os.path.join(ROOT, "assets/Sprites/UI", name + ".png")
        write(out)
        print(out)


if __name__ == "__main__":
    main()
