"""Chapter 4, the calm sea over the abyss: its shore ground, its ledges and its goal creature.

Deep teal and foam white (palette chapter 4). The pictures keep the sizes of the shared ones they
stand in for, so the prefabs' colliders still fit: 地面04 is the 6 x 1 slab of props/ground, 岩台04
the 3 x 0.6 ledge of props/platform_rock, 木台04 the 3 x 0.5 plank of props/platform_wood, and 神獸04
the 2.2 x 2.0 goal creature (centre pivot, the goal's radius 0.8 circle over its body).
"""

import math
import random

from palette import CHAPTERS
from svgkit import INK, WHITE, brush, circle, document, ellipse, ink_line, mix, path, polygon, rect, shadow

C = CHAPTERS[3]
TEAL = C["far"]
DEEP = C["near"]
FOAM = C["accent"]
BASALT = "#3b4a4c"
BASALT_LIGHT = "#5d6e6f"
DRIFTWOOD = "#a89a84"
DRIFTWOOD_DARK = "#6f6452"
SHELL = "#3f8a86"
SHELL_DARK = "#24595c"
SKIN = "#9cc7bd"
SKIN_SHADE = "#6fa49a"


def _foam(points, seed, w=5.0):
    """A crest of foam: a white brush line with a few beads of spray above it."""
    rng = random.Random(seed)
    out = [ink_line(points, w, seed, taper="both", fill=FOAM, pressure=0.5)]
    for x, y in points[1:-1:2]:
        out.append(circle(x + rng.uniform(-6, 6), y - rng.uniform(6, 12), rng.uniform(2, 3.5), fill=FOAM,
                          stroke=None))
    return out


def ground():
    """A slab of dark basalt shore, wet and teal at its foot, a line of foam breaking along its top."""
    rng = random.Random(41)
    top = [(0, 30)]
    for x in range(25, 601, 25):
        top.append((x, 28 + rng.uniform(-4, 4)))
    edge = "M0 100 L0 30 " + " ".join(f"L{x} {y:.1f}" for x, y in top) + " L600 100Z"
    pebbles = []
    for i in range(8):
        x = 40 + i * 72 + rng.uniform(-12, 12)
        y = 64 + rng.uniform(-8, 12)
        pebbles.append(ellipse(x, y, 12 + rng.uniform(0, 8), 5 + rng.uniform(0, 3), fill=BASALT_LIGHT, sw=2))
    crest = [(x, y - 2) for x, y in top]
    return document(600, 100, [
        path(edge, fill=BASALT, stroke=None),
        rect(0, 78, 600, 22, fill=mix(BASALT, TEAL, 0.45), stroke=None),
        brush([(0, 56), (300, 50), (600, 58)], 3, fill="#2a3537", taper="none"),
        *pebbles,
        path("M0 30 " + " ".join(f"L{x} {y:.1f}" for x, y in top), fill="none", sw=3.5),
        *_foam(crest[::2], 42, w=6),
        brush([(30, 40), (220, 36), (420, 40)], 3, fill=SKIN, opacity=0.7),
    ])


def ledge():
    """A ledge of basalt columns capped with foam, a few barnacles on its face."""
    rng = random.Random(43)
    outline = "M6 14 L48 6 L112 10 L166 4 L236 9 L294 12 L296 40 L262 56 L186 50 L118 57 L52 52 L4 42Z"
    barnacles = []
    for i in range(5):
        x, y = 36 + i * 56 + rng.uniform(-8, 8), 36 + rng.uniform(-4, 10)
        barnacles += [circle(x, y, 5, fill=mix(BASALT_LIGHT, WHITE, 0.35), sw=1.8), circle(x, y, 1.6, fill=INK,
                                                                                          stroke=None)]
    return document(300, 60, [
        path(outline, fill=BASALT, sw=3.5),
        path("M6 14 L48 6 L112 10 L166 4 L236 9 L294 12 L292 22 L6 24Z", fill=BASALT_LIGHT, stroke=None),
        brush([(90, 24), (96, 38), (92, 52)], 2.4, opacity=0.6),
        brush([(200, 24), (206, 38), (204, 50)], 2.4, opacity=0.6),
        *barnacles,
        path("M6 14 L48 6 L112 10 L166 4 L236 9 L294 12", fill="none", sw=3.5),
        *_foam([(10, 10), (60, 4), (120, 8), (170, 2), (240, 7), (290, 10)], 44, w=4.5),
    ])


def driftwood():
    """A plank of driftwood, silvered by the sea, tied with rope at both ends."""
    return document(300, 50, [
        path("M4 12 C60 4 240 4 296 10 L294 42 C220 48 80 48 6 42Z", fill=DRIFTWOOD, sw=3.5),
        path("M4 12 C60 4 240 4 296 10 L295 18 C220 14 80 14 5 20Z", fill=mix(DRIFTWOOD, WHITE, 0.35), stroke=None),
        brush([(20, 28), (110, 24), (180, 30)], 2.2, fill=DRIFTWOOD_DARK, taper="both"),
        brush([(130, 36), (220, 33), (284, 37)], 2.2, fill=DRIFTWOOD_DARK, taper="both"),
        ellipse(150, 27, 9, 5, fill="none", stroke=DRIFTWOOD_DARK, sw=2),
        *[rect(x, 4, 12, 42, fill="#c9b88e", sw=2.2, rx=3) for x in (28, 260)],
        *[brush([(x + 1, 14), (x + 11, 20)], 1.6) for x in (28, 260)],
        *[brush([(x + 1, 30), (x + 11, 36)], 1.6) for x in (28, 260)],
    ])


def _wave_mark(cx, cy, r, seed):
    """The wave curl on a shell plate: a half ring with a curl at its end."""
    pts = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in range(180, 361, 20)]
    curl = [(cx + r * 0.45 * math.cos(math.radians(a)) + r * 0.55, cy + r * 0.45 * math.sin(math.radians(a)))
            for a in range(0, -200, -25)]
    return ink_line(pts + curl, 2.6, seed, taper="tail", fill=FOAM, opacity=0.9)


def turtle():
    """The goal creature of the calm sea: an old sea turtle resting with its head to the left, its
    high shell marked with wave curls, foam breaking around its flippers, a shell bead at its neck."""
    plates = []
    for i, (x, y, r) in enumerate(((108, 92, 18), (144, 80, 20), (178, 96, 16), (126, 122, 16), (162, 120, 17))):
        plates.append(_wave_mark(x, y, r, 60 + i))
    rim = [(62, 132), *[(130 + 72 * math.cos(math.radians(a)), 132 + 70 * math.sin(math.radians(a)))
                        for a in range(190, 351, 10)], (204, 134)]
    return document(220, 200, [
        shadow(126, 190, 90, 6),
        # flippers behind, then the body
        path("M176 140 C200 150 214 170 210 186 C196 186 180 172 168 156Z", fill=SKIN, sw=3),
        path("M84 150 C70 170 46 182 28 180 C34 166 52 150 74 140Z", fill=SKIN, sw=3),
        ellipse(130, 150, 76, 22, fill=SKIN_SHADE, sw=3),
        # the shell: a high dome with its rim
        path("M56 140 C56 84 92 56 132 56 C176 56 208 88 206 140 C170 152 92 152 56 140Z", fill=SHELL, sw=3.4),
        path("M70 128 C74 90 100 70 132 68 C122 86 116 110 118 140 C100 140 84 136 70 128Z", fill=SHELL_DARK,
             stroke=None, fill_opacity=0.45),
        *plates,
        ink_line(rim, 4, 58, taper="both", fill=mix(SHELL_DARK, INK, 0.4)),
        # front flipper over the body
        path("M96 150 C84 168 64 184 40 188 C44 174 66 156 88 144Z", fill=SKIN, sw=3),
        brush([(80, 162), (66, 174)], 2, opacity=0.5),
        # neck and head, looking left
        path("M70 130 C56 124 44 118 34 104 L56 96 C64 108 72 116 84 122Z", fill=SKIN, sw=3),
        ellipse(36, 94, 24, 19, fill=SKIN, sw=3.2),
        brush([(22, 84), (32, 80), (44, 84)], 3.5, fill=SKIN_SHADE),
        ellipse(30, 92, 6.5, 6, fill=WHITE, sw=2),
        circle(28, 92, 3, fill=INK, stroke=None),
        path("M14 100 Q24 108 36 104", fill="none", sw=2.4),
        circle(62, 114, 6, fill=FOAM, sw=2),
        brush([(58, 114), (66, 114)], 1.4),
        # foam around the flippers, where the creature rests in the sea
        *_foam([(18, 192), (52, 186), (90, 192)], 66, w=4),
        *_foam([(150, 192), (182, 186), (214, 190)], 67, w=4),
        polygon([(104, 58), (112, 48), (118, 58)], fill=FOAM, sw=1.6),
    ])


def build():
    return {
        "地面04": ground(),
        "岩台04": ledge(),
        "木台04": driftwood(),
        "神獸04": turtle(),
    }
