"""Makes the match's terrain with Pillow: its height map (terrain/match_height.png,
the height in the red and green channels, red the high byte) and its splat map
(terrain/match_splat.png: red grass, green dirt, blue rock, alpha road). The play
area is level, five hills rise about it, a ring of hills closes the map's edge and
falls back to the plain outside it, and tracks join the settlements that
assets-src/place_map.py lays out (the town, the village and the farm), and fields lie round them. Every run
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
# The fields round the settlements, each (x0, z0, x1, z1, kind, rows): a ploughed
# field is dark earth in furrows, a crop field yellow-green rows, a meadow mown grass
# in lighter and darker swathes (place_map.py stands hay bales on meadows and hedges
# along the fields' edges); rows run along X or Z. Tracks may cross them: the road
# is drawn over the field.
FIELDS = [(-45, 65, 25, 125, "meadow", "z"), (85, 70, 150, 125, "crop", "z"), (80, -45, 150, 8, "meadow", "x"),
          (-60, -45, -12, 10, "crop", "x"), (-260, -160, -195, -105, "plough", "z"),
          (-195, -45, -140, 5, "meadow", "z"), (185, -240, 232, -170, "crop", "x"),
          (100, -290, 165, -242, "plough", "x"), (-340, -90, -272, -20, "meadow", "x"),
          (-120, 60, -55, 130, "crop", "z"), (-45, 135, 30, 200, "meadow", "z"), (85, 135, 150, 190, "plough", "z"),
          (160, 70, 230, 130, "meadow", "x"), (160, -45, 230, 10, "plough", "z"),
          (-320, -180, -265, -115, "crop", "z"), (200, -150, 260, -100, "meadow", "z"), (20, -140, 90, -80, "crop", "x")]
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


def field_at(x, z):
    """How far x, z lies inside a field (0 outside, 1 from 2 m within its edge) and
    that field's (grass, dirt) weights there; a grass strip stays round each field."""
    for x0, z0, x1, z1, kind, rows in FIELDS:
        inside = smooth((min(x - x0, x1 - x, z - z0, z1 - z) - 0.5) / 2.0)
        if inside <= 0:
            continue
        across = z if rows == "x" else x
        if kind == "plough":
            stripe = 0.5 + 0.5 * math.cos(2 * math.pi * across / 7.0)
            dirt = 0.6 + 0.4 * stripe
        elif kind == "crop":
            stripe = 0.5 + 0.5 * math.cos(2 * math.pi * across / 8.0)
            dirt = 0.3 + 0.25 * stripe
        else:
            stripe = 0.5 + 0.5 * math.cos(2 * math.pi * across / 12.0)
            dirt = 0.12 * stripe
        return inside, (1 - dirt, dirt)
    return 0.0, (1.0, 0.0)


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
            dirt = max(smooth((lattice_noise(x, z, 45, 11) - 0.66) / 0.15) * 0.8, yard)
            dirt *= 1 - rock
            grass = max(0.0, 1 - rock - dirt)
            inside, (field_grass, field_dirt) = field_at(x, z)
            if inside > 0:
                grass += (field_grass * (1 - rock) - grass) * inside
                dirt += (field_dirt * (1 - rock) - dirt) * inside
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
