#!/usr/bin/env python3
"""Writes the motorbike mode's and the fight's sound clips (assets/sounds/*.wav), synthesised here so
that no recorded file is needed. Run it again after changing a recipe; the output is
the same on every run (fixed random seeds).

    python3 scripts/make-sounds.py

Clips are 16-bit mono PCM at 22050 Hz. A looping clip holds a whole number of its
waveform's periods, so the loop has no click at the seam.
"""
import math
import random
import struct
import wave
from pathlib import Path

RATE = 22050
OUT = Path(__file__).resolve().parent.parent / "assets" / "sounds"


def write(name, samples):
    OUT.mkdir(parents=True, exist_ok=True)
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.9 * 32767 / peak
    with wave.open(str(OUT / name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(s * scale))) for s in samples))


def envelope(i, n, attack, release):
    """Linear fade in over `attack` and out over `release` samples."""
    a = min(1.0, i / attack) if attack else 1.0
    r = min(1.0, (n - i) / release) if release else 1.0
    return a * r


def lowpass(samples, k):
    """One-pole low-pass; k in (0, 1], smaller is darker."""
    out, y = [], 0.0
    for s in samples:
        y += k * (s - y)
        out.append(y)
    return out


def engine_loop():
    # A four-stroke buzz at 90 Hz: a few harmonics with a firing pulse. 0.5 s holds
    # exactly 45 periods; the pitch is raised by the player as the bike speeds up.
    base, n = 90, RATE // 2
    out = []
    for i in range(n):
        t = i / RATE
        ph = 2 * math.pi * base * t
        pulse = max(0.0, math.sin(ph)) ** 6
        out.append(0.6 * math.sin(ph) + 0.3 * math.sin(2 * ph) + 0.15 * math.sin(3 * ph) + 0.5 * pulse)
    return out


def noise_burst(seconds, seed, k, decay):
    rnd = random.Random(seed)
    n = int(RATE * seconds)
    raw = [rnd.uniform(-1, 1) for _ in range(n)]
    return [s * math.exp(-decay * i / RATE) * envelope(i, n, 40, 200) for i, s in enumerate(lowpass(raw, k))]


def collision():
    # A short thud: dark noise and a falling low tone.
    thump = noise_burst(0.25, 1, 0.25, 14)
    n = len(thump)
    return [s + 0.6 * math.sin(2 * math.pi * (120 - 200 * i / RATE) * i / RATE) * math.exp(-18 * i / RATE)
            for i, s in enumerate(thump)][:n]


def dead():
    # The crash: a long crunch of noise over a falling tone.
    crunch = noise_burst(0.8, 2, 0.5, 4)
    out, phase = [], 0.0
    for i, s in enumerate(crunch):
        phase += 2 * math.pi * (220 - 180 * i / len(crunch)) / RATE
        out.append(s + 0.4 * math.sin(phase) * math.exp(-3 * i / RATE))
    return out


def time_down():
    # The countdown warning, looped: a 0.12 s beep at 880 Hz and silence, 0.5 s.
    n, beep = RATE // 2, int(RATE * 0.12)
    return [math.sin(2 * math.pi * 880 * i / RATE) * envelope(i, beep, 60, 300) if i < beep else 0.0
            for i in range(n)]


def wind():
    # The award whoosh: bright noise swelling and fading.
    rnd = random.Random(3)
    n = int(RATE * 0.4)
    raw = lowpass([rnd.uniform(-1, 1) for _ in range(n)], 0.6)
    return [s * math.sin(math.pi * i / n) ** 2 for i, s in enumerate(raw)]


def wind_loop():
    # The rush of air at speed, looped: 2 s of soft noise with one slow swell; its
    # first quarter second is cross-faded with the noise that follows its end, so the
    # seam does not click.
    rnd = random.Random(4)
    n, fade = RATE * 2, RATE // 4
    raw = lowpass(lowpass([rnd.uniform(-1, 1) for _ in range(n + fade)], 0.25), 0.35)
    out = []
    for i in range(n):
        s = raw[i]
        if i < fade:
            w = i / fade
            s = raw[i] * w + raw[n + i] * (1 - w)
        out.append(s * (0.75 + 0.25 * math.sin(2 * math.pi * i / n)))
    return out


def near_miss():
    # A near miss: a short rushing whoosh under a bright two-note chime.
    rnd = random.Random(5)
    n = int(RATE * 0.45)
    raw = lowpass([rnd.uniform(-1, 1) for _ in range(n)], 0.7)
    out = []
    for i in range(n):
        t = i / RATE
        chime = sum(0.45 * math.sin(2 * math.pi * f * (t - start)) * math.exp(-9 * (t - start))
                    for start, f in ((0.05, 1318.5), (0.13, 1975.5)) if t >= start)
        out.append((0.6 * raw[i] * math.sin(math.pi * i / n) ** 3 + chime) * envelope(i, n, 20, 400))
    return out


def music():
    # A calm loop of 4 s for the menu and the run: an arpeggio over a bass note,
    # each note a whole number of samples, the loop a whole number of beats.
    notes = [220.0, 277.18, 329.63, 440.0, 329.63, 277.18, 246.94, 293.66]
    beat = RATE // 2
    out = []
    for k, f in enumerate(notes):
        bass = notes[0] / 2 if k < 4 else 246.94 / 2
        for i in range(beat):
            t = (k * beat + i) / RATE
            env = math.exp(-4 * i / RATE) * envelope(i, beat, 80, 400)
            out.append(0.5 * math.sin(2 * math.pi * f * t) * env + 0.25 * math.sin(2 * math.pi * bass * t))
    return out


def shot():
    # A rifle shot: a sharp crack of bright noise over a short low thump.
    crack = noise_burst(0.18, 4, 0.8, 30)
    return [s + 0.5 * math.sin(2 * math.pi * (90 - 150 * i / RATE) * i / RATE) * math.exp(-25 * i / RATE)
            for i, s in enumerate(crack)]


def reload_clip():
    # A magazine change: a click out, a pause, a clack in and the bolt, 1 s.
    n = RATE
    out = [0.0] * n
    for at, seed, k, decay in ((0.05, 5, 0.9, 90), (0.55, 6, 0.7, 70), (0.8, 7, 0.95, 110)):
        for i, s in enumerate(noise_burst(0.06, seed, k, decay)):
            j = int(at * RATE) + i
            if j < n:
                out[j] += s
    return out


def footstep():
    # A step on grass: a soft dark scuff.
    return noise_burst(0.12, 8, 0.15, 30)


if __name__ == "__main__":
    write("shot.wav", shot())
    write("reload.wav", reload_clip())
    write("footstep.wav", footstep())
    write("engine.wav", engine_loop())
    write("collision.wav", collision())
    write("dead.wav", dead())
    write("time_down.wav", time_down())
    write("wind.wav", wind())
    write("music.wav", music())
    write("wind_loop.wav", wind_loop())
    write("near_miss.wav", near_miss())
