"""The sixty fragments of the story: one jagged shard with a glow, in its chapter's colours, its
outline varied a little from stage to stage (seeded, so every run draws the same shards). Plus the
halo drawn behind a fragment. Fragments are 100 x 100 (1 world unit)."""

import math
import random

from palette import FRAGMENT
from svgkit import INK, WHITE, brush, circle, document, ink_line, polygon, radial_gradient, star_points

# The shard's outline: radius at each of nine corners, alternating out and in, so it reads jagged.
SHARD = [37, 20, 32, 23, 38, 16, 30, 22, 34]


def shard(index):
    chapter = index // 5
    body, facet, glow = FRAGMENT[chapter]
    rng = random.Random(1000 + index)
    corners = []
    for i, r in enumerate(SHARD):
        a = math.radians(-90 + i * 40 + rng.uniform(-7, 7))
        rr = r + rng.uniform(-4, 4)
        corners.append((50 + rr * math.cos(a), 52 + rr * 1.1 * math.sin(a)))
    top, right, left = corners[0], corners[2], corners[7]
    return document(100, 100, [
        circle(50, 50, 49, fill="url(#glow)", stroke=None),
        # a paper-white rim round the ink edge, so the shard reads on any backdrop, dark or light
        polygon([(50 + (x - 50) * 1.16, 52 + (y - 52) * 1.16) for x, y in corners], fill=WHITE, stroke=WHITE, sw=3,
                fill_opacity=0.9, stroke_opacity=0.9),
        polygon(corners, fill=body, sw=3.6),
        polygon([top, corners[1], right, (50, 52)], fill=facet, stroke=None, fill_opacity=0.8),
        polygon([(50, 52), corners[4], corners[5], corners[6]], fill=INK, stroke=None, fill_opacity=0.22),
        brush([left, (48, 54), corners[4]], 1.8, fill=INK, opacity=0.55),
        polygon(star_points(76, 22, 9, 2.5, 4), fill="#ffffff", sw=1.2),
    ], defs=[radial_gradient("glow", [(0, glow, 0.85), (0.55, glow, 0.35), (1, glow, 0)])])


def halo():
    """The light behind a fragment: a warm wash and eight dry-brush rays, long and short, in pale
    gold, with a thin ochre edge to each long ray so the light still reads on pale paper."""
    rays = []
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        reach = 76 if i % 2 == 0 else 60
        inner = 22
        line = [(80 + inner * math.cos(a), 80 + inner * math.sin(a)), (80 + reach * math.cos(a), 80 + reach * math.sin(a))]
        rays.append(ink_line(line, 9 if i % 2 == 0 else 6, 70 + i, taper="tail", fill="#fff3c4", opacity=0.85))
        if i % 2 == 0:
            rays.append(ink_line(line, 3, 80 + i, taper="tail", fill="#c9983e", opacity=0.45))
    return document(160, 160, [
        circle(80, 80, 79, fill="url(#halo)", stroke=None),
        *rays,
    ], defs=[radial_gradient("halo", [(0, "#fffbe8", 0.9), (0.5, "#fff0b8", 0.45), (1, "#f0d890", 0)])])


def build():
    out = {f"碎片{i + 1:02d}": shard(i) for i in range(60)}
    out["碎片_光"] = halo()
    return out
