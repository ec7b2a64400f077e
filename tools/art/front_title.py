"""The title screen: a dawn landscape of layered mountains with a shrine rope across the top, and
the light things that hang from the rope for the player to pull while waiting: paper charms on
strings and a wind bell. The hanging pictures have their pivot at the string's top, where the
title pins them; their tassels are drawn white so that a tint shows on them."""

import random

from palette import CHAPTERS, UI_ACCENT, UI_GOLD
from scenery import H, W, birds, land, mist, pine, ridge, slope_strokes, snow_caps
from svgkit import (INK, PAPER, WHITE, brush, circle, document, ellipse, ink_line, linear_gradient, path, polygon,
                    radial_gradient, rect)

ROPE_Y = 190  # the shrine rope's height below the top edge


def shrine_rope(rng):
    """A thick twisted straw rope sagging across the top, with its zigzag paper streamers."""
    out = []
    top = [(x, ROPE_Y + 40 * (1 - ((x - W / 2) / (W / 2)) ** 2)) for x in range(-20, W + 41, 30)]
    out.append(ink_line(top, 46, 3101, taper="none", fill="#c9a35e", step=10, pressure=0.2))
    for k in range(0, len(top) - 1, 1):
        x, y = top[k]
        out.append(brush([(x - 8, y - 18), (x + 4, y), (x + 14, y + 18)], 5, fill="#8a6a34", opacity=0.8))
    out.append(ink_line([(x, y - 24) for x, y in top], 4, 3102, taper="none", fill=INK, opacity=0.7, step=14))
    out.append(ink_line([(x, y + 24) for x, y in top], 4, 3103, taper="none", fill=INK, opacity=0.7, step=14))
    for x in (150, 420, 705, 975):  # zigzag paper streamers
        y = ROPE_Y + 40 * (1 - ((x - W / 2) / (W / 2)) ** 2) + 18
        zig = [(x - 14, y), (x + 14, y), (x + 14, y + 34), (x + 28, y + 34), (x + 28, y + 70), (x + 42, y + 70),
               (x + 42, y + 108), (x + 14, y + 108), (x + 14, y + 72), (x, y + 72), (x, y + 36), (x - 14, y + 36)]
        out.append(polygon(zig, fill=WHITE, stroke=INK, sw=2.4))
    return out


def title_backdrop():
    """Dawn over the mountains: a warm sky, three ranges fading into mist, pines on the near slope,
    and a quiet paper foreground where the start button sits."""
    rng = random.Random(8101)
    c1, c12 = CHAPTERS[0], CHAPTERS[11]
    body, defs = [], []
    body.append(rect(0, 0, W, H, fill="url(#sky)", stroke=None))
    defs.append(linear_gradient("sky", [(0, "#f6ecd8"), (0.45, "#f3dcc0"), (0.8, c1["sky"][1]), (1, c12["sky"][1])]))
    body.append(circle(W * 0.66, 720, 380, fill="url(#glow)", stroke=None))
    defs.append(radial_gradient("glow", [(0, "#fff4d8", 0.9), (0.6, "#fbe3b8", 0.35), (1, "#fbe3b8", 0)]))
    body += birds([(300, 640, 1.1), (370, 600, 0.85), (250, 590, 0.7)], sw=5)
    back = ridge(rng, 980, 260, peaks=1.4)
    body.append(land(back, "#c7c9cc", stroke=INK, sw=3, stroke_opacity=0.25))
    body.append(snow_caps(back, 260, rng))
    far = ridge(rng, 1160, 170, peaks=2.4)
    body.append(land(far, c1["far"], stroke=INK, sw=5, stroke_opacity=0.55))
    body.append(snow_caps(far, 160, rng))
    body += slope_strokes(far, rng)
    shapes, grad = mist(1230, 240)
    body.append(shapes)
    defs.append(grad)
    near = ridge(rng, 1420, 120, peaks=3.2)
    body.append(land(near, c12["near"], stroke=INK, sw=6))
    body += slope_strokes(near, rng, opacity=0.4, w=11)
    for x, h in ((70, 300), (170, 220), (985, 320), (1075, 240), (880, 180)):
        body.append(pine(x, 1500 + rng.uniform(-20, 20), h, INK))
    body.append(rect(0, 1540, W, 460, fill="url(#floor)", stroke=None))
    defs.append(linear_gradient("floor", [(0, PAPER, 0), (0.35, PAPER, 0.75), (1, PAPER, 0.95)]))
    body += shrine_rope(rng)
    body.append(ink_line([(8, 8), (W - 8, 8), (W - 8, H - 8), (8, H - 8)], 10, 909, taper="none", closed=True,
                         fill=INK, opacity=0.35, step=30))
    return document(W, H, body, defs=defs, finish="paper")


def charm(variant):
    """A paper charm on a string, 120 x 420: the string from the top, a knot, the paper strip with
    brush marks and an indigo border, and a white tassel below (the drag indicator tints it)."""
    rng = random.Random(8200 + variant)
    body = [brush([(60, 0), (61, 40), (60, 86)], 3.2)]
    body.append(circle(60, 92, 9, fill=WHITE, sw=2.5))
    body.append(rect(22, 100, 76, 250, fill=PAPER, sw=3.5, rx=4))
    body.append(rect(30, 108, 60, 234, fill="none", stroke=UI_ACCENT if variant != 1 else UI_GOLD, sw=3, rx=2))
    # a talisman's script: a ring at the head, a long spine down the middle crossed by strokes that
    # differ per charm, and a spiral at its foot
    accent = UI_ACCENT if variant != 1 else UI_GOLD
    body.append(circle(60, 136, 14, fill="none", stroke=accent, sw=4.5))
    body.append(brush([(60, 124), (60, 148)], 4.5))
    body.append(brush([(60, 160), (62, 230), (58, 300), (61, 318)], 7))
    y = 176
    while y < 290:
        w = rng.uniform(26, 40)
        tilt = rng.uniform(-6, 6)
        body.append(brush([(60 - w / 2, y + tilt), (60, y), (60 + w / 2, y - tilt)], rng.uniform(4.5, 6.5)))
        if rng.random() < 0.6:
            side = rng.choice((-1, 1))
            body.append(brush([(60 + side * 8, y + 6), (60 + side * 18, y + 16), (60 + side * 14, y + 24)], 4))
        y += rng.uniform(24, 34)
    body.append(path("M60 318 Q44 326 50 334 Q60 342 68 332 Q72 322 62 322", fill="none", stroke=INK, sw=4))
    body.append(brush([(60, 350), (60, 368)], 3.2))
    return document(120, 420, body)


def charm_tassel():
    """The tassel below a charm, white with ink cords, 60 x 90; tinted while the charm is held."""
    body = [circle(30, 10, 8, fill=WHITE, sw=2.5)]
    for k, x in enumerate((18, 24, 30, 36, 42)):
        body.append(path(f"M30 16 Q{x} 40 {x + (k - 2) * 2} 84", fill="none", stroke=INK, sw=1.4))
    body.append(path("M16 20 Q30 14 44 20 L48 84 Q30 90 12 84Z", fill=WHITE, sw=2.6))
    body.append(rect(14, 22, 32, 8, fill=WHITE, sw=2, rx=3))
    return document(60, 90, body)


def wind_bell():
    """A glass wind bell, 160 x 520: the string, the dome with an indigo wave band, the clapper and
    the paper strip that catches the wind; its strip is white so that a tint shows on it."""
    body = [brush([(80, 0), (81, 40), (80, 80)], 3.2)]
    dome = "M80 80 C40 80 24 120 22 190 L138 190 C136 120 120 80 80 80Z"
    body.append(path(dome, fill="#e8eef0", sw=3.5))
    body.append(path("M30 150 Q50 136 70 150 T110 150 T132 150 L134 172 L26 172Z", fill=UI_ACCENT, stroke=None))
    body.append(brush([(44, 106), (54, 96), (66, 92)], 5, fill=WHITE, opacity=0.85))
    body.append(ellipse(80, 190, 58, 8, fill="#c9d3d7", sw=2.5))
    body.append(brush([(80, 190), (80, 250)], 2.4))
    body.append(circle(80, 256, 8, fill=UI_GOLD, sw=2.2))
    body.append(brush([(80, 264), (80, 290)], 2.4))
    return document(160, 300, body)


def bell_strip():
    """The bell's paper strip, 70 x 230, white; the brush mark on it reads as a breath of wind."""
    body = [rect(8, 4, 54, 222, fill=WHITE, sw=3, rx=3),
            brush([(24, 40), (38, 60), (30, 90), (46, 120)], 6),
            brush([(26, 150), (44, 160), (34, 180)], 5)]
    return document(70, 230, body)


def build():
    return {
        "標題背景": title_backdrop(),
        "護符一": charm(0),
        "護符二": charm(1),
        "護符穗": charm_tassel(),
        "風鈴": wind_bell(),
        "風鈴短冊": bell_strip(),
    }


# The hanging pictures turn about the top of their string.
SIDECAR = {
    "護符一": {"pivot": [0.5, 1.0]},
    "護符二": {"pivot": [0.5, 1.0]},
    "風鈴": {"pivot": [0.5, 1.0]},
    "護符穗": {"pivot": [0.5, 0.9]},
    "風鈴短冊": {"pivot": [0.5, 1.0]},
}
