"""Platforms, walls and the twelve chapter backdrops.

Backdrops are 1125 x 2000 (the portrait stage, 11.25 x 20 world units). The lower fifth is kept
quiet, since the ground and the props sit there. Every random choice is seeded per chapter.
"""

import math
import random

from palette import CHAPTERS
from svgkit import (INK, PAPER, WHITE, brush, circle, document, ellipse, group, linear_gradient, mix, path,
                    polygon, radial_gradient, rect, star_points)

W, H = 1125, 2000


# --- platforms ----------------------------------------------------------------------------------

def ground_snow():
    """A slab of frozen earth under a snow cap that hangs over its edge."""
    rng = random.Random(11)
    top = [(0, 30)]
    for x in range(20, 601, 20):
        top.append((x, 26 + rng.uniform(-4, 4)))
    cap = "M0 36 " + " ".join(f"L{x} {y:.1f}" for x, y in top) + " L600 40"
    for x in range(580, -1, -40):
        cap += f" Q{x + 10} {48 + rng.uniform(0, 8):.1f} {x} 40"
    stones = []
    for i in range(9):
        x = 30 + i * 66 + rng.uniform(-10, 10)
        y = 66 + rng.uniform(-8, 14)
        stones.append(ellipse(x, y, 14 + rng.uniform(0, 8), 6 + rng.uniform(0, 3), fill="#7b746b", sw=2))
    return document(600, 100, [
        rect(0, 30, 600, 70, fill="#5e5750", stroke=None),
        brush([(0, 58), (300, 52), (600, 60)], 3, fill="#4a443e", taper="none"),
        brush([(0, 84), (300, 90), (600, 82)], 3, fill="#4a443e", taper="none"),
        *stones,
        path(cap + "Z", fill=WHITE, sw=3),
        brush([(20, 32), (200, 28), (380, 31)], 3, fill="#c9d3dc", opacity=0.8),
    ])


def rock_platform():
    return document(300, 60, [
        path("M6 12 L40 4 L110 8 L160 2 L230 7 L294 10 L298 40 L270 56 L190 52 L120 58 L50 54 L4 44Z",
             fill="#8c8a86", sw=3.5),
        path("M6 12 L40 4 L110 8 L160 2 L230 7 L294 10 L292 20 L6 22Z", fill="#b5b2ab", stroke=None),
        brush([(70, 22), (80, 36), (74, 50)], 2.4, opacity=0.6),
        brush([(180, 24), (196, 34), (206, 50)], 2.4, opacity=0.6),
        brush([(240, 30), (260, 38), (282, 36)], 2.2, opacity=0.5),
        path("M6 12 L40 4 L110 8 L160 2 L230 7 L294 10", fill="none", sw=3.5),
    ])


def wood_platform():
    return document(300, 50, [
        rect(3, 6, 294, 38, fill="#b07a46", sw=3.5, rx=4),
        rect(3, 6, 294, 10, fill="#c9965e", stroke=None, rx=4),
        brush([(14, 26), (90, 22), (150, 28)], 2.2, fill="#6b4428", taper="both"),
        brush([(120, 36), (200, 32), (286, 36)], 2.2, fill="#6b4428", taper="both"),
        path("M100 6 L100 44 M200 6 L200 44", fill="none", sw=2.5),
        circle(14, 25, 3, fill=INK, stroke=None), circle(286, 25, 3, fill=INK, stroke=None),
        circle(108, 25, 3, fill=INK, stroke=None), circle(192, 25, 3, fill=INK, stroke=None),
        rect(3, 6, 294, 38, fill="none", sw=3.5, rx=4),
    ])


def wall():
    """A wall of stacked stones, staggered course by course."""
    blocks = []
    for row in range(6):
        y = row * 50
        offsets = (0, 60) if row % 2 == 0 else (-30, 30)
        for x in offsets:
            blocks.append(rect(max(x, 0) + 2, y + 2, min(x + 60, 60) - max(x, 0) - 4, 46, fill="#9a968e", sw=2.5,
                               rx=4))
        blocks.append(brush([(8, y + 12), (30, y + 8), (52, y + 12)], 2, fill=WHITE, opacity=0.4))
    return document(60, 300, [rect(0, 0, 60, 300, fill="#6e6a64", stroke=None), *blocks,
                              rect(0, 0, 60, 300, fill="none", sw=3)])


# --- backdrop pieces ----------------------------------------------------------------------------

def ridge(rng, base, amplitude, step=45, peaks=3):
    """Heights of a mountain line across the picture: a few broad peaks plus jitter."""
    phases = [rng.uniform(0, 2 * math.pi) for _ in range(3)]
    out = []
    for x in range(0, W + step, step):
        t = x / W
        y = (math.sin(t * math.pi * peaks + phases[0]) * 0.6 + math.sin(t * math.pi * peaks * 2.3 + phases[1]) * 0.3
             + math.sin(t * math.pi * 7.1 + phases[2]) * 0.1)
        out.append((min(x, W), base - amplitude * y + rng.uniform(-amplitude, amplitude) * 0.08))
    return out


def land(points, fill, bottom=H, **kw):
    d = f"M0 {bottom} " + " ".join(f"L{x:.0f} {y:.0f}" for x, y in points) + f" L{W} {bottom}Z"
    return path(d, fill=fill, **kw)


def snow_caps(points, depth, rng):
    """White caps on the highest stretches of a ridge: the ridge line, and a ragged line below it."""
    top = min(y for _, y in points)
    lower = []
    for x, y in points:
        height = max(0.0, 1 - (y - top) / depth)
        lower.append((x, y + height * depth * 0.55 * rng.uniform(0.6, 1.2)))
    d = "M" + " L".join(f"{x:.0f} {y:.0f}" for x, y in points)
    d += " L" + " L".join(f"{x:.0f} {y:.0f}" for x, y in reversed(lower)) + "Z"
    return path(d, fill=WHITE, stroke=None, fill_opacity=0.92)


def pine(x, base, h, fill):
    tiers = []
    for i in range(4):
        w = h * (0.42 - i * 0.08)
        y = base - h * (0.25 + i * 0.2)
        tiers.append(polygon([(x - w, y + h * 0.18), (x, y - h * 0.12), (x + w, y + h * 0.18)], fill=fill, stroke=None))
    return "".join([rect(x - h * 0.03, base - h * 0.3, h * 0.06, h * 0.3, fill=fill, stroke=None), *tiers])


def sky(c):
    return rect(0, 0, W, H, fill="url(#sky)", stroke=None), linear_gradient("sky", [(0, c["sky"][0]), (1, c["sky"][1])])


def mist(y, h, colour=WHITE, opacity=0.55):
    return rect(0, y, W, h, fill="url(#mist)", stroke=None, opacity=opacity), \
        linear_gradient("mist", [(0, colour, 0), (0.5, colour, 1), (1, colour, 0)])


def paper_edge():
    """A thin ink frame and a wash of paper over the lower fifth, where the stage is played."""
    return [rect(0, 1600, W, 400, fill="url(#floor)", stroke=None),
            rect(4, 4, W - 8, H - 8, fill="none", stroke=INK, sw=8, opacity=0.35)], \
        linear_gradient("floor", [(0, PAPER, 0), (1, PAPER, 0.7)])


def flakes(rng, count, colour=WHITE, size=(3, 8), top=0, bottom=H):
    return [circle(rng.uniform(0, W), rng.uniform(top, bottom), rng.uniform(*size), fill=colour, stroke=None,
                   fill_opacity=round(rng.uniform(0.5, 0.95), 1)) for _ in range(count)]


def birds(points, sw=5):
    out = []
    for x, y, s in points:
        out.append(brush([(x - 18 * s, y - 6 * s), (x - 6 * s, y - 8 * s), (x, y)], sw * s))
        out.append(brush([(x, y), (x + 8 * s, y - 10 * s), (x + 20 * s, y - 8 * s)], sw * s))
    return out


def bolt(rng, x, y, length, colour, w=24):
    """A zigzag lightning bolt from (x, y) downwards, thick at the cloud and sharp at its tip."""
    centre = [(x, y)]
    for i in range(6):
        x += rng.uniform(30, 70) * (1 if i % 2 == 0 else -1)
        y += length / 6
        centre.append((x, y))
    count = len(centre) - 1
    left = [(px - w * (1 - i / count) - 1, py) for i, (px, py) in enumerate(centre)]
    right = [(px + w * (1 - i / count) + 1, py) for i, (px, py) in enumerate(centre)]
    return polygon(left + right[::-1], fill=colour, sw=4)


def slope_strokes(points, rng, fill=INK, opacity=0.35, w=9):
    """Dry-brush strokes running down from each peak of a ridge, the texture of the ink mountains."""
    out = []
    for i in range(1, len(points) - 1):
        (x0, y0), (x1, y1), (x2, y2) = points[i - 1], points[i], points[i + 1]
        if y1 <= y0 and y1 <= y2:
            for side in (-1, 1):
                length = rng.uniform(120, 220)
                out.append(brush([(x1 + side * 8, y1 + 14), (x1 + side * length * 0.35, y1 + length * 0.5),
                                  (x1 + side * length * 0.55, y1 + length)], w, taper="tail", fill=fill,
                                 opacity=opacity))
    return out


# --- the twelve backdrops -----------------------------------------------------------------------

def backdrop(chapter):
    c = CHAPTERS[chapter - 1]
    rng = random.Random(chapter * 7919)
    body, defs = [], []

    def add(item):
        shapes, grad = item
        body.extend(shapes if isinstance(shapes, list) else [shapes])
        defs.append(grad)

    add(sky(c))
    far = ridge(rng, 1050, 180, peaks=2.5)
    near = ridge(rng, 1350, 140, peaks=3.5)

    if chapter == 1:  # cold mountain: snow peaks in ink, a vermilion sun, pines, falling snow
        body.append(circle(790, 430, 118, fill=c["accent"], stroke=None, fill_opacity=0.9))
        body += birds([(560, 520, 1.0), (630, 480, 0.8), (500, 470, 0.7)])
        back = ridge(rng, 820, 220, peaks=1.6)
        body.append(land(back, "#c9cdcf", stroke=None))
        body.append(snow_caps(back, 260, rng))
        body.append(land(far, c["far"], stroke=INK, sw=5, stroke_opacity=0.6))
        body.append(snow_caps(far, 200, rng))
        body += slope_strokes(far, rng)
        add(mist(1160, 260))
        body.append(land(near, c["near"], stroke=INK, sw=6))
        body.append(snow_caps(near, 120, rng))
        body += slope_strokes(near, rng, opacity=0.45, w=11)
        for x, h in ((60, 260), (150, 200), (1010, 280), (1090, 210), (930, 170)):
            body.append(pine(x, 1520 + rng.uniform(-30, 30), h, INK))
        body += flakes(rng, 46)
    elif chapter == 2:  # violet night, gold lightning out of the abyss
        body += [polygon(star_points(rng.uniform(0, W), rng.uniform(0, 900), 7, 2.5, 4), fill=c["light"],
                         stroke=None) for _ in range(24)]
        body.append(path("M0 0 L1125 0 L1125 260 Q900 340 700 270 Q520 360 330 280 Q160 340 0 270Z",
                         fill="#1a1230", stroke=INK, sw=5))
        body.append(group([bolt(rng, 260, 250, 300, c["accent"], w=14), bolt(rng, 860, 270, 240, c["accent"], w=12)],
                          opacity=0.7))
        body.append(land(far, c["far"], stroke=INK, sw=5))
        body.append(land(near, c["near"], stroke=INK, sw=6))
    elif chapter == 3:  # flame in darkness: charcoal land, embers rising from a glow
        body.append(circle(560, 1000, 560, fill="url(#glow)", stroke=None))
        defs.append(radial_gradient("glow", [(0, c["accent"], 0.8), (0.5, c["accent"], 0.3), (1, c["accent"], 0)]))
        body.append(circle(560, 1000, 150, fill=c["accent"], stroke=INK, sw=5))
        body.append(land(far, c["far"], stroke=INK, sw=5))
        body += slope_strokes(far, rng, fill=c["accent"], opacity=0.3)
        body.append(land(near, c["near"], stroke=INK, sw=6))
        for x, y in near[2::5]:
            s = rng.uniform(0.8, 1.3)
            body.append(path(f"M{x - 40 * s:.0f} {y + 20:.0f} C{x - 50 * s:.0f} {y - 40 * s:.0f} {x - 10 * s:.0f} "
                             f"{y - 60 * s:.0f} {x:.0f} {y - 120 * s:.0f} C{x + 20 * s:.0f} {y - 60 * s:.0f} "
                             f"{x + 50 * s:.0f} {y - 40 * s:.0f} {x + 40 * s:.0f} {y + 20:.0f}Z",
                             fill=c["accent"], stroke=INK, sw=4))
        for _ in range(34):
            x, y = rng.uniform(0, W), rng.uniform(400, 1500)
            body.append(brush([(x, y), (x + rng.uniform(-14, 14), y - 20), (x + rng.uniform(-8, 8), y - 44)], 11,
                              fill=rng.choice([c["accent"], c["light"]]), opacity=0.9))
    elif chapter == 4:  # calm sea over the abyss: horizon, foam lines, a far island
        body.append(circle(300, 500, 80, fill=c["light"], stroke=None, fill_opacity=0.8))
        body.append(path("M640 1020 Q760 900 860 960 Q940 910 1010 1020Z", fill=c["far"], stroke=INK, sw=4))
        body.append(rect(0, 1020, W, 980, fill="url(#sea)", stroke=None))
        defs.append(linear_gradient("sea", [(0, c["far"]), (1, c["near"])]))
        for i in range(9):
            y = 1080 + i * 70
            x0 = rng.uniform(-100, 200)
            for k in range(3):
                x = x0 + k * 380
                body.append(brush([(x, y), (x + 80, y - 26), (x + 170, y)], 8, fill=c["accent"], opacity=0.75))
    elif chapter == 5:  # moonlit bamboo
        body.append(circle(720, 520, 190, fill=c["light"], stroke=INK, sw=5))
        body.append(circle(660, 470, 36, fill="#c4c8d4", stroke=None, fill_opacity=0.7))
        body.append(land(far, c["far"], stroke=INK, sw=5))
        for i, x in enumerate((70, 190, 960, 1060, 300)):
            w = 34 - (i % 2) * 8
            body.append(rect(x - w / 2, 0, w, H, fill=c["accent"] if i < 4 else c["near"], stroke=INK, sw=4))
            for y in range(120 + i * 37, H, 260):
                body.append(rect(x - w / 2 - 4, y, w + 8, 10, fill=c["near"], stroke=INK, sw=3, rx=4))
            for y in range(300 + i * 90, 1500, 420):
                side = -1 if i % 2 else 1
                body.append(brush([(x, y), (x + side * 80, y + 20), (x + side * 160, y + 70)], 26, fill=c["near"]))
    elif chapter == 6:  # the selfless illusion: mountains mirrored in a still lake
        body.append(land(far, c["far"], bottom=1200, stroke=INK, sw=5))
        body.append(rect(0, 1200, W, 800, fill="url(#lake)", stroke=None))
        defs.append(linear_gradient("lake", [(0, c["near"]), (1, mix(c["near"], WHITE, 0.4))]))
        mirrored = [(x, 2400 - y) for x, y in far]
        d = "M0 1200 " + " ".join(f"L{x:.0f} {y:.0f}" for x, y in mirrored) + f" L{W} 1200Z"
        body.append(path(d, fill=c["far"], stroke=None, fill_opacity=0.45))
        for i in range(6):
            y = 1260 + i * 90
            body.append(brush([(100 + i * 40, y), (560, y + 8), (1020 - i * 40, y)], 5, fill=WHITE, opacity=0.6))
        add(mist(900, 300, opacity=0.7))
    elif chapter == 7:  # the gods sealed: a red gate, gold seals hung on a rope
        body.append(land(far, c["far"], stroke=INK, sw=5))
        gate = c["near"]
        body += [rect(230, 420, 60, 1180, fill="#b3342b", stroke=INK, sw=6),
                 rect(835, 420, 60, 1180, fill="#b3342b", stroke=INK, sw=6),
                 path("M120 360 Q562 300 1005 360 L990 420 Q562 370 135 420Z", fill=gate, stroke=INK, sw=6),
                 rect(180, 500, 765, 50, fill="#b3342b", stroke=INK, sw=6)]
        body.append(path("M180 640 Q562 760 945 640", fill="none", stroke="#e8d6a8", sw=12))
        for i in range(6):
            x = 270 + i * 117
            y = 660 + 90 * math.sin(math.pi * (i + 0.5) / 6)
            body += [rect(x - 22, y, 44, 110, fill=c["accent"], stroke=INK, sw=4),
                     brush([(x - 8, y + 20), (x + 4, y + 50), (x - 6, y + 90)], 6)]
    elif chapter == 8:  # the seal undone: dawn over clouds
        body.append(circle(562, 1150, 260, fill=c["light"], stroke=None))
        for i in range(14):
            body.append(polygon([(562, 1150), (562 + 1400 * math.cos(math.radians(180 + i * 13 + 6)),
                                              1150 + 1400 * math.sin(math.radians(180 + i * 13 + 6))),
                                 (562 + 1400 * math.cos(math.radians(180 + i * 13 + 10)),
                                  1150 + 1400 * math.sin(math.radians(180 + i * 13 + 10)))],
                                fill=WHITE, stroke=None, fill_opacity=0.35))
        body.append(land(ridge(rng, 1250, 60, peaks=2), c["far"], stroke=INK, sw=5))
        for y, x0 in ((1100, -60), (1320, 300), (1500, -200)):
            body.append(path(f"M{x0} {y} q120 -90 240 -20 q120 -100 260 -10 q120 -70 240 0 q100 -60 220 10 "
                             f"L{x0 + 1000} {y + 60} L{x0} {y + 60}Z", fill=WHITE, stroke=INK, sw=4))
    elif chapter == 9:  # the frozen land: angular ice peaks, blowing snow
        for layer, (base, fill) in enumerate(((1000, c["far"]), (1300, c["near"]))):
            pts = [(0, base)]
            x = 0
            while x < W:
                x += rng.uniform(90, 170)
                pts.append((min(x, W), base - rng.uniform(60, 330 - layer * 100)))
            body.append(polygon([(0, H), *pts, (W, H)], fill=fill, stroke=INK, sw=5))
            for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
                if y1 < y0:
                    body.append(polygon([(x0, y0), (x1, y1), ((x0 + x1) / 2 + 20, (y0 + y1) / 2 + 90)], fill=WHITE,
                                        stroke=None, fill_opacity=0.6))
        for _ in range(14):
            y = rng.uniform(100, 1500)
            body.append(brush([(rng.uniform(-100, 400), y), (rng.uniform(400, 700), y + 30), (W + 50, y + 10)], 4,
                              fill=WHITE, opacity=0.7))
        body += flakes(rng, 30)
    elif chapter == 10:  # blazing sand: a red sun over dunes, dust blown
        body.append(circle(560, 620, 220, fill=c["accent"], stroke=INK, sw=5))
        for i, (y, fill) in enumerate(((1050, c["far"]), (1250, mix(c["far"], c["near"], 0.5)), (1450, c["near"]))):
            x0 = rng.uniform(-200, 0)
            body.append(path(f"M{x0:.0f} {H} L{x0:.0f} {y} Q{x0 + 300:.0f} {y - 160} {x0 + 620:.0f} {y - 20} "
                             f"Q{x0 + 900:.0f} {y + 60} {x0 + 1400:.0f} {y - 120} L{x0 + 1400:.0f} {H}Z",
                             fill=fill, stroke=INK, sw=5))
            body.append(brush([(x0 + 260, y - 100), (x0 + 420, y - 110), (x0 + 600, y - 30)], 6, fill=c["light"],
                              opacity=0.7))
        for _ in range(10):
            y = rng.uniform(300, 1400)
            body.append(brush([(-40, y), (560, y - 20), (W + 40, y + 10)], 3, fill=c["light"], opacity=0.6))
    elif chapter == 11:  # ruins of the split earth: broken pillars on cracked ground
        body.append(land(far, c["far"], stroke=INK, sw=5))
        for x, h, broken in ((160, 700, 60), (420, 520, 90), (760, 820, 40), (980, 460, 70)):
            top = 1450 - h
            body.append(path(f"M{x - 45} 1450 L{x - 45} {top + 20} L{x - 15} {top} L{x + 5} {top + broken} "
                             f"L{x + 45} {top + 10} L{x + 45} 1450Z", fill=mix(c["near"], c["far"], 0.5), stroke=INK,
                             sw=5))
            for y in range(int(top) + 120, 1450, 160):
                body.append(path(f"M{x - 45} {y} L{x + 45} {y}", fill="none", stroke=INK, sw=3))
        body.append(land(near, c["near"], stroke=INK, sw=6))
        body.append(path("M300 1420 L360 1520 L330 1600 L400 1720 M820 1380 L780 1500 L840 1580",
                         fill="none", stroke=c["accent"], sw=8))
    else:  # the land of a thousand years: every chapter's land in bands, sun and moon together
        body.append(circle(300, 420, 110, fill="#d9472b", stroke=INK, sw=5))
        body.append(circle(840, 360, 80, fill="#dfe2ea", stroke=INK, sw=5))
        body.append(circle(872, 340, 70, fill=c["sky"][0], stroke=None))
        for i, colour in enumerate(("#9cc8e0", "#8fb3a4", "#e6b65e", "#6a4c9c", "#5f8f4e", "#b3342b")):
            body.append(land(ridge(rng, 800 + i * 130, 110 - i * 8, peaks=2 + i * 0.4), colour, stroke=INK, sw=5))
        body += birds([(560, 600, 1.0), (620, 560, 0.8)])

    frame, floor = paper_edge()
    body += frame
    defs.append(floor)
    return document(W, H, body, defs=defs)


def build():
    out = {
        "地面_雪": ground_snow(),
        "岩台": rock_platform(),
        "木台": wood_platform(),
        "牆": wall(),
    }
    for chapter in range(1, 13):
        out[f"背景{chapter:02d}"] = backdrop(chapter)
    return out
