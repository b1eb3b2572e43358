"""Makes the match's terrain with Pillow: its height map (terrain/match_height.png,
the height in the red and green channels, red the high byte) and its splat map
(terrain/match_splat.png: red grass, green dirt, blue rock, alpha road). The ground
is flat where the buildings stand, hills rise where the old map had them, a ring of
hills closes the map's edge and falls back to the plain outside it, and dirt roads
join the buildings. Every run makes the same bytes.

    python3 scripts/make-terrain.py [ASSETS_DIR]
"""
import math
import os
import random
import sys

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets")

SIZE = 1200.0    # metres across, centred on the origin
HEIGHT = 60.0    # metres at the top value
POINTS = 121     # height points a side: 10 m apart
SPLAT = 512      # splat map pixels a side

# (x, z, peak height, radius): the hills of the old map.
HILLS = [(-300, 260, 44, 150), (360, -320, 52, 170), (-280, -380, 36, 130), (320, 330, 40, 140), (-60, -520, 28, 110)]
# Where the buildings stand (x, z): flat ground and the roads' ends.
BUILDINGS = [(60, 120), (-70, 60), (90, -60), (-110, -90), (160, 20), (-45, -230), (70, -260)]
ROADS = [(0, 1), (1, 2), (2, 4), (2, 3), (3, 5), (5, 6), (0, 4)]
FLAT_RADIUS = 330.0  # the play area stays level: what stands there stands at y 0


def smooth(t):
    t = min(max(t, 0.0), 1.0)
    return t * t * (3 - 2 * t)


def lattice_noise(x, z, cell, seed):
    """Smooth value noise in [0, 1] with a lattice of `cell` metres."""
    gx, gz = x / cell, z / cell
    ix, iz = math.floor(gx), math.floor(gz)
    fx, fz = smooth(gx - ix), smooth(gz - iz)

    def at(i, j):
        return random.Random(hash((i, j, seed)) & 0xFFFFFFFF).random()

    a = at(ix, iz) + (at(ix + 1, iz) - at(ix, iz)) * fx
    b = at(ix, iz + 1) + (at(ix + 1, iz + 1) - at(ix, iz + 1)) * fx
    return a + (b - a) * fz


def height(x, z):
    h = 0.0
    for hx, hz, peak, radius in HILLS:
        d = math.hypot(x - hx, z - hz) / radius
        if d < 1:
            h = max(h, peak * (0.5 + 0.5 * math.cos(math.pi * d)))
    # The ring at the edge: up from 470 m out, highest near 560 m, back to 0 at the edge.
    edge = max(abs(x), abs(z))
    ring = smooth((edge - 470) / 70) * (1 - smooth((edge - 565) / 35))
    h = max(h, ring * (18 + 22 * lattice_noise(x, z, 90, 7)))
    # Low rolls beyond the play area.
    r = math.hypot(x, z)
    h += smooth((r - FLAT_RADIUS) / 80) * 3.0 * lattice_noise(x, z, 60, 3) * (1 - smooth((edge - 585) / 15))
    return min(h, HEIGHT)


def road_distance(x, z):
    best = 1e9
    for a, b in ROADS:
        (ax, az), (bx, bz) = BUILDINGS[a], BUILDINGS[b]
        dx, dz = bx - ax, bz - az
        t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz)))
        # A gentle bend, so that roads do not run ruler-straight.
        bend = 8 * math.sin(t * math.pi) * math.sin(a * 1.7 + b)
        px, pz = ax + dx * t - dz / math.hypot(dx, dz) * bend, az + dz * t + dx / math.hypot(dx, dz) * bend
        best = min(best, math.hypot(x - px, z - pz))
    return best


def make_height():
    img = Image.new("RGBA", (POINTS, POINTS))
    px = img.load()
    step = SIZE / (POINTS - 1)
    for j in range(POINTS):
        for i in range(POINTS):
            x, z = -SIZE / 2 + i * step, -SIZE / 2 + j * step
            v = round(height(x, z) / HEIGHT * 65535)
            # The picture's top row is +Z.
            px[i, POINTS - 1 - j] = (v >> 8, v & 255, 0, 255)
    return img


def make_splat():
    img = Image.new("RGBA", (SPLAT, SPLAT))
    px = img.load()
    step = SIZE / SPLAT
    for j in range(SPLAT):
        for i in range(SPLAT):
            x, z = -SIZE / 2 + (i + 0.5) * step, -SIZE / 2 + (j + 0.5) * step
            # The slope from the heights around, in metres per metre.
            slope = math.hypot(height(x + 3, z) - height(x - 3, z), height(x, z + 3) - height(x, z - 3)) / 6
            rock = smooth((slope - 0.35) / 0.25)
            road = 1 - smooth((road_distance(x, z) - 3.0) / 2.5)
            near = min(math.hypot(x - bx, z - bz) for bx, bz in BUILDINGS)
            dirt = max(smooth((lattice_noise(x, z, 45, 11) - 0.62) / 0.15) * 0.8, 1 - smooth((near - 14) / 10))
            dirt *= 1 - rock
            grass = max(0.0, 1 - rock - dirt)
            w = [grass * (1 - road), dirt * (1 - road), rock * (1 - road), road]
            total = sum(w) or 1
            px[i, SPLAT - 1 - j] = tuple(round(255 * c / total) for c in w)
    return img


def main():
    os.makedirs(os.path.join(ASSETS, "terrain"), exist_ok=True)
    for name, img in (("terrain/match_height.png", make_height()), ("terrain/match_splat.png", make_splat())):
        path = os.path.join(ASSETS, name)
        img.save(path, optimize=True)
        print("wrote", path)


if __name__ == "__main__":
    main()
