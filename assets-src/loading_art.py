"""The loading screen's backdrop, rendered with Cycles on the CPU from the game's own
made models: the player with the rifle in front of a town on the grass, parachutes
coming down and the transport plane overhead. Run by scripts/make-models.sh after
the models (it imports them):

    blender -b --factory-startup --python assets-src/loading_art.py -- assets/models [--samples N]

writes assets/Sprites/UI/loading_backdrop.jpg. The picture is tall (it covers phones
up to 9:19.5 standing, and its middle band a screen on its side): what matters sits
in its middle, the title's sky above and the progress bar's grass below.
"""
import math
import os
import random
import sys

import bpy
import numpy
from mathutils import Euler, Matrix, Vector

# Debian's Blender 3.4 glTF importer still uses numpy.bool, gone from its numpy
if not hasattr(numpy, "bool"):
    numpy.bool = bool


ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
MODELS = argv[0] if argv else os.path.join(ROOT, "assets", "models")
SAMPLES = int(argv[argv.index("--samples") + 1]) if "--samples" in argv else 48
OUT = os.path.join(os.path.dirname(os.path.abspath(MODELS)), "Sprites", "UI", "loading_backdrop.jpg")
WIDTH, HEIGHT = 576, 1248
# the game's sky (assets/scenes/match.json): zenith and horizon
ZENITH, HORIZON = (0.3, 0.52, 0.86), (0.76, 0.84, 0.9)

bpy.ops.wm.read_factory_settings(use_empty=True)
scene = bpy.context.scene


def srgb_to_linear(c):
    return tuple(x / 12.92 if x <= 0.04045 else ((x + 0.055) / 1.055) ** 2.4 for x in c)


def place(name, at, yaw=0.0, scale=1.0, clip=None, time=0.5):
    """Imports MODELS/name.glb with its roots at `at`, turned by `yaw` degrees about
    the vertical; an armature is posed at `time` (0 to 1) of its clip."""
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=os.path.join(MODELS, name + ".glb"))
    new = [o for o in bpy.data.objects if o not in before]
    turn = Matrix.Translation(at) @ Euler((0, 0, math.radians(yaw))).to_matrix().to_4x4() @ Matrix.Scale(scale, 4)
    for o in new:
        if o.parent is None:
            o.matrix_world = turn @ o.matrix_world
        if o.type == "ARMATURE" and o.animation_data:
            for tr in list(o.animation_data.nla_tracks):
                o.animation_data.nla_tracks.remove(tr)
            o.animation_data.action = None
        if o.type == "ARMATURE" and clip:
            act = next(a for a in bpy.data.actions if a.name == clip or a.name.rsplit("_", 1)[0] == clip)
            # each character its own copy of the action, held at one frame
            lo, hi = act.frame_range
            frame = lo + (hi - lo) * time
            still = bpy.data.actions.new(name + "_" + clip + "_still")
            for fc in act.fcurves:
                nc = still.fcurves.new(fc.data_path, index=fc.array_index, action_group=fc.group.name if fc.group else "")
                nc.keyframe_points.insert(1, fc.evaluate(frame))
            o.animation_data_create()
            o.animation_data.action = still
    return new


def find(objs, name):
    return next(o for o in objs if o.name.startswith(name))


# ---- the ground: the game's grass, a dirt road -----------------------------------

def textured(name, png, tile, tint=(1, 1, 1)):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    nodes, links = mat.node_tree.nodes, mat.node_tree.links
    bsdf = nodes["Principled BSDF"]
    bsdf.inputs["Roughness"].default_value = 0.95
    tex = nodes.new("ShaderNodeTexImage")
    tex.image = bpy.data.images.load(os.path.join(ROOT, "assets", "textures", png))
    coord = nodes.new("ShaderNodeTexCoord")
    mapping = nodes.new("ShaderNodeMapping")
    mapping.inputs["Scale"].default_value = (1 / tile, 1 / tile, 1)
    links.new(coord.outputs["Object"], mapping.inputs["Vector"])
    links.new(mapping.outputs["Vector"], tex.inputs["Vector"])
    mix = nodes.new("ShaderNodeMixRGB")
    mix.blend_type = "MULTIPLY"
    mix.inputs["Fac"].default_value = 1
    mix.inputs["Color2"].default_value = (*tint, 1)
    links.new(tex.outputs["Color"], mix.inputs["Color1"])
    links.new(mix.outputs["Color"], bsdf.inputs["Base Color"])
    return mat


def ground_plane(name, size, at, mat):
    bpy.ops.mesh.primitive_plane_add(size=1, location=at)
    o = bpy.context.active_object
    o.name = name
    o.scale = (size[0], size[1], 1)
    o.data.materials.append(mat)
    return o


ground_plane("Grass", (900, 900), (0, 0, 0), textured("grass", "grass.png", 6))
road = ground_plane("Road", (5, 900), (-9, 0, 0.01), textured("road", "dirt.png", 5))

# ---- the town behind the player (-Y is ahead of the camera) ----------------------
rnd = random.Random(27)
houses = [("house_large", (-30, -46), 8), ("house_small", (-14, -40), -6), ("house_small", (4, -52), 12),
          ("house_flat", (20, -44), -14), ("house_small", (36, -58), 4), ("warehouse", (-54, -80), 20),
          ("tower", (58, -96), -10), ("house_small", (-44, -66), 16), ("house_large", (14, -78), 2)]
for name, (x, y), yaw in houses:
    place(name, (x, y, 0), yaw)
for i in range(26):
    x = rnd.uniform(-80, 80)
    y = rnd.uniform(-120, -28)
    if abs(x + 9) < 6:
        continue
    place(rnd.choice(["tree_round", "tree_pine", "tree_tall"]), (x, y, 0), rnd.uniform(0, 360), rnd.uniform(0.9, 1.3))
for x in range(-22, 24, 4):
    place("fence", (x, -30, 0), 0)
for name, at, yaw in [("rock_a", (4.5, -9, 0), 30), ("rock_b", (-4.5, -13, 0), 70), ("bush", (2.4, -7, 0), 0),
                      ("bush", (-5, -18, 0), 40), ("crate", (-1.3, -3.2, 0), 24), ("backpack", (-0.9, -1.9, 0), -30),
                      ("grass_tuft", (2.2, -3.0, 0), 0), ("grass_tuft", (-1.6, -5.0, 0), 50), ("grass_tuft", (1.0, -8.0, 0), 20)]:
    place(name, at, yaw)

# ---- the player, rifle up; parachutes and the plane in the sky ---------------------
PLAYER_YAW = 215  # facing the camera's left, three quarters towards it
player = place("player", (0.25, 0, 0), PLAYER_YAW, clip="Aim", time=0.0)
# in the aim pose the socket is level and faces where the character faces
bpy.context.view_layer.update()
grip = find(player, "WeaponSocket").matrix_world.to_translation()
place("weapon_1", grip, PLAYER_YAW)

for at, yaw in [((-8, -60, 24), 30), ((12, -100, 37), -20), ((-22, -140, 55), 10)]:
    place("player", at, yaw, clip="ParachuteHang", time=0.3)
    canopy = place("parachute", (at[0], at[1], at[2] + 1.4), yaw)
    # seen from below the canopy is in its own shade and takes the grass's green:
    # it glows a little, as the cloth lets light through
    for o in canopy:
        for slot in getattr(o, "material_slots", []):
            if not slot.material or slot.material.name.startswith("canopy"):
                continue
            glow = slot.material.copy()
            glow.name = "canopy_" + slot.material.name
            nodes = glow.node_tree.nodes
            bsdf = next(n for n in nodes if n.type == "BSDF_PRINCIPLED")
            colour = bsdf.inputs["Base Color"].links[0].from_socket if bsdf.inputs["Base Color"].links else None
            if colour:
                glow.node_tree.links.new(colour, bsdf.inputs["Emission"])
            bsdf.inputs["Emission Strength"].default_value = 0.7
            slot.material = glow
place("plane", (15, -300, 125), 80)

# the palette's cells are flat colours: no blending across them
for img in bpy.data.images:
    for mat in bpy.data.materials:
        for n in (mat.node_tree.nodes if mat.use_nodes else []):
            if n.type == "TEX_IMAGE" and n.image and "palette" in n.image.name.lower():
                n.interpolation = "Closest"

# ---- sky, sun, camera -------------------------------------------------------------
world = bpy.data.worlds.new("sky")
scene.world = world
world.use_nodes = True
nodes, links = world.node_tree.nodes, world.node_tree.links
bg = nodes["Background"]
coord = nodes.new("ShaderNodeTexCoord")
sep = nodes.new("ShaderNodeSeparateXYZ")
ramp = nodes.new("ShaderNodeValToRGB")
ramp.color_ramp.elements[0].position = 0.0
ramp.color_ramp.elements[0].color = (*srgb_to_linear(HORIZON), 1)
ramp.color_ramp.elements[1].position = 0.5
ramp.color_ramp.interpolation = "EASE"
ramp.color_ramp.elements[1].color = (*srgb_to_linear(ZENITH), 1)
links.new(coord.outputs["Generated"], sep.inputs["Vector"])
links.new(sep.outputs["Z"], ramp.inputs["Fac"])
links.new(ramp.outputs["Color"], bg.inputs["Color"])
bg.inputs["Strength"].default_value = 1.0

sun = bpy.data.objects.new("Sun", bpy.data.lights.new("Sun", "SUN"))
sun.data.energy = 3.2
sun.data.color = (1, 0.96, 0.88)
sun.data.angle = math.radians(3)
sun.rotation_euler = (math.radians(48), 0, math.radians(-150))
scene.collection.objects.link(sun)

cam = bpy.data.objects.new("Camera", bpy.data.cameras.new("Camera"))
scene.collection.objects.link(cam)
scene.camera = cam
cam.data.lens = 30
cam.data.sensor_fit = "VERTICAL"
cam.data.sensor_height = 36
cam.location = (0, 3.6, 1.0)
look = Vector((0, -10, 2.8)) - cam.location
cam.rotation_euler = look.to_track_quat("-Z", "Y").to_euler()

scene.render.engine = "CYCLES"
scene.cycles.device = "CPU"
scene.cycles.samples = SAMPLES
scene.cycles.seed = 7
scene.cycles.use_denoising = "OPENIMAGEDENOISE" in [i.identifier for i in
                                                   scene.cycles.bl_rna.properties["denoiser"].enum_items]
if scene.cycles.use_denoising:
    scene.cycles.denoiser = "OPENIMAGEDENOISE"
scene.cycles.max_bounces = 4
scene.render.threads_mode = "FIXED"
scene.render.threads = 4
scene.render.resolution_x = WIDTH
scene.render.resolution_y = HEIGHT
scene.render.resolution_percentage = 100
scene.view_settings.view_transform = "Filmic"
scene.view_settings.look = "Medium High Contrast"
scene.render.image_settings.file_format = "JPEG"
scene.render.image_settings.quality = 78
scene.render.filepath = OUT
os.makedirs(os.path.dirname(OUT), exist_ok=True)
bpy.ops.render.render(write_still=True)


def strip_comments(path):
    """Drops the JPEG's comment segments: Blender writes the render's timings there,
    and a remake should give the same bytes."""
    data = open(path, "rb").read()
    out, i = bytearray(data[:2]), 2
    while i + 4 <= len(data) and data[i] == 0xFF:
        marker = data[i + 1]
        if marker == 0xDA:  # the picture's data runs from here to the end
            break
        end = i + 2 + int.from_bytes(data[i + 2:i + 4], "big")
        if marker != 0xFE:
            out += data[i:end]
        i = end
    out += data[i:]
    open(path, "wb").write(bytes(out))


strip_comments(OUT)
print("wrote", OUT)
