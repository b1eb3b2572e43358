"""Places the match map's models: three settlements (a town on a crossroads, a
village, a farm with a warehouse and a tower), fences and walls round their yards,
and trees, rocks and bushes over the open land. Rewrites the "Map" object of
assets/scenes/match.json: every object this script placed before (names starting
Building, Prop, Tree, Rock, Bush, Road, and the old Roof boxes) is replaced; its
Terrain stays. The same seed places the same map.

Everything the player cannot walk through gets a box collider of its footprint, so
the navigation mesh is built around it; bushes and grass have none. Each thing
stands on the terrain's ground (its heights from scripts/make-terrain.py), at the
lowest point under its footprint so that no edge floats: buildings, fences and
walls only where the ground is level, trees, rocks and bushes on gentle slopes
too. The terrain's scattered small rocks and grass tufts are kept off the streets
and out of the yards: the script gives their Scatter the clearings.

    python3 assets-src/place_map.py
"""
import json
import math
import os
import random
import sys

import importlib.util

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENE = os.path.join(ROOT, "assets", "scenes", "match.json")

_spec = importlib.util.spec_from_file_location("make_terrain", os.path.join(ROOT, "scripts", "make-terrain.py"))
terrain = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(terrain)

# width (x), height, depth (z) of each model's solid part, in the game's axes; kept
# in step with FOOTPRINTS in buildings.py (x, depth, height there)
SOLID = {
    "house_small": (8.0, 5.6, 6.0), "house_large": (10.0, 8.6, 8.0), "house_flat": (9.0, 6.6, 7.0),
    "warehouse": (20.0, 8.4, 14.0), "tower": (5.0, 16.0, 5.0),
    "fence": (4.0, 1.2, 0.2), "wall": (4.0, 2.2, 0.4),
    "rock_a": (2.2, 0.9, 2.0), "rock_b": (4.0, 1.7, 3.4),
    "tree_round": (0.7, 4.0, 0.7), "tree_pine": (0.7, 4.0, 0.7), "tree_tall": (0.6, 5.0, 0.6),
    "tree_birch": (0.7, 4.0, 0.7),
    "crate": (1.0, 1.0, 1.0),
}
RADIUS = {"tree_round": 2.5, "tree_pine": 2.2, "tree_tall": 1.8, "bush": 1.4, "rock_a": 1.5, "rock_b": 2.6,
          "grass_tuft": 0.4}
PLACED_PREFIXES = ("Building", "Prop", "Tree", "Rock", "Bush", "Roof", "Road")
GROUND_HALF = 590.0
LEVEL = 0.3        # metres the ground may fall across a building's or fence's footprint
NATURE = ("tree_round", "tree_pine", "tree_tall", "tree_birch", "bush", "rock_a", "rock_b", "grass_tuft")


def ground(x, z, r):
    """The lowest and highest ground under a footprint of radius r about x, z."""
    hs = [terrain.ground_height(x + dx * r, z + dz * r)
          for dx, dz in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1), (0.7, 0.7), (-0.7, 0.7), (0.7, -0.7), (-0.7, -0.7))]
    return min(hs), max(hs)


class Map:
    def __init__(self, seed=7):
        self.rnd = random.Random(seed)
        self.taken = []         # (x, z, radius)
        self.objects = []
        self.counts = {}

    def free(self, x, z, r, margin=1.0, fall=LEVEL):
        """Whether a footprint of radius r fits at x, z: on the map, on ground that
        falls no more than `fall` metres across it, clear of what stands."""
        if abs(x) > GROUND_HALF - r or abs(z) > GROUND_HALF - r:
            return False
        low, high = ground(x, z, r)
        if high - low > fall:
            return False
        return all(math.hypot(x - tx, z - tz) >= r + tr + margin for tx, tz, tr in self.taken)

    def put(self, model, prefix, x, z, yaw=0.0, collide=True, radius=None, scale=None):
        self.counts[prefix] = self.counts.get(prefix, 0) + 1
        if radius is None:
            w, _, d = SOLID.get(model, (2 * RADIUS.get(model, 1), 0, 2 * RADIUS.get(model, 1)))
            radius = math.hypot(w, d) / 2 * (scale or 1)
        y = round(ground(x, z, radius)[0], 2)
        o = {"name": "%s_%s_%d" % (prefix, model, self.counts[prefix]),
             "position": [round(x, 2), y if y else 0, round(z, 2)]}
        if yaw:
            o["euler"] = [0, round(yaw, 1), 0]
        if scale:
            o["scale"] = [scale, scale, scale]
        comps = [{"class": "Model", "asset": "models/%s.glb" % model}]
        if collide and model in SOLID:
            w, h, d = SOLID[model]
            comps.append({"class": "BoxCollider", "size": [w, h, d], "center": [0, round(h / 2, 2), 0]})
        o["components"] = comps
        self.objects.append(o)
        self.taken.append((x, z, radius))
        return o

    # --- settlements -----------------------------------------------------------
    def street(self, x0, z0, x1, z1, kinds, spacing, setback, fence_yards=True):
        """Lots along both sides of a straight street from (x0, z0) to (x1, z1):
        each faces the street, some with a fenced back yard and a tree."""
        length = math.hypot(x1 - x0, z1 - z0)
        ux, uz = (x1 - x0) / length, (z1 - z0) / length
        self.road(x0, z0, x1, z1)
        nx, nz = -uz, ux   # to the left of the street
        n = int(length // spacing)
        for i in range(n):
            t = (i + 0.5) * spacing
            for side in (1, -1):
                kind = self.rnd.choice(kinds)
                w, _, d = SOLID[kind]
                off = setback + d / 2
                cx, cz = x0 + ux * t + nx * off * side, z0 + uz * t + nz * off * side
                # the model's door is on its +Z (game) side: turn it to face the street
                face = math.degrees(math.atan2(-nx * side, -nz * side))
                yaw = round(face / 90) * 90 % 360
                if not self.free(cx, cz, math.hypot(w, d) / 2, margin=0.5):
                    continue
                self.put(kind, "Building", cx, cz, yaw)
                if fence_yards and self.rnd.random() < 0.45:
                    self.yard(cx, cz, w, d, yaw)

    def road(self, x0, z0, x1, z1, width=7.0):
        """A paved strip just above the ground (drawn, walked on through the ground's
        own collider), with a dashed centre line."""
        length = math.hypot(x1 - x0, z1 - z0)
        yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
        self.counts["Road"] = self.counts.get("Road", 0) + 1
        n = self.counts["Road"]
        self.objects.append({
            "name": "Road_%d" % n, "position": [round((x0 + x1) / 2, 2), 0.02, round((z0 + z1) / 2, 2)],
            "euler": [0, round(yaw, 1), 0], "scale": [width, 0.04, round(length + width, 2)],
            "components": [{"class": "MeshShape", "shape": "box", "castShadows": False,
                            "material": {"color": [0.36, 0.36, 0.38, 1]}}],
            "children": [{"name": "Line", "position": [0, 0.55, 0], "scale": [0.025, 0.1, 1],
                          "components": [{"class": "MeshShape", "shape": "box", "castShadows": False,
                                          "material": {"color": [0.95, 0.92, 0.8, 1]}}]}]})

    def yard(self, cx, cz, w, d, yaw):
        """A fence along the back of a lot (the side away from the street), and a tree."""
        a = math.radians(yaw)
        bx, bz = -math.sin(a), -math.cos(a)       # towards the back
        px, pz = math.cos(a), -math.sin(a)        # along the back
        back = d / 2 + 5.0
        segments = int(math.ceil((w + 4) / 4))
        for k in range(segments):
            s = (k - (segments - 1) / 2) * 4.0
            fx, fz = cx + bx * back + px * s, cz + bz * back + pz * s
            if self.free(fx, fz, 1.2, margin=0.0):
                self.put(self.rnd.choice(("fence", "fence", "wall")), "Prop", fx, fz, yaw, radius=1.2)
        tx, tz = cx + bx * (d / 2 + 2.5) + px * (w / 2 - 1), cz + bz * (d / 2 + 2.5) + pz * (w / 2 - 1)
        if self.free(tx, tz, 1.5, margin=0.0):
            self.put(self.rnd.choice(("tree_round", "tree_tall")), "Tree", tx, tz, self.rnd.randrange(360),
                     radius=1.5)

    def farm(self, cx, cz):
        self.put("warehouse", "Building", cx, cz, 0)
        self.put("tower", "Building", cx + 18, cz - 14, 0)
        self.put("house_small", "Building", cx - 20, cz - 4, 90)
        for k in range(6):
            self.put("crate", "Prop", cx - 4 + k * 1.3, cz - 10.5, 0, radius=0.7)
        # a paddock of fences
        x0, z0, x1, z1 = cx - 34, cz + 14, cx + 14, cz + 34
        for x in range(int(x0), int(x1), 4):
            for z in (z0, z1):
                if self.free(x + 2, z, 1.2, margin=0.0):
                    self.put("fence", "Prop", x + 2, z, 0, radius=1.2)
        for z in range(int(z0), int(z1), 4):
            for x in (x0, x1):
                if self.free(x, z + 2, 1.2, margin=0.0):
                    self.put("fence", "Prop", x, z + 2, 90, radius=1.2)

    # --- the open land -----------------------------------------------------------
    def scatter(self, model, prefix, count, collide, near=None, spread=None, scale=(0.85, 1.25)):
        placed = tries = 0
        while placed < count and tries < count * 40:
            tries += 1
            if near:
                a = self.rnd.random() * 2 * math.pi
                d = spread * math.sqrt(self.rnd.random())
                x, z = near[0] + d * math.cos(a), near[1] + d * math.sin(a)
            else:
                x = self.rnd.uniform(-GROUND_HALF, GROUND_HALF)
                z = self.rnd.uniform(-GROUND_HALF, GROUND_HALF)
            s = round(self.rnd.uniform(*scale), 2)
            r = RADIUS[model] * s
            if not self.free(x, z, r, fall=max(LEVEL, 0.6 * r)):
                continue
            self.put(model, prefix, x, z, self.rnd.randrange(360), collide=collide, radius=r,
                     scale=s if s != 1 else None)
            placed += 1


# Where the match's fight starts (the player lands by it and the enemies come to
# it): nothing is added near it that the bot's fight would have to shoot through.
FIGHT = (0.0, 90.0, 60.0)
HAY = [0.84, 0.66, 0.36, 1]
HEDGE = [0.26, 0.47, 0.22, 1]


STONE = {"shape": "sphere", "position": [0, 0.1, 0], "scale": [1.2, 0.7, 0.9], "material": {"color": [0.55, 0.54, 0.5, 1]}}


def scatter_object(name, x, z, area, count, seed, mesh, color, scale=(0.8, 1.15), clearings=()):
    """A patch of instanced copies of one mesh (drawn in one go, no collider); a mesh
    given as a dict is the part itself."""
    part = mesh if isinstance(mesh, dict) else {"mesh": mesh, "material": {"color": color}}
    c = {"class": "Scatter", "count": count, "seed": seed, "area": [round(area[0], 1), round(area[1], 1)],
         "minScale": scale[0], "maxScale": scale[1], "drawDistance": 220, "parts": [part]}
    if clearings:
        c["clearings"] = [list(k) for k in clearings]
    return {"name": name, "position": [round(x, 2), 0, round(z, 2)], "components": [c]}


def plant_birches(m):
    """Every other round tree becomes a birch: the same place, turn and trunk
    collider (so the navigation mesh and the fights stay as they were), another
    crown among the woods' greens."""
    k = 0
    for o in m.objects:
        model = o["components"][0].get("asset")
        if model == "models/tree_round.glb":
            k += 1
            if k % 2 == 0:
                o["components"][0]["asset"] = "models/tree_birch.glb"
                o["name"] = o["name"].replace("tree_round", "tree_birch")


def shrub_houses(m):
    """Shrubs round every house: a few bush copies in a strip 2.5 m wide about its
    walls, drawn instanced by a Scatter on the house's own object (a scene object
    more would lengthen the match's load, see dress_fields)."""
    for k, o in enumerate(m.objects):
        model = o["components"][0].get("asset", "")
        if not model.startswith("models/house_"):
            continue
        w, _, d = SOLID[model[7:-4]]
        if round(o.get("euler", [0, 0, 0])[1] / 90) % 2:
            w, d = d, w
        o["components"].append({
            "class": "Scatter", "count": 5, "seed": 400 + k, "area": [w + 5, d + 5], "minScale": 0.45, "maxScale": 0.8,
            "drawDistance": 160, "clearings": [[o["position"][0], o["position"][2], round(math.hypot(w, d) / 2 + 0.4, 2)]],
            "parts": [{"mesh": "meshes/bush.obj", "material": {"color": HEDGE}}]})


def dress_fields(m):
    """Hay bales on the meadows, hedges along the fields' edges and bushes and stones
    by the tracks: instanced patches (each one draw), standing at y 0, so only where
    the ground is level; none over a road, a building or a tree, none by the fight.

    Each patch is a scene object, and the match loads 64 objects a frame: a patch
    more that makes the load a frame longer moves the plane on by a frame before the
    jump, and the bot's whole match plays out differently (tests/match counts its
    hits). Check that test when the count crosses a multiple of 64 (703 today)."""
    rnd = random.Random(23)
    out = []

    def clear_of(x, z, r):
        return (terrain.road_distance(x, z) > r + 4 and abs(terrain.ground_height(x, z)) < 0.15
                and math.hypot(x - FIGHT[0], z - FIGHT[1]) > FIGHT[2]
                and all(math.hypot(x - tx, z - tz) > r + tr + 1 for tx, tz, tr in m.taken))

    def standing(x0, z0, x1, z1):
        """What stands inside a rectangle, as clearings."""
        return [(round(tx, 1), round(tz, 1), round(tr + 1.5, 1)) for tx, tz, tr in m.taken
                if x0 - tr < tx < x1 + tr and z0 - tr < tz < z1 + tr]

    n = 0
    for x0, z0, x1, z1, kind, rows in terrain.FIELDS:
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        if math.hypot(cx - FIGHT[0], cz - FIGHT[1]) < FIGHT[2]:
            continue
        level = all(abs(terrain.ground_height(x, z)) < 0.15 for x in (x0, cx, x1) for z in (z0, cz, z1))
        if kind == "meadow" and level:
            n += 1
            area = (x1 - x0 - 8, z1 - z0 - 8)
            out.append(scatter_object("Prop_hay_%d" % n, cx, cz, area, int(area[0] * area[1] / 300), 100 + n,
                                      "meshes/hay_bale.obj", HAY, (0.9, 1.1), standing(x0, z0, x1, z1)))
        # a hedge along one or two of its sides, where nothing crosses them
        sides = [((x0 + x1) / 2, z0, x1 - x0, 1.4), ((x0 + x1) / 2, z1, x1 - x0, 1.4),
                 (x0, (z0 + z1) / 2, 1.4, z1 - z0), (x1, (z0 + z1) / 2, 1.4, z1 - z0)]
        rnd.shuffle(sides)
        for hx, hz, w, d in sides[:rnd.choice((1, 2))]:
            length = max(w, d)
            steps = [k / 8 for k in range(9)]
            line = [(hx + (t - 0.5) * (w if w > d else 0), hz + (t - 0.5) * (d if d > w else 0)) for t in steps]
            if not all(clear_of(x, z, 1.0) for x, z in line):
                continue
            n += 1
            out.append(scatter_object("Prop_hedge_%d" % n, hx, hz, (w, d), int(length / 1.6), 200 + n,
                                      "meshes/bush.obj", HEDGE, (0.7, 1.1)))
    # by the tracks: a clump every 34 m or so, on either side in turn
    for k, ((ax, az), (bx, bz)) in enumerate(terrain.TRACKS):
        length = math.hypot(bx - ax, bz - az)
        ux, uz = (bx - ax) / length, (bz - az) / length
        for i in range(int(length // 34)):
            t = (i + 0.5) * 34 + rnd.uniform(-8, 8)
            side = 1 if (i + k) % 2 else -1
            off = rnd.uniform(6.5, 9)
            x, z = ax + ux * t - uz * off * side, az + uz * t + ux * off * side
            # the track bends a little: keep the clump its distance from where it runs
            if not clear_of(x, z, 3.5):
                continue
            n += 1
            stones = rnd.random() < 0.3
            out.append(scatter_object("Prop_roadside_%d" % n, x, z, (5, 5), rnd.choice((2, 3, 4)), 300 + n,
                                      STONE if stones else "meshes/bush.obj", HEDGE,
                                      (0.6, 1.1) if not stones else (0.5, 1.0)))
    m.objects += out
    print("dressed the fields: %d patches" % len(out))


def clear_settlements(kept, placed):
    """Gives the terrain's scattered copies that may fall in the play area (those
    without a clearing the size of it) clearings over the streets and round every
    building, fence, wall and crate."""
    clearings = []
    for o in placed:
        x, _, z = o["position"]
        if o["name"].startswith("Road"):
            yaw = math.radians(o["euler"][1])
            width, length = o["scale"][0], o["scale"][2]
            for k in range(int(length // 4) + 1):
                t = k * 4 - length / 2
                clearings.append([round(x + math.sin(yaw) * t, 1), round(z + math.cos(yaw) * t, 1), width / 2 + 0.5])
            continue
        if "asset" not in o["components"][0]:
            continue   # an instanced patch: small things, nothing to keep clear
        model = o["components"][0]["asset"][7:-4]
        if model in NATURE:
            continue
        w, _, d = SOLID[model]
        clearings.append([x, z, round(math.hypot(w, d) / 2 + 1.5, 1)])
    for o in kept:
        for c in o.get("components", []):
            if c.get("class") == "Scatter" and not any(r >= 300 for _, _, r in c.get("clearings", [])):
                c["clearings"] = clearings


def main():
    scene = json.load(open(SCENE, encoding="utf-8"))
    world = next(o for o in scene["objects"] if o["name"] == "Map")
    keep = [o for o in world.get("children", []) if not o["name"].startswith(PLACED_PREFIXES)]
    m = Map()
    # the town: two streets crossing near the middle of the map
    homes = ["house_small", "house_large", "house_flat", "house_small", "house_large"]
    m.street(-20, 40, 150, 40, homes, 16, 6)
    m.street(60, -40, 60, 170, homes, 16, 6)
    # the village to the west, the farm to the south-east
    m.street(-240, -40, -120, -110, ["house_small", "house_small", "house_large"], 18, 6)
    m.farm(150, -200)
    # woods (clusters) and single trees, rocks and bushes everywhere else
    for cx, cz, n in ((-120, 160, 24), (220, 160, 18), (-40, -300, 20), (-380, 40, 18), (420, -80, 18),
                      (100, 330, 14), (-200, -420, 12), (300, -420, 12)):
        m.scatter("tree_pine", "Tree", n // 2, True, near=(cx, cz), spread=60)
        m.scatter("tree_round", "Tree", n // 3, True, near=(cx, cz), spread=70)
        m.scatter("tree_tall", "Tree", n // 6, True, near=(cx, cz), spread=70)
    m.scatter("tree_round", "Tree", 30, True)
    m.scatter("tree_pine", "Tree", 20, True)
    m.scatter("rock_a", "Rock", 30, True, scale=(0.7, 1.6))
    m.scatter("rock_b", "Rock", 15, True, scale=(0.8, 1.5))
    m.scatter("bush", "Bush", 60, False)
    # bushes by the houses
    for o in list(m.objects):
        if o["name"].startswith("Building_house"):
            x, _, z = o["position"]
            m.scatter("bush", "Bush", 1, False, near=(x, z), spread=9)
    plant_birches(m)
    shrub_houses(m)
    dress_fields(m)
    world["children"] = keep + m.objects
    clear_settlements(keep, m.objects)
    text = json.dumps(scene, ensure_ascii=False, indent=2) + "\n"
    with open(SCENE, "w", encoding="utf-8") as f:
        f.write(text)
    kinds = {}
    for o in m.objects:
        k = o["components"][0].get("asset", "models/%s.glb" % o["components"][0].get("class", "road").lower())
        kinds[k] = kinds.get(k, 0) + 1
    print("placed %d models: %s" % (len(m.objects), ", ".join("%s %d" % (k[7:-4], v) for k, v in sorted(kinds.items()))))


if __name__ == "__main__":
    main()
