"""Trees, bushes, rocks and grass tufts. Origins on the ground; trunks are what
collides (TRUNKS gives the radius the placement uses)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

TRUNKS = {"tree_round": 0.35, "tree_pine": 0.35, "tree_tall": 0.3, "tree_birch": 0.25}


def tree_round(mb):
    mb.cylinder((0, 0, 0), (0, 0, 3.2), 0.32, 0.2, "bark", segs=6)
    mb.cylinder((0, 0, 2.2), (0.9, 0.3, 3.4), 0.12, 0.08, "bark", segs=5)
    mb.rock((0, 0, 4.4), 2.1, "leaf", seed=1, segs=8, rings=5, squash=0.85)
    mb.rock((1.1, 0.4, 3.8), 1.3, "leaf_dark", seed=2, segs=7, rings=4, squash=0.85)
    mb.rock((-0.9, -0.6, 4.0), 1.4, "leaf_light", seed=3, segs=7, rings=4, squash=0.85)
    mb.rock((0.2, -0.2, 5.6), 1.2, "leaf_light", seed=4, segs=7, rings=4, squash=0.85)


def tree_pine(mb):
    mb.cylinder((0, 0, 0), (0, 0, 2.0), 0.3, 0.22, "bark", segs=6)
    for k, (z, r, h) in enumerate(((1.6, 2.4, 2.6), (3.2, 1.9, 2.4), (4.7, 1.4, 2.2), (6.0, 0.9, 1.9))):
        mb.cylinder((0, 0, z), (0, 0, z + h), r, 0.05, "pine" if k % 2 == 0 else "leaf_dark",
                    segs=7, phase=k * 0.37)


def tree_tall(mb):
    mb.cylinder((0, 0, 0), (0, 0, 5.5), 0.28, 0.16, "bark", segs=6)
    for k, (x, y, z, r) in enumerate(((0, 0, 6.6, 1.6), (0.6, 0.4, 5.4, 1.2), (-0.5, -0.3, 7.6, 1.1),
                                      (-0.6, 0.5, 5.8, 1.0))):
        mb.rock((x, y, z), r, ("leaf_dark", "leaf", "leaf_light", "leaf")[k], seed=10 + k,
                segs=7, rings=4, squash=1.1)


def tree_birch(mb):
    """A slender white-barked tree with dark marks up its trunk and a light, tall
    crown: beside the round and the pine trees it breaks up the woods' colours."""
    mb.cylinder((0, 0, 0), (0.05, 0, 5.0), 0.22, 0.12, "wall_white", segs=6)
    for k, z in enumerate((0.8, 1.7, 2.5, 3.4, 4.2)):
        r = 0.22 - 0.1 * z / 5.0 + 0.012
        mb.cylinder((0.01 * z, 0, z), (0.01 * z, 0, z + 0.12), r, r, "metal_dark", segs=6, caps=False,
                    phase=k * 0.5)
    mb.cylinder((0.03, 0, 3.2), (0.8, -0.3, 4.4), 0.08, 0.05, "wall_white", segs=5)
    for k, (x, y, z, r) in enumerate(((0.1, 0, 5.6, 1.3), (0.6, -0.2, 4.7, 0.95), (-0.5, 0.3, 5.0, 1.0),
                                      (0.0, 0.1, 6.6, 0.9))):
        mb.rock((x, y, z), r, ("leaf_light", "grass", "leaf_light", "grass")[k], seed=50 + k,
                segs=7, rings=4, squash=1.25)


def bush(mb):
    for k, (x, y, r) in enumerate(((0, 0, 0.9), (0.7, 0.3, 0.6), (-0.6, 0.2, 0.65), (0.1, -0.5, 0.55))):
        mb.rock((x, y, r * 0.6), r, ("leaf", "leaf_dark", "leaf_light", "leaf")[k], seed=20 + k,
                segs=7, rings=4, squash=0.8)


def rock_a(mb):
    mb.rock((0, 0, 0.4), 1.0, "rock", seed=31, segs=7, rings=4, squash=0.65)
    mb.rock((0.8, 0.5, 0.25), 0.5, "rock_dark", seed=32, segs=6, rings=4, squash=0.7)


def rock_b(mb):
    mb.rock((0, 0, 0.9), 1.8, "rock_dark", seed=41, segs=8, rings=5, squash=0.6)
    mb.rock((-1.3, 0.8, 0.5), 0.9, "rock", seed=42, segs=6, rings=4, squash=0.7)
    mb.rock((1.2, -0.9, 0.3), 0.6, "rock", seed=43, segs=6, rings=4, squash=0.7)


def grass_tuft(mb):
    for k in range(7):
        a = k * 2 * math.pi / 7
        x, y = 0.18 * math.cos(a), 0.18 * math.sin(a)
        tip = (x * 2.4, y * 2.4, 0.5 + 0.15 * (k % 3))
        mb.add([(x - 0.05, y, 0), (x + 0.05, y, 0), tip], [(0, 1, 2), (2, 1, 0)],
               "leaf_light" if k % 2 else "grass")


def grass_tuft_obj(path, blades=11, seed=3):
    """The terrain's scattered grass (assets/meshes/grass_tuft.obj; its copies are
    drawn instanced, one colour): thin blades fanning out from one root, each a
    triangle drawn from both sides, their normals up so that they shade as the
    ground does. In the game's axes (Y up)."""
    import random
    rnd = random.Random(seed)
    v, f = [], []
    for i in range(blades):
        a = 2 * math.pi * (i + rnd.uniform(-0.25, 0.25)) / blades
        h, lean, w = rnd.uniform(0.32, 0.55), rnd.uniform(0.12, 0.26), 0.05
        cx, cz = math.cos(a), math.sin(a)
        px, pz = -cz, cx  # across the blade
        base = len(v)
        v += [(px * w + cx * 0.06, 0.0, pz * w + cz * 0.06), (-px * w + cx * 0.06, 0.0, -pz * w + cz * 0.06),
              (cx * lean, h, cz * lean)]
        f += [(base + 1, base + 2, base + 3), (base + 1, base + 3, base + 2)]
    with open(path, "w") as out:
        out.write("# The terrain's scattered grass tuft, made by assets-src/nature.py\n")
        out.writelines("v %.4f %.4f %.4f\n" % p for p in v)
        out.write("vn 0 1 0\n")
        out.writelines("f %d//1 %d//1 %d//1\n" % t for t in f)
    print("wrote", path)


def write_obj(path, title, v, n, f):
    """An .obj of positions, normals and triangles of (position, normal) index pairs
    (from 0), in the game's axes (Y up)."""
    with open(path, "w") as out:
        out.write("# %s, made by assets-src/nature.py\n" % title)
        out.writelines("v %.4f %.4f %.4f\n" % p for p in v)
        out.writelines("vn %.4f %.4f %.4f\n" % p for p in n)
        out.writelines("f %d//%d %d//%d %d//%d\n" % tuple(i + 1 for pair in t for i in pair) for t in f)
    print("wrote", path)


def hay_bale_obj(path, segs=12, radius=0.65, length=1.3):
    """A round hay bale lying on its side (assets/meshes/hay_bale.obj): a drum along X
    with smooth sides and flat ends, sunk 5 cm into the ground."""
    v, n, f = [], [], []
    cy = radius - 0.05
    for side in (-1, 1):
        for k in range(segs):
            a = 2 * math.pi * k / segs
            v.append((side * length / 2, cy + radius * math.sin(a), radius * math.cos(a)))
    n += [(0, math.sin(2 * math.pi * k / segs), math.cos(2 * math.pi * k / segs)) for k in range(segs)]
    n += [(-1, 0, 0), (1, 0, 0)]
    for k in range(segs):
        a, b = k, (k + 1) % segs
        f += [((a, a), (segs + a, a), (segs + b, b)), ((a, a), (segs + b, b), (b, b))]
    # the ends: fans about their centres, facing out
    for side, ring, normal in ((-1, 0, segs), (1, segs, segs + 1)):
        centre = len(v)
        v.append((side * length / 2, cy, 0))
        for k in range(segs):
            a, b = ring + k, ring + (k + 1) % segs
            f.append(((centre, normal), (b, normal), (a, normal)) if side > 0 else
                     ((centre, normal), (a, normal), (b, normal)))
    write_obj(path, "A round hay bale", v, n, f)


def bush_obj(path, seed=5):
    """A low bush for hedges and roadsides (assets/meshes/bush.obj): three lumpy
    domes side by side, their normals pointing out of each dome so that they shade
    soft."""
    import random
    rnd = random.Random(seed)
    v, n, f = [], [], []
    for cx, cz, r in ((0.0, 0.0, 0.9), (0.75, 0.25, 0.65), (-0.65, 0.2, 0.7)):
        segs, rings = 8, 4
        base = len(v)
        for j in range(rings + 1):
            up = (math.pi / 2) * j / rings           # from the rim up to the top
            for k in range(segs):
                a = 2 * math.pi * k / segs
                bump = 1 + (rnd.uniform(-0.12, 0.12) if j < rings else 0)
                dx, dy, dz = math.cos(up) * math.cos(a), math.sin(up), math.cos(up) * math.sin(a)
                v.append((cx + dx * r * bump, dy * r * 0.85 * bump - 0.1, cz + dz * r * bump))
                n.append((dx, dy, dz))
        for j in range(rings):
            for k in range(segs):
                a, b = base + j * segs + k, base + j * segs + (k + 1) % segs
                c, d = a + segs, b + segs
                f += [((a, a), (c, c), (b, b)), ((b, b), (c, c), (d, d))]
    write_obj(path, "A low bush", v, n, f)


def flower_obj(path, petals=5, seed=9):
    """Meadow flowers (assets/meshes/flower.obj): three small flat heads of petals on
    thin stalks, a hand's width apart; one colour (the scene gives it), normals up so
    that they shade as the grass does. Each face is drawn once, facing up (the copies
    are many: a head is five triangles)."""
    import random
    rnd = random.Random(seed)
    v, f = [], []
    for cx, cz, h in ((0.0, 0.0, 0.3), (0.14, 0.08, 0.22), (-0.1, 0.12, 0.26)):
        h *= rnd.uniform(0.9, 1.1)
        # the stalk: a thin sliver from the ground to the head
        base = len(v)
        v += [(cx - 0.01, 0, cz), (cx + 0.01, 0, cz), (cx, h, cz)]
        f.append((base, base + 2, base + 1))
        # the head: a wedge for each petal round the centre, its face along +Y
        centre = len(v)
        v.append((cx, h + 0.01, cz))
        for k in range(petals):
            a = 2 * math.pi * k / petals + rnd.uniform(0, 0.3)
            v += [(cx + 0.11 * math.cos(a + d), h + 0.025, cz + 0.11 * math.sin(a + d)) for d in (0.32, -0.32)]
            f.append((centre, centre + 1 + 2 * k, centre + 2 + 2 * k))
    with open(path, "w") as out:
        out.write("# Meadow flowers, made by assets-src/nature.py\n")
        out.writelines("v %.4f %.4f %.4f\n" % p for p in v)
        out.write("vn 0 1 0\n")
        out.writelines("f %d//1 %d//1 %d//1\n" % tuple(i + 1 for i in t) for t in f)
    print("wrote", path)


MODELS = {"tree_round": tree_round, "tree_pine": tree_pine, "tree_tall": tree_tall, "tree_birch": tree_birch,
          "bush": bush, "rock_a": rock_a, "rock_b": rock_b, "grass_tuft": grass_tuft}

if __name__ == "__main__":
    for name, fn in MODELS.items():
        common.build_one(name, fn)
    meshes = os.path.join(os.path.dirname(os.path.abspath(common.out_dir())), "meshes")
    os.makedirs(meshes, exist_ok=True)
    grass_tuft_obj(os.path.join(meshes, "grass_tuft.obj"))
    hay_bale_obj(os.path.join(meshes, "hay_bale.obj"))
    bush_obj(os.path.join(meshes, "bush.obj"))
    flower_obj(os.path.join(meshes, "flower.obj"))
