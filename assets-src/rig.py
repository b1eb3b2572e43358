"""The one humanoid rig every character shares (the player, the enemies, the
motorbike riders), and its clips.

Every bone is posed by rotations given about the armature's own axes (X to the
character's left, Y backwards, Z up) in degrees, relative to its parent: a limb
hanging down swings forward with a negative X angle, the spine leans forward with
a positive one; a left arm is raised sideways with a negative Y angle, a right arm
with a positive one. The root's and the hips' moves are in metres on the same axes.
"""
import math

import bpy
from mathutils import Euler, Matrix, Vector

FPS = 30

# name, head, tail, parent
BONES = [
    ("Root", (0, 0, 0), (0, 0, 0.2), None),
    ("Hips", (0, 0, 0.98), (0, 0, 1.08), "Root"),
    ("Spine", (0, 0, 1.08), (0, 0, 1.25), "Hips"),
    ("Chest", (0, 0, 1.25), (0, 0, 1.45), "Spine"),
    ("Neck", (0, 0, 1.45), (0, 0, 1.53), "Chest"),
    ("Head", (0, 0, 1.53), (0, 0, 1.80), "Neck"),
]
for side, s in (("L", 1), ("R", -1)):
    BONES += [
        ("UpperArm." + side, (0.19 * s, 0, 1.42), (0.23 * s, 0, 1.16), "Chest"),
        ("LowerArm." + side, (0.23 * s, 0, 1.16), (0.25 * s, 0, 0.93), "UpperArm." + side),
        ("Hand." + side, (0.25 * s, 0, 0.93), (0.255 * s, 0, 0.84), "LowerArm." + side),
        ("UpperLeg." + side, (0.1 * s, 0, 0.96), (0.1 * s, 0, 0.53), "Hips"),
        ("LowerLeg." + side, (0.1 * s, 0, 0.53), (0.1 * s, 0, 0.1), "UpperLeg." + side),
        ("Foot." + side, (0.1 * s, 0, 0.1), (0.1 * s, -0.16, 0.03), "LowerLeg." + side),
    ]
BONE_NAMES = [b[0] for b in BONES]


def make_armature(name="Rig"):
    arm = bpy.data.armatures.new(name)
    obj = bpy.data.objects.new(name, arm)
    bpy.context.scene.collection.objects.link(obj)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.mode_set(mode="EDIT")
    for bname, head, tail, parent in BONES:
        b = arm.edit_bones.new(bname)
        b.head, b.tail = head, tail
        b.roll = 0.0
        if parent:
            b.parent = arm.edit_bones[parent]
            b.use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")
    for pb in obj.pose.bones:
        pb.rotation_mode = "QUATERNION"
    return obj


def _local_rotation(bone, deg):
    """A rotation about the armature's axes turned into the bone's own frame."""
    b = bone.matrix_local.to_3x3()
    r = Euler([math.radians(a) for a in deg], "XYZ").to_matrix()
    return (b.inverted() @ r @ b).to_quaternion()


def _local_move(bone, move):
    return bone.matrix_local.to_3x3().inverted() @ Vector(move)


# ---- clips ------------------------------------------------------------------------
# A clip: length in seconds, loop, and per bone a list of (time, (x, y, z) degrees);
# "move:Hips" / "move:Root" lists are (time, (x, y, z) metres).

def mirror(side_keys):
    """The same keys for the other side: Y and Z angles change sign."""
    return [(t, (x, -y, -z)) for t, (x, y, z) in side_keys]


def _cycle(length, a, b, phase=0.0):
    """Keys of a swing from a to b and back over the clip (phase 0.5 starts at b)."""
    if phase:
        a, b = b, a
    return [(0.0, a), (length / 2, b), (length, a)]


def _aim_arms():
    return {
        "UpperArm.R": [(0, (-62, 0, 28))],
        "LowerArm.R": [(0, (-48, 0, 10))],
        "Hand.R": [(0, (0, 0, 0))],
        "UpperArm.L": [(0, (-80, 0, -38))],
        "LowerArm.L": [(0, (-18, 0, -8))],
    }


def _const(keys, length):
    """A one-key pose held for the whole clip."""
    return {b: (k if len(k) > 1 else [(0, k[0][1]), (length, k[0][1])]) for b, k in keys.items()}


def clips():
    c = {}
    c["Idle"] = (2.0, True, {
        "Chest": [(0, (0, 0, 0)), (1, (2.5, 0, 0)), (2, (0, 0, 0))],
        "Head": [(0, (0, 0, 0)), (1, (-2, 3, 0)), (2, (0, 0, 0))],
        "UpperArm.L": [(0, (2, 0, 0)), (1, (0, -4, 0)), (2, (2, 0, 0))],
        "UpperArm.R": [(0, (2, 0, 0)), (1, (0, 4, 0)), (2, (2, 0, 0))],
        "LowerArm.L": [(0, (-10, 0, 0)), (1, (-14, 0, 0)), (2, (-10, 0, 0))],
        "LowerArm.R": [(0, (-10, 0, 0)), (1, (-14, 0, 0)), (2, (-10, 0, 0))],
        "move:Hips": [(0, (0, 0, 0)), (1, (0, 0, -0.01)), (2, (0, 0, 0))],
    })

    def gait(length, thigh, knee, arm, elbow, lean, bob, drop):
        """drop lowers the hips so that the lowest foot of the cycle touches the
        ground (bent knees shorten the legs)."""
        h = length / 2
        q = length / 4
        legs = {
            "UpperLeg.L": [(0, (-thigh, 0, 0)), (h, (thigh * 0.8, 0, 0)), (length, (-thigh, 0, 0))],
            "LowerLeg.L": [(0, (knee * 0.2, 0, 0)), (q, (knee * 0.3, 0, 0)), (h, (knee * 0.5, 0, 0)),
                           (h + q, (knee, 0, 0)), (length, (knee * 0.2, 0, 0))],
            "UpperLeg.R": [(0, (thigh * 0.8, 0, 0)), (h, (-thigh, 0, 0)), (length, (thigh * 0.8, 0, 0))],
            "LowerLeg.R": [(0, (knee * 0.5, 0, 0)), (q, (knee, 0, 0)), (h, (knee * 0.2, 0, 0)),
                           (h + q, (knee * 0.3, 0, 0)), (length, (knee * 0.5, 0, 0))],
            "Foot.L": [(0, (10, 0, 0)), (h, (-15, 0, 0)), (length, (10, 0, 0))],
            "Foot.R": [(0, (-15, 0, 0)), (h, (10, 0, 0)), (length, (-15, 0, 0))],
            "UpperArm.L": [(0, (arm, -5, 0)), (h, (-arm, -5, 0)), (length, (arm, -5, 0))],
            "UpperArm.R": [(0, (-arm, 5, 0)), (h, (arm, 5, 0)), (length, (-arm, 5, 0))],
            "LowerArm.L": [(0, (-elbow * 0.6, 0, 0)), (h, (-elbow, 0, 0)), (length, (-elbow * 0.6, 0, 0))],
            "LowerArm.R": [(0, (-elbow, 0, 0)), (h, (-elbow * 0.6, 0, 0)), (length, (-elbow, 0, 0))],
            "Spine": [(0, (lean, 3, 0)), (h, (lean, -3, 0)), (length, (lean, 3, 0))],
            "Chest": [(0, (0, 0, -6)), (h, (0, 0, 6)), (length, (0, 0, -6))],
            "Head": [(0, (-lean * 0.7, 0, 4)), (h, (-lean * 0.7, 0, -4)), (length, (-lean * 0.7, 0, 4))],
            "move:Hips": [(0, (0, 0, -bob - drop)), (q, (0, 0, bob * 0.5 - drop)), (h, (0, 0, -bob - drop)),
                          (h + q, (0, 0, bob * 0.5 - drop)), (length, (0, 0, -bob - drop))],
        }
        return legs

    c["Walk"] = (1.0, True, gait(1.0, 24, 45, 18, 18, 3, 0.025, 0.016))
    c["Run"] = (0.64, True, gait(0.64, 42, 95, 48, 75, 14, 0.05, 0.062))

    crouch = {
        "UpperLeg.L": [(0, (-72, 0, -6))], "UpperLeg.R": [(0, (-60, 0, 6))],
        "LowerLeg.L": [(0, (112, 0, 0))], "LowerLeg.R": [(0, (118, 0, 0))],
        "Foot.L": [(0, (-40, 0, 0))], "Foot.R": [(0, (-56, 0, 0))],
        "Spine": [(0, (22, 0, 0))], "Chest": [(0, (6, 0, 0))], "Head": [(0, (-24, 0, 0))],
        "UpperArm.L": [(0, (-30, 0, -10))], "UpperArm.R": [(0, (-24, 0, 10))],
        "LowerArm.L": [(0, (-60, 0, 0))], "LowerArm.R": [(0, (-64, 0, 0))],
        "move:Hips": [(0, (0, 0.06, -0.4))],
    }
    c["Crouch"] = (2.0, True, dict(_const(crouch, 2.0), **{
        "Chest": [(0, (6, 0, 0)), (1, (8, 0, 0)), (2, (6, 0, 0))]}))
    cw = dict(_const(crouch, 1.0))
    cw.update({
        "UpperLeg.L": [(0, (-88, 0, -6)), (0.5, (-52, 0, -6)), (1.0, (-88, 0, -6))],
        "UpperLeg.R": [(0, (-52, 0, 6)), (0.5, (-88, 0, 6)), (1.0, (-52, 0, 6))],
        "LowerLeg.L": [(0, (108, 0, 0)), (0.25, (125, 0, 0)), (0.5, (100, 0, 0)), (1.0, (108, 0, 0))],
        "LowerLeg.R": [(0, (100, 0, 0)), (0.5, (108, 0, 0)), (0.75, (125, 0, 0)), (1.0, (100, 0, 0))],
        "move:Hips": [(0, (0, 0.06, -0.3)), (0.25, (0, 0.06, -0.27)), (0.5, (0, 0.06, -0.3)),
                      (0.75, (0, 0.06, -0.27)), (1.0, (0, 0.06, -0.3))],
    })
    c["CrouchWalk"] = (1.0, True, cw)

    stance = {
        "UpperLeg.L": [(0, (-8, 0, -4))], "UpperLeg.R": [(0, (10, 0, 4))],
        "LowerLeg.L": [(0, (12, 0, 0))], "LowerLeg.R": [(0, (6, 0, 0))],
        "Foot.L": [(0, (-4, 0, 0))], "Foot.R": [(0, (-16, 0, 0))],
        "Spine": [(0, (4, 0, -12))], "Chest": [(0, (2, 0, -8))], "Head": [(0, (-6, 0, 20))],
    }
    aim = dict(stance, **_aim_arms())
    c["Aim"] = (1.0, True, dict(_const(aim, 1.0), **{
        "Chest": [(0, (2, 0, -8)), (0.5, (3, 0, -8)), (1.0, (2, 0, -8))]}))
    fire = dict(_const(aim, 0.3))
    fire.update({
        "Chest": [(0, (2, 0, -8)), (0.05, (-5, 0, -8)), (0.3, (2, 0, -8))],
        "UpperArm.R": [(0, (-62, 0, 28)), (0.05, (-54, 0, 28)), (0.3, (-62, 0, 28))],
        "UpperArm.L": [(0, (-80, 0, -38)), (0.05, (-72, 0, -38)), (0.3, (-80, 0, -38))],
        "Head": [(0, (-6, 0, 20)), (0.05, (-10, 0, 20)), (0.3, (-6, 0, 20))],
    })
    c["Fire"] = (0.3, False, fire)
    reload = dict(_const(aim, 1.6))
    reload.update({
        "UpperArm.R": [(0, (-62, 0, 28)), (0.3, (-40, 0, 30)), (1.3, (-40, 0, 30)), (1.6, (-62, 0, 28))],
        "LowerArm.R": [(0, (-48, 0, 10)), (0.3, (-70, 0, 20)), (1.3, (-70, 0, 20)), (1.6, (-48, 0, 10))],
        "UpperArm.L": [(0, (-80, 0, -38)), (0.35, (-20, 0, -10)), (0.7, (-5, -10, 0)),
                       (1.05, (-30, 0, -20)), (1.3, (-50, 0, -30)), (1.6, (-80, 0, -38))],
        "LowerArm.L": [(0, (-18, 0, -8)), (0.35, (-80, 0, 0)), (0.7, (-40, 0, 0)),
                       (1.05, (-90, 0, 0)), (1.3, (-60, 0, 0)), (1.6, (-18, 0, -8))],
        "Head": [(0, (-6, 0, 20)), (0.3, (20, 0, 5)), (1.3, (20, 0, 5)), (1.6, (-6, 0, 20))],
        "Spine": [(0, (4, 0, -12)), (0.3, (10, 0, -4)), (1.3, (10, 0, -4)), (1.6, (4, 0, -12))],
    })
    c["Reload"] = (1.6, False, reload)

    c["Jump"] = (0.5, False, {
        "move:Hips": [(0, (0, 0, 0)), (0.1, (0, 0, -0.15)), (0.25, (0, 0, 0.04)), (0.5, (0, 0, 0.02))],
        "UpperLeg.L": [(0, (0, 0, 0)), (0.1, (-35, 0, 0)), (0.25, (5, 0, 0)), (0.5, (-45, 0, 0))],
        "UpperLeg.R": [(0, (0, 0, 0)), (0.1, (-35, 0, 0)), (0.25, (10, 0, 0)), (0.5, (-20, 0, 0))],
        "LowerLeg.L": [(0, (0, 0, 0)), (0.1, (60, 0, 0)), (0.25, (10, 0, 0)), (0.5, (70, 0, 0))],
        "LowerLeg.R": [(0, (0, 0, 0)), (0.1, (60, 0, 0)), (0.25, (15, 0, 0)), (0.5, (50, 0, 0))],
        "UpperArm.L": [(0, (0, 0, 0)), (0.1, (30, -10, 0)), (0.3, (-60, -30, 0)), (0.5, (-40, -40, 0))],
        "UpperArm.R": [(0, (0, 0, 0)), (0.1, (30, 10, 0)), (0.3, (-60, 30, 0)), (0.5, (-40, 40, 0))],
        "LowerArm.L": [(0, (0, 0, 0)), (0.5, (-40, 0, 0))],
        "LowerArm.R": [(0, (0, 0, 0)), (0.5, (-40, 0, 0))],
        "Spine": [(0, (0, 0, 0)), (0.1, (18, 0, 0)), (0.3, (-4, 0, 0)), (0.5, (4, 0, 0))],
    })
    c["Fall"] = (1.0, True, {
        "UpperArm.L": _cycle(1.0, (-30, -70, 0), (-20, -80, 0)),
        "UpperArm.R": _cycle(1.0, (-30, 70, 0), (-20, 80, 0)),
        "LowerArm.L": [(0, (-30, 0, 0)), (1, (-30, 0, 0))],
        "LowerArm.R": [(0, (-30, 0, 0)), (1, (-30, 0, 0))],
        "UpperLeg.L": _cycle(1.0, (-30, 0, 0), (-10, 0, 0)),
        "UpperLeg.R": _cycle(1.0, (5, 0, 0), (-15, 0, 0)),
        "LowerLeg.L": [(0, (40, 0, 0)), (1, (40, 0, 0))],
        "LowerLeg.R": [(0, (30, 0, 0)), (1, (30, 0, 0))],
        "Spine": [(0, (-4, 0, 0)), (1, (-4, 0, 0))],
    })
    c["Freefall"] = (1.2, True, {
        "Hips": [(0, (72, 0, 0)), (0.6, (70, 3, 0)), (1.2, (72, 0, 0))],
        "Head": [(0, (-50, 0, 0)), (1.2, (-50, 0, 0))],
        "Chest": [(0, (-8, 0, 0)), (1.2, (-8, 0, 0))],
        "UpperArm.L": _cycle(1.2, (-40, -100, 0), (-30, -96, 0)),
        "UpperArm.R": _cycle(1.2, (-40, 100, 0), (-30, 96, 0)),
        "LowerArm.L": _cycle(1.2, (-30, 0, -30), (-36, 0, -30)),
        "LowerArm.R": _cycle(1.2, (-30, 0, 30), (-36, 0, 30)),
        "UpperLeg.L": _cycle(1.2, (0, -18, 0), (-6, -20, 0)),
        "UpperLeg.R": _cycle(1.2, (0, 18, 0), (-6, 20, 0)),
        "LowerLeg.L": _cycle(1.2, (50, 0, 0), (56, 0, 0)),
        "LowerLeg.R": _cycle(1.2, (50, 0, 0), (56, 0, 0)),
    })
    hang = {
        "UpperArm.L": [(0, (0, -150, 0)), (1, (0, -146, 0)), (2, (0, -150, 0))],
        "UpperArm.R": [(0, (0, 150, 0)), (1, (0, 146, 0)), (2, (0, 150, 0))],
        "LowerArm.L": [(0, (0, -20, 0)), (2, (0, -20, 0))],
        "LowerArm.R": [(0, (0, 20, 0)), (2, (0, 20, 0))],
        "UpperLeg.L": [(0, (-12, 0, 0)), (1, (-4, 0, 0)), (2, (-12, 0, 0))],
        "UpperLeg.R": [(0, (-4, 0, 0)), (1, (-12, 0, 0)), (2, (-4, 0, 0))],
        "LowerLeg.L": [(0, (18, 0, 0)), (2, (18, 0, 0))],
        "LowerLeg.R": [(0, (24, 0, 0)), (2, (24, 0, 0))],
        "Foot.L": [(0, (25, 0, 0)), (2, (25, 0, 0))],
        "Foot.R": [(0, (25, 0, 0)), (2, (25, 0, 0))],
        "Head": [(0, (-8, 0, 0)), (2, (-8, 0, 0))],
    }
    c["ParachuteHang"] = (2.0, True, hang)
    steer_l = dict(hang)
    steer_l.update({
        "UpperArm.L": [(0, (0, -105, 0)), (1, (0, -100, 0)), (2, (0, -105, 0))],
        "LowerArm.L": [(0, (0, -40, 0)), (2, (0, -40, 0))],
        "UpperArm.R": [(0, (0, 160, 0)), (2, (0, 160, 0))],
        "Hips": [(0, (0, -10, 0)), (1, (0, -12, 0)), (2, (0, -10, 0))],
        "UpperLeg.L": [(0, (-20, 0, -10)), (2, (-20, 0, -10))],
        "UpperLeg.R": [(0, (-8, 0, -10)), (2, (-8, 0, -10))],
        "Head": [(0, (-8, 0, 12)), (2, (-8, 0, 12))],
    })
    c["ParachuteSteerLeft"] = (2.0, True, steer_l)
    c["ParachuteSteerRight"] = (2.0, True, _mirror_clip(steer_l))
    c["Land"] = (0.6, False, {
        "move:Hips": [(0, (0, 0, 0)), (0.12, (0, 0.04, -0.22)), (0.6, (0, 0, 0))],
        "UpperLeg.L": [(0, (-10, 0, 0)), (0.12, (-60, 0, -5)), (0.6, (0, 0, 0))],
        "UpperLeg.R": [(0, (-10, 0, 0)), (0.12, (-55, 0, 5)), (0.6, (0, 0, 0))],
        "LowerLeg.L": [(0, (20, 0, 0)), (0.12, (95, 0, 0)), (0.6, (0, 0, 0))],
        "LowerLeg.R": [(0, (20, 0, 0)), (0.12, (90, 0, 0)), (0.6, (0, 0, 0))],
        "Foot.L": [(0, (0, 0, 0)), (0.12, (-35, 0, 0)), (0.6, (0, 0, 0))],
        "Foot.R": [(0, (0, 0, 0)), (0.12, (-35, 0, 0)), (0.6, (0, 0, 0))],
        "Spine": [(0, (0, 0, 0)), (0.12, (28, 0, 0)), (0.6, (0, 0, 0))],
        "Head": [(0, (0, 0, 0)), (0.12, (-22, 0, 0)), (0.6, (0, 0, 0))],
        "UpperArm.L": [(0, (0, -40, 0)), (0.12, (-40, -30, 0)), (0.6, (0, 0, 0))],
        "UpperArm.R": [(0, (0, 40, 0)), (0.12, (-40, 30, 0)), (0.6, (0, 0, 0))],
    })
    # a flinch that keeps the weapon up: the aim, jolted back
    hit = dict(_const(aim, 0.4))
    hit.update({
        "Spine": [(0, (4, 0, -12)), (0.08, (-10, 0, -6)), (0.4, (4, 0, -12))],
        "Chest": [(0, (2, 0, -8)), (0.08, (-6, 0, -4)), (0.4, (2, 0, -8))],
        "Head": [(0, (-6, 0, 20)), (0.08, (-24, 0, 14)), (0.4, (-6, 0, 20))],
        "UpperArm.R": [(0, (-62, 0, 28)), (0.08, (-50, 0, 34)), (0.4, (-62, 0, 28))],
        "UpperArm.L": [(0, (-80, 0, -38)), (0.08, (-68, 0, -44)), (0.4, (-80, 0, -38))],
        "move:Hips": [(0, (0, 0, 0)), (0.08, (0, 0.04, -0.03)), (0.4, (0, 0, 0))],
    })
    c["Hit"] = (0.4, False, hit)
    c["Death"] = (1.3, False, {
        "move:Hips": [(0, (0, 0, 0)), (0.3, (0, 0, -0.25)), (0.8, (0, 0, -0.3)), (1.3, (0, 0, -0.32))],
        "Root": [(0, (0, 0, 0)), (0.3, (-8, 0, 0)), (0.8, (-84, 0, 0)), (1.0, (-88, 0, 0)), (1.3, (-90, 0, 0))],
        # lying on the back, the back and the helmet rest on the ground
        "move:Root": [(0, (0, 0, 0)), (0.3, (0, 0, 0.01)), (0.8, (0, 0, 0.19)), (1.3, (0, 0, 0.21))],
        "UpperLeg.L": [(0, (0, 0, 0)), (0.3, (-45, 0, 0)), (0.8, (-20, 0, -8)), (1.3, (-15, 0, -10))],
        "UpperLeg.R": [(0, (0, 0, 0)), (0.3, (-40, 0, 0)), (0.8, (-30, 0, 8)), (1.3, (-25, 0, 12))],
        "LowerLeg.L": [(0, (0, 0, 0)), (0.3, (80, 0, 0)), (0.8, (30, 0, 0)), (1.3, (20, 0, 0))],
        "LowerLeg.R": [(0, (0, 0, 0)), (0.3, (75, 0, 0)), (0.8, (40, 0, 0)), (1.3, (35, 0, 0))],
        "UpperArm.L": [(0, (0, 0, 0)), (0.4, (-40, -40, 0)), (0.9, (-10, -80, 0)), (1.3, (0, -85, 0))],
        "UpperArm.R": [(0, (0, 0, 0)), (0.4, (-40, 40, 0)), (0.9, (-10, 75, 0)), (1.3, (0, 80, 0))],
        "LowerArm.L": [(0, (0, 0, 0)), (0.4, (-50, 0, 0)), (1.3, (-20, 0, 0))],
        "LowerArm.R": [(0, (0, 0, 0)), (0.4, (-50, 0, 0)), (1.3, (-25, 0, 0))],
        "Head": [(0, (0, 0, 0)), (0.4, (-20, 0, 0)), (1.0, (10, 0, 15)), (1.3, (5, 0, 20))],
    })
    # on a motorbike: seated, leaning to the bars, feet on the pegs
    c["Ride"] = (1.0, True, {
        "move:Hips": [(0, (0, 0, 0)), (0.5, (0, 0, -0.01)), (1.0, (0, 0, 0))],
        "UpperLeg.L": [(0, (-70, 0, -12))], "UpperLeg.R": [(0, (-70, 0, 12))],
        "LowerLeg.L": [(0, (95, 0, 0))], "LowerLeg.R": [(0, (95, 0, 0))],
        "Foot.L": [(0, (-20, 0, 0))], "Foot.R": [(0, (-20, 0, 0))],
        "Spine": [(0, (26, 0, 0))], "Chest": [(0, (12, 0, 0)), (0.5, (13, 0, 0)), (1.0, (12, 0, 0))],
        "Head": [(0, (-34, 0, 0))],
        "UpperArm.L": [(0, (-58, -22, 0))], "UpperArm.R": [(0, (-58, 22, 0))],
        "LowerArm.L": [(0, (-24, 0, 0))], "LowerArm.R": [(0, (-24, 0, 0))],
    })
    return c


def _mirror_clip(keys):
    out = {}
    for bone, ks in keys.items():
        if bone.endswith(".L"):
            out[bone[:-1] + "R"] = mirror(ks)
        elif bone.endswith(".R"):
            out[bone[:-1] + "L"] = mirror(ks)
        elif bone.startswith("move:"):
            out[bone] = [(t, (-x, y, z)) for t, (x, y, z) in ks]
        else:
            out[bone] = mirror(ks)
    return out


def make_actions(rig, clip_table=None):
    """One action per clip, each on its own NLA track so the export writes every
    one as a glTF animation of that name. Bones a clip leaves out keep their rest
    pose in it (every clip keys every bone, so blending between clips is exact)."""
    table = clip_table or clips()
    rig.animation_data_create()
    for name in sorted(table):
        length, loop, keys = table[name]
        act = bpy.data.actions.new(name)
        act.use_fake_user = True
        rig.animation_data.action = act
        last = 1 + round(length * FPS)
        for pb in rig.pose.bones:
            bone = rig.data.bones[pb.name]
            rk = keys.get(pb.name) or [(0, (0, 0, 0))]
            if len(rk) == 1:
                rk = [rk[0], (length, rk[0][1])]
            for t, deg in rk:
                pb.rotation_quaternion = _local_rotation(bone, deg)
                pb.keyframe_insert("rotation_quaternion", frame=1 + t * FPS)
            mk = keys.get("move:" + pb.name) or [(0, (0, 0, 0))]
            if len(mk) == 1:
                mk = [mk[0], (length, mk[0][1])]
            for t, mv in mk:
                pb.location = _local_move(bone, mv)
                pb.keyframe_insert("location", frame=1 + t * FPS)
        act.frame_range = (1, last)
        for fc in act.fcurves:
            for kp in fc.keyframe_points:
                kp.interpolation = "BEZIER" if loop else "BEZIER"
        track = rig.animation_data.nla_tracks.new()
        track.name = name
        track.strips.new(name, 1, act)
        rig.animation_data.action = None
    for pb in rig.pose.bones:
        pb.rotation_quaternion = (1, 0, 0, 0)
        pb.location = (0, 0, 0)
    return table


def pose_matrix(rig, clip, time=0.0):
    """The armature-space matrices of every bone at a time of a clip."""
    rig.animation_data.action = bpy.data.actions[clip]
    bpy.context.scene.frame_set(int(1 + time * FPS))
    bpy.context.view_layer.update()
    out = {pb.name: pb.matrix.copy() for pb in rig.pose.bones}
    rig.animation_data.action = None
    bpy.context.scene.frame_set(1)
    for pb in rig.pose.bones:
        pb.rotation_quaternion = (1, 0, 0, 0)
        pb.location = (0, 0, 0)
    bpy.context.view_layer.update()
    return out


def attach_to_bone(obj, rig, bone, world_at_pose, pose):
    """Parents obj to a bone so that, in the given pose (bone matrices from
    pose_matrix), it sits at world_at_pose."""
    obj.parent = rig
    obj.parent_type = "BONE"
    obj.parent_bone = bone
    b = rig.data.bones[bone]
    tail = pose[bone] @ Matrix.Translation((0, b.length, 0))
    obj.matrix_parent_inverse = Matrix.Identity(4)
    local = tail.inverted() @ world_at_pose
    obj.matrix_basis = local
