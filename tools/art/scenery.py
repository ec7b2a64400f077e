"""Platforms, walls and the twelve chapter backdrops.

Backdrops are 1125 x 2000 (the portrait stage, 11.25 x 20 world units). The lower fifth is kept
quiet, since the ground and the props sit there. Every random choice is seeded per chapter.

Backdrops carry no sun or moon disc: the revealed sun and moon figures are the stage's only ones,
so a sky holds at most a soft glow. Their ink lines are drawn as pressure-varying brush shapes
(`ink_line`) and the mountains carry an ink wash under their ridges; paper grain is laid over the
whole picture by the "paper" finish. (A displacement filter over a whole screen costs seconds in the
cook, so the roughness of backdrop lines lives in their geometry.)
"""

import math
import random

from palette import CHAPTERS
from svgkit import (INK, PAPER, WHITE, bezier, brush, circle, document, ellipse, group, ink_line, linear_gradient,
                    mix, path, polygon, radial_gradient, rect, star_points)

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


def land(points, fill, bottom=H, stroke=None, sw=5.0, stroke_opacity=None, wash=True, **kw):
    """A layer of land under a ridge line: the fill, an ink wash bleeding down from the ridge and the
    ridge itself as one brush line whose weight swells and thins along it."""
    d = f"M0 {bottom} " + " ".join(f"L{x:.0f} {y:.0f}" for x, y in points) + f" L{W} {bottom}Z"
    out = [path(d, fill=fill, stroke=None, **kw)]
    if stroke and wash:
        # the wash is darkest along the ridge and fades into mist below it (the "paper" finish
        # defines the gradient)
        out.append(path(d, fill="url(#landwash)", stroke=None))
    if stroke:
        seed = int(sum(x * 3 + y for x, y in points)) % 10007
        if wash:
            # layered wash: three ever wider, fainter strokes under the ridge (no blur: cheap to cook)
            for k, (width, alpha) in enumerate(((4, 0.09), (9, 0.07), (16, 0.05))):
                lower = [(x, y + sw * width * 0.45) for x, y in points]
                out.append(ink_line(lower, sw * width, seed + 1 + k, taper="none", pressure=0.6, fill=stroke,
                                    opacity=alpha, step=40, rough=0.15))
        out.append(ink_line(points, sw * 1.25, seed, taper="none", pressure=0.5, fill=stroke, step=14,
                            opacity=0.9 if stroke_opacity is None else stroke_opacity))
    return "".join(out)


def inked(points, fill, sw=5.0, seed=1, closed=True, stroke=INK, **kw):
    """A filled outline with a brush edge: the shape, then its edge as a pressure-varying line."""
    d = "M" + " L".join(f"{x:.0f} {y:.0f}" for x, y in points) + ("Z" if closed else "")
    return path(d, fill=fill, stroke=None, **kw) + ink_line(points, sw * 1.2, seed, taper="none" if closed else "both",
                                                            closed=closed, fill=stroke, step=12)


def cloud_bank(x0, y, seed):
    """A bank of white cloud lying along y: four lobes and a rounded end, its edge one brush line."""
    top = []
    x = x0
    for dx, dy, peak in ((240, -20, -90), (260, -10, -100), (240, 0, -70), (220, 10, -60)):
        arc = bezier((x, y), (x + dx / 2, y + peak), (x + dx, y + dy), n=8)
        top += arc[1:] if top else arc
        x, y = x + dx, y + dy
    base = top[0][1] + 60
    top = bezier((x0 - 20, base), (x0 - 60, top[0][1] + 6), top[0], n=8)[:-1] + top
    top += bezier((x, y), (x + 70, y + 6), (x + 24, base), n=8)[1:]
    fill = "M" + " L".join(f"{px:.0f} {py:.0f}" for px, py in top) + "Z"
    underside = ink_line([(x0, base - 6), ((x0 + x) / 2, base - 2), (x, base - 8)], 16, seed + 1, taper="both",
                         fill="#9aa3ad", opacity=0.35, step=20)
    return path(fill, fill=WHITE, stroke=None) + underside + ink_line(top, 5, seed, taper="both", step=12)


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
    frame = ink_line([(8, 8), (W - 8, 8), (W - 8, H - 8), (8, H - 8)], 10, 909, taper="none", closed=True,
                     fill=INK, opacity=0.35, step=30)
    return [rect(0, 1600, W, 400, fill="url(#floor)", stroke=None), frame], \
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
    return inked(left + right[::-1], colour, sw=3.5, seed=int(x + y))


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

    if chapter == 1:  # cold mountain: snow peaks in ink, a pale glow where the sun hides, pines, falling snow
        body.append(circle(790, 430, 260, fill="url(#glow)", stroke=None))
        defs.append(radial_gradient("glow", [(0, WHITE, 0.7), (1, WHITE, 0)]))
        body += birds([(560, 520, 1.0), (630, 480, 0.8), (500, 470, 0.7)])
        back = ridge(rng, 820, 220, peaks=1.6)
        body.append(land(back, "#c9cdcf", stroke=INK, sw=3, stroke_opacity=0.25))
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
        clouds = [(1125, 260), *bezier((1125, 260), (900, 340), (700, 270)), *bezier((700, 270), (520, 360), (330, 280)),
                  *bezier((330, 280), (160, 340), (0, 270))]
        body.append(path("M0 0 L1125 0 " + " ".join(f"L{x:.0f} {y:.0f}" for x, y in clouds) + "Z", fill="#1a1230",
                         stroke=None))
        body.append(ink_line(clouds, 7, 21, taper="none", fill=INK, step=14))
        body.append(group([bolt(rng, 260, 250, 300, c["accent"], w=14), bolt(rng, 860, 270, 240, c["accent"], w=12)],
                          opacity=0.7))
        body.append(land(far, c["far"], stroke=INK, sw=5))
        body.append(land(near, c["near"], stroke=INK, sw=6))
    elif chapter == 3:  # flame in darkness: charcoal land, embers rising from a glow
        body.append(circle(560, 1000, 560, fill="url(#glow)", stroke=None))
        defs.append(radial_gradient("glow", [(0, c["accent"], 0.8), (0.5, c["accent"], 0.3), (1, c["accent"], 0)]))
        body.append(land(far, c["far"], stroke=INK, sw=5))
        body += slope_strokes(far, rng, fill=c["accent"], opacity=0.3)
        body.append(land(near, c["near"], stroke=INK, sw=6))
        for x, y in near[2::5]:
            s = rng.uniform(0.8, 1.3)
            body.append(path(f"M{x - 40 * s:.0f} {y + 20:.0f} C{x - 50 * s:.0f} {y - 40 * s:.0f} {x - 10 * s:.0f} "
                             f"{y - 60 * s:.0f} {x:.0f} {y - 120 * s:.0f} C{x + 20 * s:.0f} {y - 60 * s:.0f} "
                             f"{x + 50 * s:.0f} {y - 40 * s:.0f} {x + 40 * s:.0f} {y + 20:.0f}Z",
                             fill=c["accent"], stroke=None))
            body.append(ink_line([*bezier((x - 40 * s, y + 20), (x - 50 * s, y - 40 * s), (x - 10 * s, y - 60 * s),
                                          (x, y - 120 * s), n=8),
                                  *bezier((x, y - 120 * s), (x + 20 * s, y - 60 * s), (x + 50 * s, y - 40 * s),
                                          (x + 40 * s, y + 20), n=8)], 5, int(x), taper="both", fill=INK))
        for _ in range(34):
            x, y = rng.uniform(0, W), rng.uniform(400, 1500)
            body.append(brush([(x, y), (x + rng.uniform(-14, 14), y - 20), (x + rng.uniform(-8, 8), y - 44)], 11,
                              fill=rng.choice([c["accent"], c["light"]]), opacity=0.9))
    elif chapter == 4:  # calm sea over the abyss: horizon, foam lines, a far island
        body.append(circle(300, 500, 300, fill="url(#glow)", stroke=None))
        defs.append(radial_gradient("glow", [(0, c["light"], 0.6), (1, c["light"], 0)]))
        isle = [*bezier((640, 1020), (760, 900), (860, 960), n=8), *bezier((860, 960), (940, 910), (1010, 1020), n=8)]
        body.append(inked(isle, c["far"], sw=4, seed=41, closed=False))
        body.append(rect(0, 1020, W, 980, fill="url(#sea)", stroke=None))
        defs.append(linear_gradient("sea", [(0, c["far"]), (1, c["near"])]))
        for i in range(9):
            y = 1080 + i * 70
            x0 = rng.uniform(-100, 200)
            for k in range(3):
                x = x0 + k * 380
                body.append(brush([(x, y), (x + 80, y - 26), (x + 170, y)], 8, fill=c["accent"], opacity=0.75))
    elif chapter == 5:  # moonlit bamboo
        body.append(circle(720, 520, 420, fill="url(#glow)", stroke=None))
        defs.append(radial_gradient("glow", [(0, c["light"], 0.45), (0.5, c["light"], 0.15), (1, c["light"], 0)]))
        body.append(land(far, c["far"], stroke=INK, sw=5))
        for i, x in enumerate((70, 190, 960, 1060, 300)):
            w = 34 - (i % 2) * 8
            body.append(rect(x - w / 2, 0, w, H, fill=c["accent"] if i < 4 else c["near"], stroke=None))
            body.append(ink_line([(x - w / 2, -10), (x - w / 2, H + 10)], 5, 50 + i, taper="none", step=20))
            body.append(ink_line([(x + w / 2, -10), (x + w / 2, H + 10)], 4, 60 + i, taper="none", step=20))
            for y in range(120 + i * 37, H, 260):
                body.append(ink_line([(x - w / 2 - 6, y + 6), (x, y + 2), (x + w / 2 + 6, y + 6)], 9, y + i, fill=INK,
                                     taper="both"))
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
        beam = [*bezier((120, 360), (562, 300), (1005, 360)), (990, 420), *bezier((990, 420), (562, 370), (135, 420))]
        body += [inked([(230, 420), (290, 420), (290, 1600), (230, 1600)], "#b3342b", sw=6, seed=71),
                 inked([(835, 420), (895, 420), (895, 1600), (835, 1600)], "#b3342b", sw=6, seed=72),
                 inked(beam, gate, sw=6, seed=73),
                 inked([(180, 500), (945, 500), (945, 550), (180, 550)], "#b3342b", sw=6, seed=74)]
        body.append(path("M180 640 Q562 760 945 640", fill="none", stroke="#e8d6a8", sw=12))
        for i in range(6):
            x = 270 + i * 117
            y = 660 + 90 * math.sin(math.pi * (i + 0.5) / 6)
            body += [inked([(x - 22, y), (x + 22, y), (x + 22, y + 110), (x - 22, y + 110)], c["accent"], sw=4, seed=80 + i),
                     brush([(x - 8, y + 20), (x + 4, y + 50), (x - 6, y + 90)], 6)]
    elif chapter == 8:  # the seal undone: dawn over clouds
        body.append(circle(562, 1150, 520, fill="url(#glow)", stroke=None))
        defs.append(radial_gradient("glow", [(0, c["light"], 0.9), (0.45, c["light"], 0.4), (1, c["light"], 0)]))
        for i in range(14):
            body.append(polygon([(562, 1150), (562 + 1400 * math.cos(math.radians(180 + i * 13 + 6)),
                                              1150 + 1400 * math.sin(math.radians(180 + i * 13 + 6))),
                                 (562 + 1400 * math.cos(math.radians(180 + i * 13 + 10)),
                                  1150 + 1400 * math.sin(math.radians(180 + i * 13 + 10)))],
                                fill=WHITE, stroke=None, fill_opacity=0.35))
        body.append(land(ridge(rng, 1250, 60, peaks=2), c["far"], stroke=INK, sw=5))
        for y, x0 in ((1100, -60), (1320, 300), (1500, -200)):
            body.append(cloud_bank(x0, y, seed=y))
    elif chapter == 9:  # the frozen land: angular ice peaks, blowing snow
        for layer, (base, fill) in enumerate(((1000, c["far"]), (1300, c["near"]))):
            pts = [(0, base)]
            x = 0
            while x < W:
                x += rng.uniform(90, 170)
                pts.append((min(x, W), base - rng.uniform(60, 330 - layer * 100)))
            body.append(land(pts, fill, stroke=INK, sw=5))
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
        body.append(circle(560, 620, 520, fill="url(#glow)", stroke=None))
        defs.append(radial_gradient("glow", [(0, c["light"], 0.8), (0.5, c["light"], 0.3), (1, c["light"], 0)]))
        for i, (y, fill) in enumerate(((1050, c["far"]), (1250, mix(c["far"], c["near"], 0.5)), (1450, c["near"]))):
            x0 = rng.uniform(-200, 0)
            dune = [*bezier((x0, y), (x0 + 300, y - 160), (x0 + 620, y - 20)),
                    *bezier((x0 + 620, y - 20), (x0 + 900, y + 60), (x0 + 1400, y - 120))]
            body.append(land(dune, fill, stroke=INK, sw=5))
            body.append(brush([(x0 + 260, y - 100), (x0 + 420, y - 110), (x0 + 600, y - 30)], 6, fill=c["light"],
                              opacity=0.7))
        for _ in range(10):
            y = rng.uniform(300, 1400)
            body.append(brush([(-40, y), (560, y - 20), (W + 40, y + 10)], 3, fill=c["light"], opacity=0.6))
    elif chapter == 11:  # ruins of the split earth: broken pillars on cracked ground
        body.append(land(far, c["far"], stroke=INK, sw=5))
        for x, h, broken in ((160, 700, 60), (420, 520, 90), (760, 820, 40), (980, 460, 70)):
            top = 1450 - h
            body.append(inked([(x - 45, 1450), (x - 45, top + 20), (x - 15, top), (x + 5, top + broken),
                               (x + 45, top + 10), (x + 45, 1450)], mix(c["near"], c["far"], 0.5), sw=5, seed=x))
            for y in range(int(top) + 120, 1450, 160):
                body.append(ink_line([(x - 45, y), (x + 45, y + 3)], 4, x + y, taper="both"))
        body.append(land(near, c["near"], stroke=INK, sw=6))
        body.append(ink_line([(300, 1420), (360, 1520), (330, 1600), (400, 1720)], 9, 111, taper="tail", fill=c["accent"]))
        body.append(ink_line([(820, 1380), (780, 1500), (840, 1580)], 8, 112, taper="tail", fill=c["accent"]))
    else:  # the land of a thousand years: every chapter's land in bands under a wide morning glow
        body.append(circle(562, 600, 600, fill="url(#glow)", stroke=None))
        defs.append(radial_gradient("glow", [(0, WHITE, 0.8), (1, WHITE, 0)]))
        for i, colour in enumerate(("#9cc8e0", "#8fb3a4", "#e6b65e", "#6a4c9c", "#5f8f4e", "#b3342b")):
            body.append(land(ridge(rng, 800 + i * 130, 110 - i * 8, peaks=2 + i * 0.4), colour, stroke=INK, sw=5))
        body += birds([(560, 600, 1.0), (620, 560, 0.8)])

    frame, floor = paper_edge()
    body += frame
    defs.append(floor)
    dark = chapter in (2, 3, 5)
    return document(W, H, body, defs=defs, finish="paper",
                    grain=((0.93, 0.9, 0.82), 0.55) if dark else ((0.36, 0.29, 0.2), 1.0))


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
