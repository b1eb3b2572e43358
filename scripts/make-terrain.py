"""Makes the match's terrain with Pillow: its height map (terrain/match_height.png,
the height in the red and green channels, red the high byte) and its splat map
(terrain/match_splat.png: red grass, green dirt, blue rock, alpha road). The play
area is level, five hills rise about it, a ring of hills closes the map's edge and
falls back to the plain outside it, and tracks join the settlements that
assets-src/place_map.py lays out (the town, the village and the farm). Every run
makes the same bytes. ground_height() gives the height the game's terrain has at a
place, for the scripts that stand things on it.

    python3 scripts/make-terrain.py [ASSETS_DIR]
"""
import math
import os
import random
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets")

SIZE = 1200.0    # metres across, centred on the origin
HEIGHT = 60.0    # metres at the top value
POINTS = 121     # height points a side: 10 m apart
SPLAT = 512      # splat map pixels a side

# (x, z, peak height, radius) of each hill.
HILLS = [(-300, 260, 44, 150), (360, -320, 52, 170), (-280, -380, 36, 130), (320, 330, 40, 140), (-60, -520, 28, 110)]
# Dirt tracks, each from (x, z) to (x, z): from the town's street ends to the village
# and to the farm's gate, between those two, and out towards the hills (the places
# are those place_map.py builds on).
TRACKS = [((-20, 40), (-120, -110)), ((60, -40), (110, -200)), ((-120, -110), (110, -200)),
          ((-240, -40), (-300, 120)), ((150, 40), (330, 60)), ((110, -200), (40, -330))]
# Where the ground around the houses is worn to dirt: (x, z, radius).
YARDS = [(150, -200, 36)]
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


def ground_height(x, z):
    """The height of the drawn ground at world x, z: the grid's points as the height
    map stores them, joined into the triangles the game makes of them."""
    step = SIZE / (POINTS - 1)
    gx, gz = (x + SIZE / 2) / step, (z + SIZE / 2) / step
    if gx < 0 or gz < 0 or gx > POINTS - 1 or gz > POINTS - 1:
        return 0.0
    i, j = min(int(gx), POINTS - 2), min(int(gz), POINTS - 2)
    fx, fz = gx - i, gz - j

    def at(a, b):
        return _stored(a, b) / 65535 * HEIGHT

    a, b, c, d = at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)
    # The cell's two triangles meet on the diagonal from (i + 1, j) to (i, j + 1).
    if fx + fz <= 1:
        return a + (b - a) * fx + (c - a) * fz
    return d + (c - d) * (1 - fx) + (b - d) * (1 - fz)


_points = {}


def _stored(i, j):
    """The height map's value at grid point (i along X, j along Z)."""
    if (i, j) not in _points:
        step = SIZE / (POINTS - 1)
        _points[i, j] = round(height(-SIZE / 2 + i * step, -SIZE / 2 + j * step) / HEIGHT * 65535)
    return _points[i, j]


def road_distance(x, z):
    best = 1e9
    for n, ((ax, az), (bx, bz)) in enumerate(TRACKS):
        dx, dz = bx - ax, bz - az
        t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz)))
        # A gentle bend, so that roads do not run ruler-straight.
        bend = 8 * math.sin(t * math.pi) * math.sin(n * 1.7 + 1)
        px, pz = ax + dx * t - dz / math.hypot(dx, dz) * bend, az + dz * t + dx / math.hypot(dx, dz) * bend
        best = min(best, math.hypot(x - px, z - pz))
    return best


def make_height():
    from PIL import Image
    img = Image.new("RGBA", (POINTS, POINTS))
    px = img.load()
    for j in range(POINTS):
        for i in range(POINTS):
            v = _stored(i, j)
            # The picture's top row is +Z.
            px[i, POINTS - 1 - j] = (v >> 8, v & 255, 0, 255)
    return img


def make_splat():
    from PIL import Image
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
            yard = max(1 - smooth((math.hypot(x - yx, z - yz) - r) / 10) for yx, yz, r in YARDS)
            dirt = max(smooth((lattice_noise(x, z, 45, 11) - 0.62) / 0.15) * 0.8, yard)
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
