"""The game's one palette: every model's faces point at one cell of
assets/textures/palette.png, so the whole game shares one small texture and one look.

Plain Python (no bpy), read by the texture script and by every Blender script.
"""

# The texture is GRID x GRID cells of CELL pixels. A colour's place in the list is
# its cell: row-major, top row first. Append new colours at the end so existing
# models keep their cells.
GRID = 8
CELL = 16
SIZE = GRID * CELL

COLOURS = [
    # skin, hair
    ("skin", (236, 188, 150)),
    ("skin_dark", (176, 122, 88)),
    ("hair_brown", (92, 62, 42)),
    ("hair_black", (38, 34, 36)),
    # clothes
    ("cloth_blue", (52, 104, 178)),
    ("cloth_navy", (36, 52, 92)),
    ("cloth_orange", (236, 128, 44)),
    ("cloth_tan", (196, 168, 120)),
    ("cloth_olive", (104, 116, 64)),
    ("cloth_olive_dark", (70, 80, 46)),
    ("cloth_grey", (120, 124, 132)),
    ("cloth_charcoal", (58, 60, 66)),
    ("cloth_red", (186, 56, 48)),
    ("cloth_white", (232, 232, 226)),
    ("boot", (62, 48, 38)),
    ("eye", (28, 28, 34)),
    # metal and weapons
    ("metal_dark", (44, 46, 52)),
    ("metal", (96, 100, 108)),
    ("metal_light", (168, 172, 178)),
    ("wood", (140, 92, 54)),
    ("wood_dark", (98, 64, 40)),
    ("lens", (90, 200, 230)),
    ("gold", (230, 184, 60)),
    ("rubber", (30, 30, 32)),
    # buildings
    ("wall_cream", (236, 222, 190)),
    ("wall_white", (242, 240, 232)),
    ("wall_brick", (176, 90, 66)),
    ("wall_grey", (162, 164, 160)),
    ("roof_red", (186, 70, 52)),
    ("roof_blue", (70, 104, 150)),
    ("roof_dark", (72, 74, 80)),
    ("window", (130, 190, 222)),
    ("window_frame", (250, 250, 246)),
    ("door", (120, 76, 46)),
    ("concrete", (140, 140, 136)),
    ("corrugated", (118, 136, 140)),
    # nature
    ("leaf", (96, 160, 64)),
    ("leaf_dark", (62, 120, 52)),
    ("leaf_light", (140, 190, 80)),
    ("pine", (46, 104, 68)),
    ("bark", (104, 74, 50)),
    ("rock", (136, 134, 128)),
    ("rock_dark", (100, 100, 98)),
    ("grass", (110, 170, 70)),
    # vehicles
    ("paint_red", (208, 50, 42)),
    ("paint_yellow", (244, 196, 48)),
    ("paint_green", (62, 150, 96)),
    ("paint_white", (240, 242, 244)),
    ("paint_blue", (48, 112, 200)),
    ("paint_black", (40, 42, 48)),
    ("glass", (70, 110, 140)),
    ("light_head", (255, 248, 210)),
    ("light_tail", (230, 40, 40)),
    ("chrome", (200, 204, 210)),
    # signs, props, ui accents
    ("canopy_a", (236, 96, 52)),
    ("canopy_b", (248, 236, 214)),
    ("cord", (220, 220, 210)),
    ("crate", (164, 120, 70)),
    ("crate_band", (88, 70, 50)),
    ("road", (70, 72, 76)),
    ("marking", (246, 246, 240)),
    ("marking_yellow", (246, 200, 60)),
    ("plane_body", (204, 210, 204)),
    ("plane_accent", (196, 60, 48)),
]

INDEX = {name: i for i, (name, _) in enumerate(COLOURS)}
assert len(COLOURS) <= GRID * GRID


def uv(name):
    """The texture coordinate (u, v with v up, as Blender takes it) of a colour's
    cell centre."""
    i = INDEX[name]
    col, row = i % GRID, i // GRID
    u = (col + 0.5) / GRID
    v = 1.0 - (row + 0.5) / GRID
    return (u, v)
