"""What every model script shares: an empty scene, a mesh builder whose faces take
palette colours, the palette material, and the export.

Blender is Z up and a model faces -Y here; the glTF export turns that into Y up
facing +Z, the game's forward. Units are metres.

Run by scripts/make-models.sh as
    blender -b --factory-startup --python assets-src/SCRIPT.py -- OUT_DIR
"""
import math
import os
import sys

import bpy
from mathutils import Matrix, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import palette  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PALETTE_PNG = os.path.join(ROOT, "assets", "textures", "palette.png")


def out_dir():
    argv = sys.argv
    args = argv[argv.index("--") + 1:] if "--" in argv else []
    d = args[0] if args else os.path.join(ROOT, "assets", "models")
    os.makedirs(d, exist_ok=True)
    return d


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    for coll in (bpy.data.meshes, bpy.data.materials, bpy.data.objects, bpy.data.armatures,
                 bpy.data.actions, bpy.data.images):
        for item in list(coll):
            coll.remove(item)


_material = None


def palette_material():
    """One material for every model: the palette texture, nearest filtering (the
    cells are flat colours), a little roughness."""
    global _material
    if _material is not None and _material.name in bpy.data.materials:
        return _material
    mat = bpy.data.materials.new("palette")
    mat.use_nodes = True
    mat.use_backface_culling = True  # every model is closed or has both sides
    nodes = mat.node_tree.nodes
    bsdf = nodes["Principled BSDF"]
    bsdf.inputs["Roughness"].default_value = 0.8
    bsdf.inputs["Metallic"].default_value = 0.0
    img = bpy.data.images.load(PALETTE_PNG)
    img.name = "palette"
    tex = nodes.new("ShaderNodeTexImage")
    tex.image = img
    tex.interpolation = "Closest"
    mat.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    _material = mat
    return mat


def rot(x=0.0, y=0.0, z=0.0):
    """A rotation matrix from Euler angles in degrees (XYZ)."""
    from mathutils import Euler
    return Euler((math.radians(x), math.radians(y), math.radians(z)), "XYZ").to_matrix().to_4x4()


def at(x, y, z):
    return Matrix.Translation((x, y, z))


class MeshBuilder:
    """Collects flat-shaded faces, each with one palette colour and (for skinned
    meshes) one bone. Primitives take a matrix that places them."""

    def __init__(self):
        self.verts = []
        self.faces = []   # (vertex indices, colour, bone)
        self.matrix = Matrix.Identity(4)

    def add(self, verts, faces, colour, bone=None, m=None):
        m = (m if m is not None else Matrix.Identity(4))
        m = self.matrix @ m
        base = len(self.verts)
        for v in verts:
            self.verts.append(tuple(m @ Vector(v)))
        for f in faces:
            if isinstance(colour, (list, tuple)) and not isinstance(colour, str):
                c = colour[0]
            else:
                c = colour
            self.faces.append((tuple(base + i for i in f), c, bone))
        return self

    def add_faces(self, verts, faces_colours, bone=None, m=None):
        """Like add, with a colour per face."""
        m = self.matrix @ (m if m is not None else Matrix.Identity(4))
        base = len(self.verts)
        for v in verts:
            self.verts.append(tuple(m @ Vector(v)))
        for f, c in faces_colours:
            self.faces.append((tuple(base + i for i in f), c, bone))
        return self

    # --- primitives -------------------------------------------------------------
    def box(self, center, size, colour, bone=None, m=None, taper=(1.0, 1.0), top=None,
            bottom=None, side=None):
        """A box from its centre and size; taper scales the top face (x, y). top,
        bottom, side override the colour of those faces."""
        cx, cy, cz = center
        sx, sy, sz = (s / 2 for s in size)
        tx, ty = taper
        v = [(cx - sx, cy - sy, cz - sz), (cx + sx, cy - sy, cz - sz),
             (cx + sx, cy + sy, cz - sz), (cx - sx, cy + sy, cz - sz),
             (cx - sx * tx, cy - sy * ty, cz + sz), (cx + sx * tx, cy - sy * ty, cz + sz),
             (cx + sx * tx, cy + sy * ty, cz + sz), (cx - sx * tx, cy + sy * ty, cz + sz)]
        s = side or colour
        f = [((0, 3, 2, 1), bottom or colour), ((4, 5, 6, 7), top or colour),
             ((0, 1, 5, 4), s), ((1, 2, 6, 5), s), ((2, 3, 7, 6), s), ((3, 0, 4, 7), s)]
        return self.add_faces(v, f, bone, m)

    def cylinder(self, p0, p1, r0, r1, colour, segs=8, bone=None, m=None, caps=True,
                 phase=0.0, cap_colour=None):
        """A frustum from p0 (radius r0) to p1 (radius r1)."""
        p0, p1 = Vector(p0), Vector(p1)
        axis = (p1 - p0)
        length = axis.length
        q = Vector((0, 0, 1)).rotation_difference(axis.normalized())
        place = Matrix.Translation(p0) @ q.to_matrix().to_4x4()
        v = []
        for ring, (r, z) in enumerate(((r0, 0.0), (r1, length))):
            for i in range(segs):
                a = 2 * math.pi * (i + phase) / segs
                v.append(tuple(place @ Vector((r * math.cos(a), r * math.sin(a), z))))
        f = []
        for i in range(segs):
            j = (i + 1) % segs
            f.append(((i, j, segs + j, segs + i), colour))
        if caps:
            f.append((tuple(reversed(range(segs))), cap_colour or colour))
            f.append((tuple(segs + i for i in range(segs)), cap_colour or colour))
        return self.add_faces(v, f, bone, m)

    def sphere(self, center, radius, colour, segs=8, rings=5, bone=None, m=None,
               scale=(1, 1, 1)):
        cx, cy, cz = center
        sx, sy, sz = scale
        v = [(cx, cy, cz - radius * sz)]
        for r in range(1, rings):
            phi = math.pi * r / rings - math.pi / 2
            for i in range(segs):
                a = 2 * math.pi * i / segs
                v.append((cx + radius * sx * math.cos(phi) * math.cos(a),
                          cy + radius * sy * math.cos(phi) * math.sin(a),
                          cz + radius * sz * math.sin(phi)))
        v.append((cx, cy, cz + radius * sz))
        top = len(v) - 1
        f = []
        for i in range(segs):
            f.append((0, 1 + (i + 1) % segs, 1 + i))
        for r in range(rings - 2):
            a0 = 1 + r * segs
            a1 = a0 + segs
            for i in range(segs):
                j = (i + 1) % segs
                f.append((a0 + i, a0 + j, a1 + j, a1 + i))
        last = 1 + (rings - 2) * segs
        for i in range(segs):
            f.append((last + i, last + (i + 1) % segs, top))
        return self.add(v, f, colour, bone, m)

    def prism(self, center, size, colour, bone=None, m=None, gable=None, ridge=1.0):
        """A gable roof: a triangular prism along X of size (x, y, z), the ridge on
        top; gable colours the two triangular ends; ridge scales the ridge length."""
        cx, cy, cz = center
        sx, sy, sz = (s / 2 for s in size)
        r = sx * ridge
        v = [(cx - sx, cy - sy, cz - sz), (cx - sx, cy + sy, cz - sz), (cx - r, cy, cz + sz),
             (cx + sx, cy - sy, cz - sz), (cx + sx, cy + sy, cz - sz), (cx + r, cy, cz + sz)]
        g = gable or colour
        f = [((0, 2, 5, 3), colour), ((1, 4, 5, 2), colour), ((0, 3, 4, 1), colour),
             ((0, 1, 2), g), ((3, 5, 4), g)]
        return self.add_faces(v, f, bone, m)

    def rock(self, center, radius, colour, seed, segs=7, rings=4, m=None, squash=0.7):
        """A lumpy low-poly stone: a sphere with its points moved by a fixed hash."""
        start = len(self.verts)
        self.sphere(center, radius, colour, segs, rings, m=m, scale=(1, 1, squash))
        c = self.matrix @ (m if m is not None else Matrix.Identity(4)) @ Vector(center)
        for k in range(start, len(self.verts)):
            h = math.sin((k - start) * 12.9898 + seed * 78.233) * 43758.5453
            h = h - math.floor(h)
            p = Vector(self.verts[k])
            self.verts[k] = tuple(c + (p - c) * (0.8 + 0.4 * h))
        return self

    # --- output -----------------------------------------------------------------
    def to_object(self, name, parent=None):
        mesh = bpy.data.meshes.new(name)
        mesh.from_pydata(self.verts, [], [f for f, _, _ in self.faces])
        mesh.update()
        uvl = mesh.uv_layers.new(name="UVMap")
        for poly, (_, colour, _) in zip(mesh.polygons, self.faces):
            u = palette.uv(colour)
            for li in poly.loop_indices:
                uvl.data[li].uv = u
            poly.use_smooth = False
        mesh.materials.append(palette_material())
        obj = bpy.data.objects.new(name, mesh)
        bpy.context.scene.collection.objects.link(obj)
        if parent is not None:
            obj.parent = parent
        bones = sorted({b for _, _, b in self.faces if b})
        if bones:
            groups = {b: obj.vertex_groups.new(name=b) for b in bones}
            owner = {}
            for f, _, b in self.faces:
                if b:
                    for i in f:
                        owner.setdefault(i, b)
            for b in bones:
                groups[b].add([i for i, ob in sorted(owner.items()) if ob == b], 1.0, "REPLACE")
        return obj


def empty(name, location=(0, 0, 0), parent=None):
    obj = bpy.data.objects.new(name, None)
    obj.location = location
    bpy.context.scene.collection.objects.link(obj)
    if parent is not None:
        obj.parent = parent
    return obj


def export(path, animations=False, selection=None):
    """Writes one .glb. With selection, only those objects (and their children)."""
    for o in bpy.context.scene.objects:
        o.select_set(False)
    if selection is not None:
        def mark(o):
            o.select_set(True)
            for c in o.children:
                mark(c)
        for o in selection:
            mark(o)
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", use_selection=selection is not None,
        export_animations=animations, export_apply=False, export_yup=True,
        export_extras=False, export_cameras=False, export_lights=False,
        export_colors=False, export_texcoords=True, export_normals=True,
        export_tangents=False, export_image_format="AUTO",
        export_force_sampling=True, export_optimize_animation_size=True,
        export_frame_step=2)
    print("wrote", path)


def build_one(name, fn):
    """Builds one static model from a function that fills a MeshBuilder, in a
    fresh scene, and exports it as OUT/NAME.glb."""
    reset()
    global _material
    _material = None
    mb = MeshBuilder()
    fn(mb)
    mb.to_object(name)
    export(os.path.join(out_dir(), name + ".glb"))
