"""Makes the game's textures with Pillow: the palette every model samples, tiling
ground textures for the terrain and the road, and the menus' sprites (9-slice
buttons and panels, the top bar's icons, the match's round touch buttons). Run by scripts/make-models.sh before the
models; every picture is the same bytes on every run (fixed seeds, no dates).

    python3 assets-src/textures.py [ASSETS_DIR]
"""
import math
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import palette  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets")


def save(img, rel):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)
    print("wrote", path)


def make_palette():
    img = Image.new("RGB", (palette.SIZE, palette.SIZE), (255, 0, 255))
    d = ImageDraw.Draw(img)
    for i, (_, rgb) in enumerate(palette.COLOURS):
        x, y = (i % palette.GRID) * palette.CELL, (i // palette.GRID) * palette.CELL
        d.rectangle([x, y, x + palette.CELL - 1, y + palette.CELL - 1], fill=rgb)
    save(img, "textures/palette.png")


def value_noise(size, cells, seed):
    """Tileable value noise in [0, 1]: a lattice of cells x cells random values,
    wrapped at the edges, smoothly interpolated."""
    rnd = random.Random(seed)
    lat = [[rnd.random() for _ in range(cells)] for _ in range(cells)]
    def split(p):
        f = p * cells / size
        i = int(f)
        t = f - i
        return i, t * t * (3 - 2 * t)

    out = []
    for y in range(size):
        y0, ty = split(y)
        row = []
        for x in range(size):
            x0, tx = split(x)
            a = lat[y0 % cells][x0 % cells]
            b = lat[y0 % cells][(x0 + 1) % cells]
            c = lat[(y0 + 1) % cells][x0 % cells]
            e = lat[(y0 + 1) % cells][(x0 + 1) % cells]
            row.append((a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + e * tx) * ty)
        out.append(row)
    return out


def fbm(size, seed, octaves=((4, 0.5), (8, 0.3), (32, 0.2))):
    layers = [value_noise(size, c, seed + i) for i, (c, _) in enumerate(octaves)]
    return [[sum(layers[i][y][x] * w for i, (_, w) in enumerate(octaves))
             for x in range(size)] for y in range(size)]


def tint(base, amount):
    return tuple(max(0, min(255, int(c * amount))) for c in base)


def ground(name, dark, light, seed, size=256, speckle=None):
    n = fbm(size, seed)
    img = Image.new("RGB", (size, size))
    px = img.load()
    rnd = random.Random(seed * 7)
    for y in range(size):
        for x in range(size):
            t = n[y][x]
            px[x, y] = tuple(int(dark[i] + (light[i] - dark[i]) * t) for i in range(3))
    if speckle:
        for _ in range(size * size // 40):
            x, y = rnd.randrange(size), rnd.randrange(size)
            c = px[x, y]
            px[x, y] = tint(c, speckle if rnd.random() < 0.5 else 1 / speckle)
    save(img, "textures/" + name + ".png")


def road(size=256):
    """Asphalt that tiles along the road (v), lane markings are separate models."""
    n = fbm(size, 91, ((8, 0.5), (32, 0.3), (64, 0.2)))
    img = Image.new("RGB", (size, size))
    px = img.load()
    for y in range(size):
        for x in range(size):
            v = int(62 + 26 * n[y][x])
            px[x, y] = (v, v + 1, v + 4)
    save(img, "textures/asphalt.png")


def rounded(size, radius, fill, border=None, border_w=0, shade=True):
    """A rounded rectangle with a lighter top half, as a 9-slice source."""
    w, h = size
    scale = 4
    big = Image.new("RGBA", (w * scale, h * scale), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    r = radius * scale
    if border:
        d.rounded_rectangle([0, 0, w * scale - 1, h * scale - 1], r, fill=border)
        inset = border_w * scale
        d.rounded_rectangle([inset, inset, w * scale - 1 - inset, h * scale - 1 - inset],
                            max(1, r - inset), fill=fill)
    else:
        d.rounded_rectangle([0, 0, w * scale - 1, h * scale - 1], r, fill=fill)
    if shade:
        # a light band over the top half, a darker lip at the bottom
        top = Image.new("RGBA", big.size, (255, 255, 255, 0))
        td = ImageDraw.Draw(top)
        inset = (border_w + 1) * scale
        td.rounded_rectangle([inset, inset, w * scale - 1 - inset, h * scale // 2],
                             max(1, r - inset), fill=(255, 255, 255, 46))
        td.rectangle([inset, h * scale - 5 * scale, w * scale - 1 - inset,
                      h * scale - 1 - inset], fill=(0, 0, 0, 40))
        mask = big.split()[3]
        top.putalpha(Image.composite(top.split()[3], Image.new("L", big.size, 0), mask))
        big = Image.alpha_composite(big, top)
    return big.resize((w, h), Image.LANCZOS)


def make_ui():
    # 9-slice sprites: 64 x 64, borders of 20 pixels (the sprite files say so)
    buttons = {
        "button_yellow": ((250, 196, 52, 255), (184, 112, 20, 255)),
        "button_blue": ((64, 150, 236, 255), (28, 78, 160, 255)),
        "button_green": ((90, 196, 96, 255), (34, 116, 52, 255)),
        "button_red": ((232, 84, 70, 255), (150, 36, 30, 255)),
        "button_grey": ((150, 156, 168, 255), (84, 88, 100, 255)),
    }
    for name, (fill, border) in buttons.items():
        save(rounded((64, 64), 18, fill, border, 3), "Sprites/UI/" + name + ".png")
    save(rounded((64, 64), 16, (20, 28, 44, 210), (255, 255, 255, 60), 2, shade=False),
         "Sprites/UI/panel_dark.png")
    save(rounded((64, 64), 16, (248, 244, 232, 255), (200, 186, 150, 255), 3, shade=False),
         "Sprites/UI/panel_light.png")
    save(rounded((64, 64), 30, (0, 0, 0, 130), None, 0, shade=False),
         "Sprites/UI/pill.png")
    save(rounded((64, 32), 14, (255, 206, 64, 255), (214, 128, 24, 255), 2), "Sprites/UI/bar_fill.png")
    coin()
    bolt()
    gear()
    make_hud()


def badge(rim, face, draw, name, size=64):
    """A round icon drawn 4x larger and scaled down (smooth edges): a rim, a face,
    then draw(d, s) on top in 64-pixel units times s."""
    s = 4
    big = Image.new("RGBA", (size * s, size * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    d.ellipse([2 * s, 2 * s, (size - 2) * s, (size - 2) * s], fill=rim)
    d.ellipse([6 * s, 5 * s, (size - 6) * s, (size - 7) * s], fill=face)
    draw(d, s)
    save(big.resize((size, size), Image.LANCZOS), "Sprites/UI/" + name + ".png")


def coin():
    def mark(d, s):
        d.ellipse([16 * s, 14 * s, 48 * s, 46 * s], fill=(255, 226, 120, 255))
        d.rectangle([29 * s, 18 * s, 35 * s, 44 * s], fill=(200, 132, 24, 255))
    badge((184, 116, 20, 255), (250, 204, 60, 255), mark, "icon_coin")


def bolt():
    def mark(d, s):
        pts = [(36, 10), (18, 36), (30, 36), (26, 56), (46, 26), (34, 26), (40, 10)]
        d.polygon([(x * s, y * s) for x, y in pts], fill=(255, 255, 240, 255))
    badge((30, 110, 60, 255), (96, 210, 110, 255), mark, "icon_stamina")


def gear(size=64, teeth=8):
    """The settings panel's cog: a light wheel of teeth with a hole, on no badge."""
    s = 4
    c = size * s / 2
    big = Image.new("RGBA", (size * s, size * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    outer, inner = 30 * s, 22 * s
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * (i - 0.5) / (teeth * 4)
        r = outer if (i % 4) in (1, 2) else inner
        pts.append((c + r * math.cos(a), c + r * math.sin(a)))
    d.polygon(pts, fill=(236, 240, 248, 255))
    d.ellipse([c - 24 * s, c - 24 * s, c + 24 * s, c + 24 * s], fill=(236, 240, 248, 255))
    d.ellipse([c - 9 * s, c - 9 * s, c + 9 * s, c + 9 * s], fill=(0, 0, 0, 0))
    save(big.resize((size, size), Image.LANCZOS), "Sprites/UI/icon_gear.png")



def hud_disc(name, rim, face, mark=None, size=128):
    """A round touch button of the match's HUD: a see-through face in a light rim,
    drawn 4x larger and scaled down, with mark(d, s, c) on top (s: 4, c: centre)."""
    s = 4
    c = size * s / 2
    big = Image.new("RGBA", (size * s, size * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    d.ellipse([2 * s, 2 * s, size * s - 2 * s, size * s - 2 * s], fill=rim)
    d.ellipse([7 * s, 7 * s, size * s - 7 * s, size * s - 7 * s], fill=face)
    if mark:
        mark(d, s, c)
    save(big.resize((size, size), Image.LANCZOS), "Sprites/UI/" + name + ".png")


def make_hud():
    # the ground buttons: a dark glass disc with a white rim (their labels on top)
    hud_disc("hud_button", (255, 255, 255, 150), (16, 20, 28, 140))
    # the fire buttons: a red rim round a crosshair
    def sight(d, s, c):
        w = 3 * s
        r = 26 * s
        d.ellipse([c - r, c - r, c + r, c + r], outline=(255, 255, 255, 220), width=w)
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            d.line([c + dx * 14 * s, c + dy * 14 * s, c + dx * 38 * s, c + dy * 38 * s],
                   fill=(255, 255, 255, 220), width=w)
    hud_disc("hud_fire", (236, 70, 56, 220), (40, 12, 12, 150), sight)
    # the jump and parachute buttons: warm orange, filled
    hud_disc("hud_action", (255, 236, 200, 230), (242, 140, 36, 235))
    # the stick's knob: a soft white disc
    hud_disc("hud_knob", (255, 255, 255, 200), (255, 255, 255, 90), size=96)
    # the stick's base, the ring the knob moves in: a faint dark disc in a thin rim
    def base_ring(d, s, c):
        r = 40 * s
        d.ellipse([c - r, c - r, c + r, c + r], outline=(255, 255, 255, 60), width=2 * s)
    hud_disc("hud_stick_base", (255, 255, 255, 130), (10, 14, 20, 70), base_ring)
    # the detection sweeps in the lower corners: a radar face with rings and a beam
    def radar(d, s, c):
        for r in (20, 38):
            d.ellipse([c - r * s, c - r * s, c + r * s, c + r * s], outline=(150, 255, 170, 120), width=2 * s)
        d.line([c - 56 * s, c, c + 56 * s, c], fill=(150, 255, 170, 90), width=s)
        d.line([c, c - 56 * s, c, c + 56 * s], fill=(150, 255, 170, 90), width=s)
        d.pieslice([c - 56 * s, c - 56 * s, c + 56 * s, c + 56 * s], -90, -40, fill=(150, 255, 170, 110))
    hud_disc("hud_radar", (120, 230, 140, 200), (10, 40, 20, 150), radar)

def loading_shade(h=128):
    """The loading screen's shade over the backdrop's foot, under the progress bar
    and the tip: clear at the top, dark at the bottom (stretched to any size)."""
    img = Image.new("RGBA", (4, h))
    px = img.load()
    for y in range(h):
        a = int(200 * (y / (h - 1)) ** 1.6)
        for x in range(4):
            px[x, y] = (8, 12, 20, a)
    save(img, "Sprites/UI/loading_shade.png")


if __name__ == "__main__":
    make_palette()
    ground("grass", (72, 128, 52), (128, 182, 76), 11, speckle=1.15)
    ground("dirt", (122, 96, 66), (170, 140, 100), 23, speckle=1.12)
    ground("rock", (104, 102, 98), (160, 158, 152), 37, speckle=1.2)
    road()
    make_ui()
    loading_shade()
