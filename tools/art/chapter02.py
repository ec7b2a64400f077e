"""Chapter 2, thunder over the dark abyss: its ground, ledge and wall of violet slate veined with
gold, and its goal creature, the thunder beast 神獸02.

Sizes and pivots are those of the shared pictures they stand in for (地面_雪 600 x 100, 岩台 300 x 60,
牆 60 x 300, 神獸 220 x 200), so the prefabs' colliders still fit when a stage swaps the sprite.
"""

import math
import random

from palette import CHAPTERS
from svgkit import INK, WHITE, brush, circle, document, ellipse, ink_line, path, polygon, rect, shadow, wash_filter

C = CHAPTERS[1]
GOLD = C["accent"]
GOLD_LIGHT = C["light"]
SLATE = "#4b3f66"
SLATE_LIGHT = "#6d5f8c"
SLATE_DARK = "#2e2545"
FUR = "#8e84b0"
FUR_LIGHT = "#b9b0d6"
FUR_DARK = "#5d5384"


def _vein(rng, x0, y0, x1, y1, steps=5):
    """A zigzag gold crack from (x0, y0) to (x1, y1)."""
    points = [(x0, y0)]
    for i in range(1, steps):
        t = i / steps
        points.append((x0 + (x1 - x0) * t + rng.uniform(-6, 6), y0 + (y1 - y0) * t + rng.uniform(-5, 5)))
    points.append((x1, y1))
    return brush(points, 2.4, fill=GOLD, taper="both")


def ground():
    """A slab of violet slate, its top worn smooth, split by thin gold fissures."""
    rng = random.Random(21)
    top = [(0, 30)]
    for x in range(30, 601, 30):
        top.append((x, 28 + rng.uniform(-3, 3)))
    crust = "M0 40 " + " ".join(f"L{x} {y:.1f}" for x, y in top) + " L600 40Z"
    veins = [_vein(rng, 40 + i * 110 + rng.uniform(-20, 20), 40, 70 + i * 110 + rng.uniform(-20, 20), 96)
             for i in range(5)]
    return document(600, 100, [
        rect(0, 30, 600, 70, fill=SLATE, stroke=None),
        brush([(0, 62), (300, 56), (600, 64)], 3, fill=SLATE_DARK, taper="none"),
        brush([(0, 86), (300, 92), (600, 84)], 3, fill=SLATE_DARK, taper="none"),
        *veins,
        path(crust, fill=SLATE_LIGHT, sw=3),
        brush([(20, 33), (220, 30), (420, 33)], 3, fill=GOLD_LIGHT, opacity=0.35),
    ])


def rock_platform():
    """A ledge of violet slate with one gold vein, the chapter's 岩台."""
    rng = random.Random(22)
    return document(300, 60, [
        path("M6 12 L44 5 L108 9 L158 3 L226 8 L294 11 L298 40 L268 56 L188 52 L118 58 L48 54 L4 44Z",
             fill=SLATE, sw=3.5),
        path("M6 12 L44 5 L108 9 L158 3 L226 8 L294 11 L292 21 L6 23Z", fill=SLATE_LIGHT, stroke=None),
        _vein(rng, 64, 24, 92, 52, steps=4),
        _vein(rng, 200, 24, 232, 50, steps=4),
        brush([(240, 30), (262, 38), (284, 36)], 2.2, opacity=0.5),
        path("M6 12 L44 5 L108 9 L158 3 L226 8 L294 11", fill="none", sw=3.5),
    ])


def wall():
    """Stacked slate blocks, course by course, a gold seam here and there."""
    rng = random.Random(23)
    blocks = []
    for row in range(6):
        y = row * 50
        offsets = (0, 60) if row % 2 == 0 else (-30, 30)
        for x in offsets:
            blocks.append(rect(max(x, 0) + 2, y + 2, min(x + 60, 60) - max(x, 0) - 4, 46, fill=SLATE_LIGHT, sw=2.5,
                               rx=4))
        blocks.append(brush([(8, y + 12), (30, y + 8), (52, y + 12)], 2, fill=WHITE, opacity=0.25))
        if row % 2 == 1:
            blocks.append(_vein(rng, 12, y + 30, 48, y + 44, steps=3))
    return document(60, 300, [rect(0, 0, 60, 300, fill=SLATE_DARK, stroke=None), *blocks,
                              rect(0, 0, 60, 300, fill="none", sw=3)])


def _bolt(points, w, fill=GOLD):
    """A lightning stroke: a filled zigzag ribbon of width w along the points."""
    left, right = [], []
    for i, (x, y) in enumerate(points):
        a = points[max(i - 1, 0)]
        b = points[min(i + 1, len(points) - 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        n = math.hypot(dx, dy) or 1.0
        half = w * (1 - i / len(points)) / 2 + 1.0
        left.append((x - dy / n * half, y + dx / n * half))
        right.append((x + dy / n * half, y - dx / n * half))
    return polygon(left + right[::-1], fill=fill, sw=2.4)


def beast():
    """The thunder beast: a lean cat-like creature of storm fur crouched with its face to the left,
    ears up, gold stripes, its tail a lightning bolt, a small drum of thunder at its chest."""
    tail = _bolt([(164, 128), (186, 106), (174, 92), (200, 70), (190, 58), (212, 30)], 18)
    legs = []
    for x in (62, 92, 130, 156):
        legs += [path(f"M{x - 2} 132 C{x + 1} 150 {x - 2} 168 {x} 182 L{x + 17} 182 C{x + 19} 166 {x + 16} 150 "
                      f"{x + 19} 132Z", fill=FUR if x < 120 else FUR_DARK, sw=2.8),
                 ellipse(x + 8, 184, 13, 6, fill=FUR_LIGHT, sw=2.4)]
    stripes = [brush([(x, 112), (x + 6, 126), (x + 2, 140)], 4, fill=GOLD) for x in (112, 130, 148)]
    sparks = [ink_line([(x, y), (x + dx, y + dy)], 2.5, 40 + i, fill=GOLD, taper="both")
              for i, (x, y, dx, dy) in enumerate([(20, 40, -10, -8), (14, 74, -12, 2), (200, 150, 12, 6)])]
    return document(220, 200, [
        shadow(114, 192, 92, 5),
        ellipse(112, 150, 40, 10, fill=FUR_LIGHT, opacity=0.5, stroke=None, filter="url(#soft)"),
        tail,
        *legs[4:],
        ellipse(118, 128, 58, 30, fill=FUR, sw=3.2),
        *stripes,
        *legs[:4],
        ellipse(84, 110, 30, 28, fill=FUR, sw=3.0),
        # head, ears and face
        polygon([(50, 52), (56, 22), (70, 46)], fill=FUR, sw=2.6),
        polygon([(78, 44), (92, 16), (96, 48)], fill=FUR, sw=2.6),
        polygon([(56, 46), (58, 30), (66, 44)], fill=GOLD, stroke=None),
        polygon([(84, 44), (91, 26), (92, 46)], fill=GOLD, stroke=None),
        circle(70, 70, 28, fill=FUR, sw=3.2),
        brush([(76, 46), (80, 54), (78, 62)], 4, fill=GOLD),
        ellipse(58, 66, 8, 7, fill=GOLD_LIGHT, sw=2.2),
        circle(55, 66, 3.6, fill=INK, stroke=None),
        ellipse(46, 82, 12, 9, fill=FUR_LIGHT, sw=2.6),
        ellipse(39, 79, 4, 3, fill=INK, stroke=None),
        path("M44 92 Q56 100 70 92", fill="none", sw=2.4),
        brush([(40, 86), (26, 82)], 1.6, opacity=0.7),
        brush([(40, 90), (26, 94)], 1.6, opacity=0.7),
        # a gold collar with a small thunder drum hanging from it, a tomoe swirl on its skin
        rect(56, 96, 52, 8, fill=GOLD, sw=2.2, rx=4),
        ellipse(84, 116, 13, 10, fill=SLATE, sw=2.4),
        path("M79 113 C82 107 91 110 88 116 C85 121 78 119 79 113Z", fill=GOLD, sw=1.4),
        *sparks,
    ], defs=[wash_filter("soft", 1.6)])


def build():
    return {
        "地面02": ground(),
        "岩台02": rock_platform(),
        "牆02": wall(),
        "神獸02": beast(),
    }
