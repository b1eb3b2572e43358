"""The catalog's weapons and their attachments. A weapon's origin is its grip,
where the hand holds it (the characters' "WeaponSocket"); its barrel points along
-Y (the game's +Z). Each weapon has empty nodes where attachments go: "SightMount"
(on top of the receiver), "MuzzleMount" (the barrel's end), "GripMount" (under the
fore-end). An attachment's origin is the point that meets its mount.

Files: weapon_<id>.glb for the catalog's weapon_id, attachments by their equipType
(sight_2x.glb, xiaoyin_1.glb, ...)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
from common import MeshBuilder  # noqa: E402


def rifle(mb, length, barrel, stock, mag, body="metal_dark", trim="metal", furniture="metal_dark",
          mag_colour="metal_dark", scope_rail=True, bolt=False, drum=False):
    """A long gun: receiver around the grip, barrel forward, stock back, magazine."""
    rl = length * 0.42   # receiver length
    y0 = -0.12           # receiver front relative to the grip
    mb.box((0, y0 + rl / 2 - rl * 0.75, 0.06), (0.05, rl, 0.075), body)
    mb.box((0, -0.06, 0.02), (0.055, 0.3, 0.03), trim)
    # fore-end and barrel
    fe = length * 0.25
    mb.box((0, y0 - rl * 0.75 - fe / 2 + 0.02, 0.055), (0.05, fe, 0.06), furniture, taper=(0.9, 1.0))
    yb = y0 - rl * 0.75 - fe
    mb.cylinder((0, yb + 0.03, 0.065), (0, yb - barrel, 0.065), 0.012, 0.011, "metal_dark", segs=6)
    mb.box((0, yb - barrel + 0.05, 0.095), (0.008, 0.02, 0.03), "metal_dark")   # front sight
    # grip and trigger guard
    mb.box((0, 0.01, -0.04), (0.035, 0.05, 0.1), furniture, taper=(1.0, 1.2))
    mb.box((0, -0.04, -0.01), (0.01, 0.06, 0.01), "metal_dark")
    # stock
    if stock == "fixed":
        mb.box((0, 0.2, 0.035), (0.045, 0.24, 0.09), furniture, taper=(1.0, 1.0))
        mb.box((0, 0.33, 0.02), (0.05, 0.03, 0.13), "rubber")
    elif stock == "skeleton":
        mb.box((0, 0.18, 0.08), (0.02, 0.22, 0.02), "metal_dark")
        mb.box((0, 0.18, 0.0), (0.02, 0.22, 0.02), "metal_dark")
        mb.box((0, 0.3, 0.04), (0.035, 0.03, 0.12), "rubber")
    elif stock == "wood":
        mb.box((0, 0.22, 0.02), (0.045, 0.3, 0.1), "wood", taper=(0.9, 1.3))
        mb.box((0, 0.38, 0.0), (0.05, 0.03, 0.14), "wood_dark")
    # magazine
    if mag == "curved":
        mb.box((0, -0.12, -0.04), (0.03, 0.06, 0.1), mag_colour)
        mb.box((0, -0.14, -0.12), (0.03, 0.06, 0.08), mag_colour)
    elif mag == "straight":
        mb.box((0, -0.11, -0.06), (0.028, 0.05, 0.14), mag_colour)
    elif mag == "box":
        mb.box((0, -0.1, -0.02), (0.032, 0.08, 0.06), mag_colour)
    if drum:
        mb.cylinder((-0.03, -0.12, -0.07), (0.03, -0.12, -0.07), 0.06, 0.06, mag_colour, segs=10)
    if scope_rail:
        mb.box((0, -0.1, 0.105), (0.03, rl * 0.7, 0.012), "metal_dark")
    if bolt:
        mb.cylinder((0.03, -0.02, 0.08), (0.07, -0.0, 0.08), 0.008, 0.008, "metal_light", segs=4)
        mb.sphere((0.075, 0, 0.08), 0.015, "metal_light", segs=6, rings=4)
    return {"SightMount": (0, -0.1, 0.111), "MuzzleMount": (0, yb - barrel, 0.065),
            "GripMount": (0, y0 - rl * 0.75 - fe / 2, 0.025)}


def shotgun(mb, pump):
    m = rifle(mb, 0.95, 0.42, "wood", None, furniture="wood", scope_rail=False)
    mb.cylinder((0, -0.2, 0.035), (0, -0.62, 0.035), 0.014, 0.014, "metal_dark", segs=6)  # tube
    if pump:
        mb.box((0, -0.4, 0.04), (0.05, 0.16, 0.05), "wood_dark")
    else:
        mb.box((0, -0.12, -0.05), (0.035, 0.08, 0.12), "metal_dark")
    return m


def pistol(mb, revolver):
    if revolver:
        mb.box((0, -0.03, 0.06), (0.035, 0.08, 0.06), "metal")
        mb.cylinder((-0.02, -0.03, 0.06), (0.02, -0.03, 0.06), 0.03, 0.03, "metal_light", segs=8)
        mb.cylinder((0, -0.07, 0.075), (0, -0.2, 0.075), 0.01, 0.01, "metal", segs=6)
        mb.box((0, 0.02, -0.02), (0.03, 0.04, 0.09), "wood", taper=(1.0, 1.3))
        muzzle = (0, -0.2, 0.075)
    else:
        mb.box((0, -0.05, 0.06), (0.03, 0.17, 0.035), "metal_dark")
        mb.box((0, -0.04, 0.035), (0.028, 0.14, 0.02), "metal")
        mb.box((0, 0.0, -0.02), (0.028, 0.04, 0.1), "rubber", taper=(1.0, 1.15))
        mb.box((0, -0.035, 0.005), (0.008, 0.03, 0.008), "metal_dark")
        muzzle = (0, -0.135, 0.06)
    return {"MuzzleMount": muzzle, "SightMount": (0, -0.05, 0.078)}


def grenade(mb, smoke):
    if smoke:
        mb.cylinder((0, 0, -0.05), (0, 0, 0.06), 0.03, 0.03, "paint_green", segs=8)
        mb.box((0, 0, 0.065), (0.02, 0.02, 0.012), "metal_light")
        mb.box((0.022, 0, 0.03), (0.01, 0.012, 0.07), "metal_light")
    else:
        mb.sphere((0, 0, 0.0), 0.035, "cloth_olive_dark", segs=8, rings=6, scale=(1, 1, 1.2))
        mb.cylinder((0, 0, 0.035), (0, 0, 0.055), 0.012, 0.012, "metal", segs=6)
        mb.box((0.02, 0, 0.03), (0.01, 0.012, 0.07), "metal_light")
        mb.cylinder((-0.02, 0.0, 0.06), (-0.02, 0.0, 0.07), 0.012, 0.012, "metal_light", segs=6, caps=False)
    return {}


WEAPONS = {
    1: lambda mb: rifle(mb, 0.86, 0.2, "fixed", "curved", mag_colour="cloth_orange"),
    2: lambda mb: rifle(mb, 0.9, 0.22, "wood", "curved", furniture="wood", mag_colour="metal"),
    3: lambda mb: rifle(mb, 1.1, 0.42, "wood", "box", furniture="cloth_olive", bolt=True),
    4: lambda mb: rifle(mb, 1.25, 0.5, "skeleton", "box", body="metal", furniture="metal_dark",
                        bolt=True),
    5: lambda mb: rifle(mb, 1.0, 0.3, "fixed", "straight", furniture="cloth_tan"),
    6: lambda mb: rifle(mb, 0.96, 0.28, "skeleton", "straight", furniture="metal"),
    7: lambda mb: rifle(mb, 0.62, 0.08, "skeleton", "straight", furniture="metal_dark"),
    8: lambda mb: rifle(mb, 0.58, 0.06, "fixed", None, furniture="cloth_grey", drum=True),
    9: lambda mb: shotgun(mb, pump=True),
    10: lambda mb: shotgun(mb, pump=False),
    11: lambda mb: pistol(mb, revolver=False),
    12: lambda mb: pistol(mb, revolver=True),
    13: lambda mb: grenade(mb, smoke=False),
    14: lambda mb: grenade(mb, smoke=True),
}


def sight(mb, power):
    """A red-dot sight for 2x, scopes that grow with the power above it."""
    mb.box((0, 0, 0.01), (0.025, 0.05, 0.02), "metal_dark")
    if power <= 2:
        mb.box((0, 0, 0.04), (0.04, 0.05, 0.045), "metal_dark", taper=(0.9, 1.0))
        mb.box((0, -0.026, 0.042), (0.03, 0.004, 0.032), "lens")
        return
    length = 0.1 + 0.022 * power
    r = 0.018 + 0.0012 * power
    mb.cylinder((0, length / 2, 0.045), (0, -length / 2, 0.045), r, r, "metal_dark", segs=8)
    mb.cylinder((0, -length / 2, 0.045), (0, -length / 2 - 0.03, 0.045), r, r * 1.35, "metal_dark", segs=8)
    mb.cylinder((0, length / 2 + 0.02, 0.045), (0, length / 2, 0.045), r * 1.2, r, "metal_dark", segs=8)
    mb.cylinder((0, -length / 2 - 0.03, 0.045), (0, -length / 2 - 0.031, 0.045), r * 1.2, r * 1.2, "lens",
                segs=8)
    mb.cylinder((0, 0, 0.045 + r), (0, 0, 0.045 + r + 0.012), 0.008, 0.008, "metal", segs=6)


def suppressor(mb, long):
    L = 0.2 if long else 0.14
    mb.cylinder((0, 0, 0), (0, -L, 0), 0.02, 0.02, "metal_dark", segs=8)
    mb.cylinder((0, -L, 0), (0, -L - 0.005, 0), 0.02, 0.014, "metal", segs=8)


def compensator(mb, kind):
    mb.cylinder((0, 0, 0), (0, -0.05 - 0.01 * kind, 0), 0.016, 0.016, "metal", segs=8)
    for k in range(kind + 1):
        mb.box((0, -0.015 - 0.015 * k, 0.012), (0.008, 0.006, 0.01), "metal_dark")


def foregrip(mb):
    mb.box((0, 0, -0.005), (0.025, 0.06, 0.01), "metal_dark")
    mb.cylinder((0, 0, -0.01), (0, 0, -0.1), 0.016, 0.014, "rubber", segs=6)


ATTACHMENTS = {
    "sight_2x": lambda mb: sight(mb, 2), "sight_3x": lambda mb: sight(mb, 3),
    "sight_4x": lambda mb: sight(mb, 4), "sight_6x": lambda mb: sight(mb, 6),
    "sight_8x": lambda mb: sight(mb, 8),
    "xiaoyin_1": lambda mb: suppressor(mb, False), "xiaoyin_2": lambda mb: suppressor(mb, True),
    "buchang_1": lambda mb: compensator(mb, 1), "buchang_2": lambda mb: compensator(mb, 2),
    "buchang_3": lambda mb: compensator(mb, 3), "woba": foregrip,
}


def build_weapon(wid, fn):
    common.reset()
    common._material = None
    mb = MeshBuilder()
    mounts = fn(mb)
    root = mb.to_object("weapon_%d" % wid)
    for name, where in sorted(mounts.items()):
        common.empty(name, where, parent=root)
    common.export(os.path.join(common.out_dir(), "weapon_%d.glb" % wid))


if __name__ == "__main__":
    for wid, fn in WEAPONS.items():
        build_weapon(wid, fn)
    for name, fn in ATTACHMENTS.items():
        common.build_one(name, fn)
