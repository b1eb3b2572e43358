"""Renders a made model to a PNG with Cycles on the CPU, for looking at a model
without the game (and for icons):

    blender -b --factory-startup --python assets-src/preview.py -- MODEL.glb OUT.png \
        [--clip NAME] [--time T] [--size PX] [--yaw DEG] [--pitch DEG]

--time is a fraction of the clip (0 to 1).
"""
import math
import os
import sys

import bpy
import numpy
from mathutils import Vector

# Debian's Blender 3.4 glTF importer still uses numpy.bool, gone from its numpy
if not hasattr(numpy, "bool"):
    numpy.bool = bool

argv = sys.argv[sys.argv.index("--") + 1:]
model, out = argv[0], argv[1]
opts = {}
i = 2
while i < len(argv):
    opts[argv[i][2:]] = argv[i + 1]
    i += 2

bpy.ops.wm.read_factory_settings(use_empty=True)
scene = bpy.context.scene


def load(offset=(0, 0, 0)):
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=model)
    new = [o for o in bpy.data.objects if o not in before]
    for o in new:
        if o.parent is None:
            o.location = Vector(o.location) + Vector(offset)
    return new


def action(clip):
    """The importer names an action CLIP_ARMATURE."""
    for a in bpy.data.actions:
        if a.name == clip or a.name.rsplit("_", 1)[0] == clip:
            return a
    return None


def set_clip(objs, clip, t):
    for o in objs:
        if o.type == "ARMATURE" and action(clip):
            o.animation_data_create()
            for tr in list(o.animation_data.nla_tracks):
                o.animation_data.nla_tracks.remove(tr)
            act = action(clip)
            o.animation_data.action = act
            lo, hi = act.frame_range
            f = lo + (hi - lo) * t if t <= 1.0 else lo + t * scene.render.fps
            return f
    return 1


objs = load()
if "clip" in opts:
    f = set_clip(objs, opts["clip"], float(opts.get("time", 0.5)))
    scene.frame_set(int(round(f)))

# bounds of everything drawn
lo = Vector((1e9, 1e9, 1e9))
hi = -lo
bpy.context.view_layer.update()
for o in bpy.data.objects:
    if o.type == "MESH":
        for c in o.bound_box:
            w = o.matrix_world @ Vector(c)
            lo = Vector(map(min, lo, w))
            hi = Vector(map(max, hi, w))
centre = (lo + hi) / 2
radius = max((hi - lo).length / 2, 0.1)

size = int(opts.get("size", 400))
scene.render.engine = "CYCLES"
scene.cycles.device = "CPU"
scene.cycles.samples = int(opts.get("samples", 24))
scene.cycles.use_denoising = False
scene.render.resolution_x = size
scene.render.resolution_y = size
scene.render.film_transparent = False
world = bpy.data.worlds.new("w")
scene.world = world
world.use_nodes = True
world.node_tree.nodes["Background"].inputs[0].default_value = (0.55, 0.65, 0.8, 1)
world.node_tree.nodes["Background"].inputs[1].default_value = 0.8

sun = bpy.data.objects.new("sun", bpy.data.lights.new("sun", "SUN"))
sun.data.energy = 3.5
sun.rotation_euler = (math.radians(50), 0, math.radians(30))
scene.collection.objects.link(sun)

yaw = math.radians(float(opts.get("yaw", 30)))
pitch = math.radians(float(opts.get("pitch", 15)))
cam = bpy.data.objects.new("cam", bpy.data.cameras.new("cam"))
scene.collection.objects.link(cam)
scene.camera = cam
cam.data.lens = 50
aspect = scene.render.resolution_x / scene.render.resolution_y
dist = radius / math.tan(math.radians(18)) * (1.0 if aspect <= 1 else 0.5 + 0.5 / aspect * 1.2)
d = Vector((math.sin(yaw) * math.cos(pitch), -math.cos(yaw) * math.cos(pitch), math.sin(pitch)))
cam.location = centre + d * dist
cam.rotation_euler = (-d).to_track_quat("-Z", "Y").to_euler()
scene.render.filepath = out
bpy.ops.render.render(write_still=True)
print("rendered", out)
