"""The page's icon (512 x 512, safe inside a maskable circle): a parachute over the
ground at dusk. python3 web/make-icon.py OUT.png"""
import sys
from PIL import Image, ImageDraw

S = 512
img = Image.new("RGB", (S, S))
d = ImageDraw.Draw(img)
for y in range(S):  # the sky, dark blue to orange
    t = y / S
    d.line([(0, y), (S, y)], fill=(int(16 + 200 * t * t), int(24 + 90 * t * t), int(48 + 10 * t)))
d.ellipse([-S * 0.4, S * 0.78, S * 1.4, S * 1.6], fill=(36, 52, 40))  # the ground
# The canopy: a half disc in stripes, lines down to the jumper.
box = [S * 0.2, S * 0.18, S * 0.8, S * 0.62]
colours = [(230, 70, 50), (245, 240, 230)]
for i in range(6):
    d.pieslice(box, 180 + i * 30, 180 + (i + 1) * 30, fill=colours[i % 2])
jumper = (S * 0.5, S * 0.66)
for x in (0.2, 0.35, 0.5, 0.65, 0.8):
    d.line([(S * x, S * 0.4), jumper], fill=(230, 230, 230), width=4)
d.ellipse([jumper[0] - 18, jumper[1] - 10, jumper[0] + 18, jumper[1] + 26], fill=(30, 30, 30))
img.save(sys.argv[1])
