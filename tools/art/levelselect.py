"""The level select: the stage button (a paper disc), the same disc with the fragment collected,
the locked stage, the ink dots of the trail between the stages and the plaque of the chapter title.
They sit over every chapter's backdrop, dark or light, so each is paper under a full ink outline."""

import math
import random

from palette import UI_ACCENT, UI_GOLD
from svgkit import (INK, PAPER, VERMILION, WHITE, brush, circle, document, grain_defs, ink_line, polygon,
                    radial_gradient, rect)

DISC = 260  # the stage buttons' size: 2.6 world units, a touch target well over 1.2


def _disc(fill, ring, seed):
    """A paper disc: a soft shadow, the paper, a thin inner ring in `ring` and a brush outline."""
    c, r = DISC / 2, DISC / 2 - 14
    outline = [(c + r * math.cos(math.radians(a)), c + r * math.sin(math.radians(a))) for a in range(-80, 290, 8)]
    return [
        circle(c + 4, c + 8, r + 2, fill=INK, stroke=None, fill_opacity=0.25),
        circle(c, c, r, fill=fill, stroke=None),
        circle(c, c, r, fill="url(#grain)", stroke=None),
        circle(c, c, r - 16, fill="none", stroke=ring, sw=1.6),
        ink_line(outline, 9, seed, taper="both", step=6),
    ]


def stage_button():
    return document(DISC, DISC, [
        *_disc(PAPER, UI_ACCENT, 11),
        brush([(62, 200), (130, 212), (198, 200)], 5, fill=UI_ACCENT, opacity=0.8),
    ], defs=grain_defs("grain", 41), finish=None)


def _shard(cx, cy, size, seed):
    rng = random.Random(seed)
    radii = [37, 20, 32, 23, 38, 16, 30, 22, 34]
    corners = []
    for i, rr in enumerate(radii):
        a = math.radians(-90 + i * 40 + rng.uniform(-6, 6))
        corners.append((cx + rr * size / 40 * math.cos(a), cy + rr * size / 40 * 1.1 * math.sin(a)))
    return [
        polygon([(cx + (x - cx) * 1.18, cy + (y - cy) * 1.18) for x, y in corners], fill=WHITE, stroke=None),
        polygon(corners, fill=VERMILION, sw=3.6),
        polygon([corners[0], (cx, cy), corners[2]], fill="#f6b3a2", stroke=None, fill_opacity=0.8),
    ]


def stage_button_mark():
    """The collected stage: a gold ring and the fragment's shard in the disc's upper right."""
    c = DISC / 2
    return document(DISC, DISC, [
        *_disc(PAPER, UI_GOLD, 12),
        circle(c, c, c - 24, fill="none", stroke=UI_GOLD, sw=7),
        brush([(62, 200), (130, 212), (198, 200)], 5, fill=UI_GOLD, opacity=0.9),
        circle(206, 58, 46, fill="url(#glow)", stroke=None),
        *_shard(206, 58, 34, 5),
    ], defs=[*grain_defs("grain", 42), radial_gradient("glow", [(0, "#ff8a6a", 0.8), (1, "#ff8a6a", 0)])],
        finish=None)


def stage_button_locked():
    """A stage not reached yet: greyed paper, a padlock in ink, no number."""
    c = DISC / 2
    return document(DISC, DISC, [
        *_disc("#b8b0a3", "#7a716a", 13),
        ink_line([(c - 34, c - 4), (c - 34, c - 42), *[(c + 34 * math.cos(math.radians(a)), c - 42 - 34 * math.sin(
            math.radians(a))) for a in range(170, -1, -15)], (c + 34, c - 4)], 11, 14, taper="none", step=5),
        rect(c - 52, c - 8, 104, 80, fill="#5e5750", sw=5, rx=12),
        circle(c, c + 24, 10, fill=INK, stroke=None),
        rect(c - 4, c + 28, 8, 24, fill=INK, stroke=None),
    ], defs=grain_defs("grain", 43), finish=None)


def trail_dot():
    """One dot of the trail between the stages: ink with a paper rim, to be seen on dark skies too."""
    return document(40, 40, [
        circle(20, 20, 17, fill=WHITE, stroke=None, fill_opacity=0.85),
        circle(20, 20, 11, fill=INK, stroke=None),
    ])


def title_plaque():
    """The plaque of the chapter title: a hanging paper strip with rolled ends and accent corners."""
    w, h = 900, 300
    rng = random.Random(7)
    edge = [(30 + x, 40 + rng.uniform(-2, 2)) for x in range(0, 841, 40)]
    corners = []
    for x, y, sx, sy in ((54, 62, 1, 1), (846, 62, -1, 1), (54, 238, 1, -1), (846, 238, -1, -1)):
        corners.append(ink_line([(x, y + 36 * sy), (x, y), (x + 36 * sx, y)], 6, x + y, taper="none", fill=UI_ACCENT,
                                step=4))
    return document(w, h, [
        rect(36, 46, 836, 228, fill=INK, stroke=None, rx=10, fill_opacity=0.25),
        rect(30, 40, 840, 220, fill=PAPER, stroke=None, rx=10),
        rect(30, 40, 840, 220, fill="url(#grain)", stroke=None, rx=10),
        ink_line(edge, 7, 21, taper="none", step=10),
        ink_line([(x, 260 + rng.uniform(-2, 2)) for x in range(30, 871, 40)], 7, 22, taper="none", step=10),
        rect(12, 28, 30, 244, fill="#8a5a32", sw=4, rx=12),
        rect(858, 28, 30, 244, fill="#8a5a32", sw=4, rx=12),
        *corners,
    ], defs=grain_defs("grain", 44), finish=None)


def build():
    return {
        "關卡鈕": stage_button(),
        "關卡鈕_碎片": stage_button_mark(),
        "關卡鈕_鎖": stage_button_locked(),
        "路點": trail_dot(),
        "章名牌": title_plaque(),
    }
