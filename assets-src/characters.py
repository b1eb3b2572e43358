"""The characters: one rig and one low-poly body, dressed in variants for the player,
the enemies and the motorbike rider. Each variant is one .glb with the skinned
body, the clips of rig.py it uses (CLIPS), and a "WeaponSocket" node on the right hand where the
held weapon goes (the weapon's grip at its origin, its barrel along +Z, as the
weapon models are made).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import rig  # noqa: E402
from common import MeshBuilder, at  # noqa: E402
from mathutils import Matrix  # noqa: E402

VARIANTS = {
    "player": dict(jacket="cloth_orange", shirt="cloth_white", pants="cloth_navy", boots="boot",
                   skin="skin", hair="hair_brown", hat="cap", hat_colour="cloth_navy",
                   vest=None, gloves=None),
    "enemy_soldier": dict(jacket="cloth_olive", shirt="cloth_olive_dark", pants="cloth_olive_dark",
                          boots="boot", skin="skin", hair="hair_black", hat="helmet",
                          hat_colour="cloth_olive", vest="cloth_charcoal", gloves="cloth_charcoal"),
    "enemy_raider": dict(jacket="cloth_grey", shirt="cloth_charcoal", pants="cloth_charcoal",
                         boots="boot", skin="skin_dark", hair="hair_black", hat="beanie",
                         hat_colour="cloth_red", vest="cloth_olive", gloves=None),
    "enemy_scout": dict(jacket="cloth_tan", shirt="cloth_white", pants="cloth_olive", boots="boot",
                        skin="skin", hair="hair_brown", hat="helmet", hat_colour="cloth_tan",
                        vest="cloth_olive_dark", gloves="cloth_charcoal"),
    "rider": dict(jacket="cloth_red", shirt="cloth_charcoal", pants="cloth_charcoal", boots="boot",
                  skin="skin", hair="hair_black", hat="moto_helmet", hat_colour="paint_white",
                  vest=None, gloves="cloth_charcoal"),
}

# The clips each variant carries (what its animators name, and the rest of what it
# does): the player every clip but the ride; the enemies what they do on the ground;
# the rider its ride (its crash is the rider controller's own pose) and the aim that
# places the weapon socket.
GROUND = ["Idle", "Walk", "Run", "Crouch", "CrouchWalk", "Aim", "Fire", "Reload", "Jump", "Fall", "Land",
          "Hit", "Death"]
CLIPS = {"player": [c for c in rig.clips() if c != "Ride"], "enemy_soldier": GROUND, "enemy_raider": GROUND,
         "enemy_scout": GROUND, "rider": ["Idle", "Aim", "Ride"]}


def limb(mb, bone, p0, p1, r0, r1, colour, segs=6):
    mb.cylinder(p0, p1, r0, r1, colour, segs=segs, bone=bone, phase=0.5)


def body(mb, v):
    j, p, s = v["jacket"], v["pants"], v["skin"]
    # pelvis and legs
    mb.box((0, 0, 1.0), (0.33, 0.2, 0.17), p, bone="Hips")
    mb.box((0, 0, 1.08), (0.34, 0.21, 0.04), "rubber", bone="Hips")  # belt
    mb.box((0, -0.106, 1.08), (0.06, 0.01, 0.035), "metal_light", bone="Hips")  # buckle
    for side, x in (("L", 0.1), ("R", -0.1)):
        limb(mb, "UpperLeg." + side, (x, 0, 0.99), (x, 0, 0.5), 0.096, 0.076, p, 7)
        limb(mb, "LowerLeg." + side, (x, 0, 0.55), (x, 0.0, 0.16), 0.076, 0.062, p, 7)
        # boot: an ankle cuff and a foot
        limb(mb, "Foot." + side, (x, 0.0, 0.2), (x, 0.0, 0.04), 0.066, 0.068, v["boots"], 7)
        mb.box((x, -0.05, 0.045), (0.12, 0.27, 0.09), v["boots"], bone="Foot." + side,
               taper=(0.95, 0.85))
        mb.box((x, -0.05, 0.008), (0.125, 0.28, 0.018), "rubber", bone="Foot." + side)
        # knee pads on the soldiers
        if v.get("vest"):
            mb.box((x, -0.07, 0.53), (0.1, 0.03, 0.1), v["vest"], bone="LowerLeg." + side)
    # torso: tapered jacket, the shirt at the collar
    mb.box((0, 0, 1.17), (0.32, 0.2, 0.2), j, bone="Spine", taper=(1.06, 1.05))
    mb.box((0, 0, 1.35), (0.4, 0.24, 0.22), j, bone="Chest", taper=(1.0, 0.95))
    mb.box((0, 0, 1.455), (0.28, 0.18, 0.04), j, bone="Chest")
    mb.box((0, -0.1, 1.43), (0.1, 0.05, 0.05), v["shirt"], bone="Chest")
    # zip line and pockets
    mb.box((0, -0.117, 1.26), (0.015, 0.01, 0.34), "metal_dark", bone="Chest")
    mb.box((0.09, -0.107, 1.13), (0.08, 0.012, 0.06), "cloth_charcoal" if j != "cloth_charcoal"
           else "cloth_grey", bone="Spine")
    mb.box((-0.09, -0.107, 1.13), (0.08, 0.012, 0.06), "cloth_charcoal" if j != "cloth_charcoal"
           else "cloth_grey", bone="Spine")
    if v.get("vest"):
        c = v["vest"]
        mb.box((0, 0, 1.3), (0.42, 0.27, 0.3), c, bone="Chest", taper=(0.95, 1.0))
        for x in (-0.1, 0.0, 0.1):
            mb.box((x, -0.14, 1.22), (0.08, 0.04, 0.09), c, bone="Chest", top="cloth_charcoal")
        mb.box((0, 0.12, 1.2), (0.42, 0.02, 0.03), "rubber", bone="Chest")
    # neck and head
    limb(mb, "Neck", (0, 0, 1.44), (0, 0, 1.56), 0.055, 0.05, s, 6)
    # a head a little larger than life, as stylised figures have, grown about the neck
    mb.matrix = at(0, 0, 1.53) @ Matrix.Scale(1.16, 4) @ at(0, 0, -1.53)
    head(mb, v)
    mb.matrix = Matrix.Identity(4)
    # arms: shoulder caps, sleeves, skin forearms or gloves, mitten hands
    for side, sx in (("L", 1), ("R", -1)):
        mb.sphere((0.2 * sx, 0, 1.42), 0.075, j, segs=7, rings=4, bone="UpperArm." + side)
        limb(mb, "UpperArm." + side, (0.195 * sx, 0, 1.43), (0.232 * sx, 0, 1.14), 0.066, 0.056, j, 6)
        limb(mb, "LowerArm." + side, (0.232 * sx, 0, 1.18), (0.245 * sx, 0, 1.04), 0.056, 0.052, j, 6)
        limb(mb, "LowerArm." + side, (0.245 * sx, 0, 1.04), (0.252 * sx, 0, 0.93), 0.042, 0.036, s, 6)
        hand = v.get("gloves") or s
        mb.box((0.254 * sx, 0, 0.875), (0.05, 0.085, 0.1), hand, bone="Hand." + side, taper=(0.9, 0.85))
        mb.box((0.24 * sx, -0.045, 0.89), (0.035, 0.035, 0.06), hand, bone="Hand." + side)


def head(mb, v):
    s, hair = v["skin"], v["hair"]
    b = "Head"
    mb.sphere((0, 0, 1.66), 0.135, s, segs=8, rings=6, bone=b, scale=(0.95, 1.0, 1.12))
    mb.box((0, -0.005, 1.585), (0.17, 0.2, 0.08), s, bone=b, taper=(1.1, 1.05))  # jaw
    # face: eyes, brows, nose, ears
    for x in (0.045, -0.045):
        mb.box((x, -0.128, 1.675), (0.028, 0.01, 0.036), "eye", bone=b)
        mb.box((x, -0.13, 1.705), (0.045, 0.012, 0.012), hair, bone=b)
        mb.box((x * 2.95, 0, 1.655), (0.02, 0.045, 0.06), s, bone=b)
    mb.box((0, -0.14, 1.645), (0.03, 0.03, 0.045), s, bone=b, taper=(0.7, 0.5))
    mb.box((0, -0.122, 1.6), (0.05, 0.01, 0.012), "skin_dark" if s == "skin" else "hair_black", bone=b)
    hat, hc = v["hat"], v["hat_colour"]
    if hat == "helmet":
        mb.sphere((0, 0.005, 1.72), 0.155, hc, segs=8, rings=5, bone=b, scale=(1.0, 1.02, 0.82))
        mb.box((0, 0.0, 1.665), (0.32, 0.3, 0.025), hc, bone=b)
        mb.box((0, -0.02, 1.705), (0.1, 0.22, 0.2), hc, bone=b)
        mb.box((0, -0.155, 1.72), (0.12, 0.03, 0.03), "rubber", bone=b)
    elif hat == "beanie":
        mb.sphere((0, 0.0, 1.72), 0.145, hc, segs=8, rings=5, bone=b, scale=(1.0, 1.0, 0.8))
        mb.box((0, 0, 1.675), (0.29, 0.285, 0.04), hc, bone=b)
    elif hat == "cap":
        mb.sphere((0, 0.01, 1.725), 0.142, hc, segs=8, rings=5, bone=b, scale=(1.0, 1.0, 0.65))
        mb.box((0, -0.15, 1.71), (0.2, 0.12, 0.02), hc, bone=b)
        # hair at the back and sides under the cap
        mb.box((0, 0.07, 1.66), (0.25, 0.1, 0.12), hair, bone=b)
        mb.box((0.12, -0.02, 1.68), (0.03, 0.1, 0.08), hair, bone=b)
        mb.box((-0.12, -0.02, 1.68), (0.03, 0.1, 0.08), hair, bone=b)
    elif hat == "moto_helmet":
        mb.sphere((0, 0.0, 1.67), 0.158, hc, segs=10, rings=7, bone=b, scale=(0.95, 1.05, 1.05))
        mb.box((0, -0.15, 1.68), (0.2, 0.06, 0.08), "glass", bone=b)
        mb.box((0, 0.0, 1.82), (0.04, 0.34, 0.03), "paint_red", bone=b)
    else:
        mb.sphere((0, 0.01, 1.71), 0.14, hair, segs=8, rings=5, bone=b, scale=(1.0, 1.02, 0.8))


def build(name, v, out):
    common.reset()
    common._material = None
    r = rig.make_armature("Rig")
    mb = MeshBuilder()
    body(mb, v)
    obj = mb.to_object(name + "_body", parent=r)
    mod = obj.modifiers.new("Armature", "ARMATURE")
    mod.object = r
    table = rig.clips()
    rig.make_actions(r, {c: table[c] for c in CLIPS[name]})
    # the held weapon's place: in the aim pose, on the right hand, level and facing
    # forward (Blender's -Y, the game's +Z)
    pose = rig.pose_matrix(r, "Aim")
    hand = pose["Hand.R"]
    grip = hand @ Matrix.Translation((0, 0.05, 0))
    socket = common.empty("WeaponSocket")
    want = Matrix.Translation(grip.to_translation()) @ common.rot(0, 0, 0)
    rig.attach_to_bone(socket, r, "Hand.R", want, pose)
    bpy_obj_back = common.empty("BackSocket")
    bpy_obj_back.parent = r
    bpy_obj_back.parent_type = "BONE"
    bpy_obj_back.parent_bone = "Chest"
    rest = r.data.bones["Chest"]
    tail = rest.matrix_local @ Matrix.Translation((0, rest.length, 0))
    bpy_obj_back.matrix_basis = tail.inverted() @ Matrix.Translation((0, 0.16, 1.3))
    common.export(os.path.join(out, name + ".glb"), animations=True)


if __name__ == "__main__":
    out = common.out_dir()
    only = [a for a in sys.argv[sys.argv.index("--") + 1:][1:]] if "--" in sys.argv else []
    for name, v in VARIANTS.items():
        if not only or name in only:
            build(name, v, out)
