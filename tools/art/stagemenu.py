"""The stage menu: the lever that starts the Tengu, the pause button, a plain button plate, the two
seals of the success screen, its four backgrounds, the chapter title card and the transition cover."""

import math
import random

from palette import CHAPTERS, UI_ACCENT, UI_GOLD
from svgkit import (INK, PAPER, VERMILION, WHITE, brush, circle, document, grain_defs, ink_line, linear_gradient, mix,
                    path, polygon, radial_gradient, rect, smooth_closed)
from scenery import H, W, cloud_bank, land, ridge, snow_caps

SEAL_GREY = "#7a716a"


def lever_base():
    """The lever's wooden block; the rod turns about the brass pin in the slot."""
    return document(160, 100, [
        path("M8 96 L22 36 Q80 24 138 36 L152 96Z", fill="#8a5a32", sw=3.5),
        path("M22 36 Q80 24 138 36 L134 50 Q80 40 26 50Z", fill="#b07a46", stroke=None),
        path("M40 44 Q80 30 120 44", fill="none", stroke=INK, sw=10),
        path("M40 44 Q80 30 120 44", fill="none", stroke="#3a2a1e", sw=6),
        brush([(30, 66), (80, 60), (130, 68)], 2.4, fill="#5a3a20"),
        brush([(24, 84), (80, 80), (138, 86)], 2.4, fill="#5a3a20"),
        circle(80, 38, 9, fill="#d6a63a", sw=2.5),
        circle(80, 38, 3, fill=INK, stroke=None),
        circle(24, 88, 4, fill="#d6a63a", sw=1.6),
        circle(136, 88, 4, fill="#d6a63a", sw=1.6),
    ])


def lever_rod():
    """The rod, standing up from its pin (the pivot, near the bottom) to a lacquered knob."""
    return document(40, 170, [
        rect(15, 24, 10, 140, fill="#6b4428", sw=3, rx=3),
        rect(17, 28, 3, 130, fill="#a06a3c", stroke=None),
        circle(20, 160, 7, fill="#d6a63a", sw=2.5),
        circle(20, 20, 17, fill=UI_ACCENT, sw=3.5),
        brush([(11, 16), (16, 9), (24, 8)], 3.4, fill=WHITE, opacity=0.8),
    ])


def pause_button():
    return document(120, 120, [
        circle(60, 60, 54, fill=PAPER, sw=5),
        circle(60, 60, 46, fill="none", stroke=UI_ACCENT, sw=3),
        rect(40, 36, 14, 48, fill=INK, stroke=None, rx=4),
        rect(66, 36, 14, 48, fill=INK, stroke=None, rx=4),
    ])


def button_plate():
    corners = []
    for x, y, sx, sy in ((10, 10, 1, 1), (290, 10, -1, 1), (10, 110, 1, -1), (290, 110, -1, -1)):
        corners.append(ink_line([(x, y + 28 * sy), (x, y), (x + 28 * sx, y)], 5.5, x + y, taper="none", fill=UI_ACCENT,
                                step=4))
    return document(300, 120, [
        rect(4, 4, 292, 112, fill=PAPER, sw=5, rx=16),
        rect(4, 4, 292, 112, fill="url(#grain)", stroke=None, rx=16),
        rect(14, 14, 272, 92, fill="none", stroke=INK, sw=1.5, rx=10, opacity=0.6),
        brush([(30, 100), (150, 104), (270, 100)], 4, fill=INK, opacity=0.15),
        *corners,
    ], defs=grain_defs("grain", 31), finish=None)


def _seal_glyph(colour):
    """The mark carved into the seal: three peaks over a wind curl."""
    return [
        brush([(52, 120), (60, 80), (70, 64)], 14, taper="none", fill=colour),
        path("M50 118 L86 62 L120 104 L154 52 L190 118", fill="none", stroke=colour, sw=13),
        path("M58 160 Q100 140 140 160 T188 152", fill="none", stroke=colour, sw=12),
        path("M74 186 Q110 170 150 186", fill="none", stroke=colour, sw=10),
        circle(172, 180, 12, fill="none", stroke=colour, sw=8),
    ]


def seal(complete):
    rng = random.Random(5 if complete else 6)
    edge = [100 + rng.uniform(-2.5, 2.5) for _ in range(36)]
    square = []
    for i, r in enumerate(edge):
        a = math.radians(i * 10 - 45)
        # a rounded square: the radius grows toward the corners
        k = 1 / max(abs(math.cos(a)), abs(math.sin(a))) ** 0.85
        square.append((120 + r * k * math.cos(a), 120 + r * k * math.sin(a)))
    if complete:
        specks = [circle(rng.uniform(30, 210), rng.uniform(30, 210), rng.uniform(1.5, 4), fill=PAPER, stroke=None)
                  for _ in range(14)]
        return document(240, 240, [
            path(smooth_closed(square), fill=VERMILION, stroke=mix(VERMILION, INK, 0.4), sw=4),
            path(smooth_closed([(120 + (x - 120) * 0.84, 120 + (y - 120) * 0.84) for x, y in square]), fill="none",
                 stroke=PAPER, sw=6),
            *_seal_glyph(PAPER), *specks,
        ])
    # fragments missing: a grey, half-inked seal with its lower right corner broken off
    cut = [(218, 150), (196, 168), (204, 188), (170, 200), (150, 218)]
    outline = []
    for p in square:
        if p[0] > 150 and p[1] > 150:
            if cut:
                outline += cut
                cut = []
            continue
        outline.append(p)
    specks = [circle(rng.uniform(30, 200), rng.uniform(30, 200), rng.uniform(2, 5), fill=PAPER, stroke=None)
              for _ in range(20)]
    return document(240, 240, [
        polygon(outline, fill=SEAL_GREY, stroke=INK, sw=4),
        *_seal_glyph(PAPER)[:3], *specks,
        path("M218 150 L196 168 L204 188 L170 200 L150 218", fill="none", stroke=INK, sw=4),
        brush([(150, 96), (170, 126), (196, 168)], 4),
    ])


def _cloud_band(y, x0):
    return cloud_bank(x0, y, seed=int(y + x0))


def _wash_sun(cx, cy, r, defs, colour="#e3bd62", edge="#b7863a"):
    """A sun (or moon) of the success screen in the revealed sun's register: a soft wash disc with a
    brush ring left open, never vermilion."""
    gid = f"sun{len(defs)}"
    defs.append(radial_gradient(gid, [(0, mix(colour, WHITE, 0.5)), (0.7, colour), (1, edge)], cx="42%", cy="40%",
                                r="60%"))
    defs.append(radial_gradient(gid + "h", [(0, colour, 0.6), (1, colour, 0)]))
    ring = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in range(-60, 262, 6)]
    return [circle(cx, cy, r * 1.6, fill=f"url(#{gid}h)", stroke=None),
            circle(cx, cy, r, fill=f"url(#{gid})", stroke=None),
            ink_line(ring, r * 0.09, int(cx + cy), taper="tail", fill=INK, opacity=0.8, pressure=0.45)]


def success_background(n):
    """1 and 2 for most chapters (sunrise gold, waves), 3 and 4 for the cold, dry and ruined lands
    (moon over snow, dusk wind)."""
    rng = random.Random(300 + n)
    body, defs = [], []
    if n == 1:
        defs.append(linear_gradient("sky", [(0, "#fff4d8"), (1, "#f0b860")]))
        body.append(rect(0, 0, W, H, fill="url(#sky)", stroke=None))
        for i in range(16):
            a0, a1 = math.radians(i * 22.5), math.radians(i * 22.5 + 9)
            body.append(polygon([(562, 760), (562 + 1600 * math.cos(a0), 760 + 1600 * math.sin(a0)),
                                 (562 + 1600 * math.cos(a1), 760 + 1600 * math.sin(a1))], fill=WHITE, stroke=None,
                                fill_opacity=0.25))
        body += _wash_sun(562, 760, 240, defs)
        for y, x0 in ((1100, -80), (1300, 260), (1520, -160), (1760, 200)):
            body.append(_cloud_band(y, x0))
    elif n == 2:
        defs.append(linear_gradient("sky", [(0, "#fbe9c8"), (1, "#e9b95a")]))
        body.append(rect(0, 0, W, H, fill="url(#sky)", stroke=None))
        body += _wash_sun(820, 460, 150, defs)
        # rows of waves, each row one filled path and one path of inner arcs
        for row in range(7):
            y = 1200 + row * 120
            discs, arcs = "", ""
            for col in range(-1, 7):
                x = col * 200 + (100 if row % 2 else 0)
                discs += f"M{x - 100} {y} A100 100 0 0 1 {x + 100} {y}Z"
                for r in (74, 48):
                    arcs += f"M{x - r} {y} A{r} {r} 0 0 1 {x + r} {y}"
            body.append(path(discs, fill="#2f6b9a" if row % 2 else "#5b9fd6", stroke=INK, sw=3))
            body.append(path(arcs, fill="none", stroke="#fbf8f1", sw=10))
    elif n == 3:
        defs.append(linear_gradient("sky", [(0, "#1e2a48"), (1, "#6d86a8")]))
        body.append(rect(0, 0, W, H, fill="url(#sky)", stroke=None))
        body += _wash_sun(760, 520, 170, defs, colour="#eef0f4", edge="#b8c2d4")
        for _ in range(30):
            body.append(circle(rng.uniform(0, W), rng.uniform(0, 1000), rng.uniform(2, 5), fill=WHITE, stroke=None))
        back = ridge(rng, 1150, 240, peaks=2)
        body.append(land(back, "#8ea2bc", stroke=INK, sw=5))
        body.append(snow_caps(back, 260, rng))
        near = ridge(rng, 1500, 160, peaks=3)
        body.append(land(near, "#4d5f7a", stroke=INK, sw=6))
        body.append(snow_caps(near, 160, rng))
    else:
        defs.append(linear_gradient("sky", [(0, "#f3d9b0"), (1, "#9a5a4a")]))
        body.append(rect(0, 0, W, H, fill="url(#sky)", stroke=None))
        body += _wash_sun(400, 900, 200, defs, colour="#d98a4a")
        for i in range(12):
            y = 300 + i * 120
            body.append(brush([(-50, y), (500 + rng.uniform(-100, 100), y - 40), (W + 50, y + 20)], 10, fill=WHITE,
                              opacity=0.45))
        body.append(land(ridge(rng, 1450, 120, peaks=2), "#6e4a3a", stroke=INK, sw=6))
    body.append(ink_line([(8, 8), (W - 8, 8), (W - 8, H - 8), (8, H - 8)], 10, 300 + n, taper="none", closed=True,
                         fill=INK, opacity=0.4, step=30))
    return document(W, H, body, defs=defs, finish="paper",
                    grain=((0.93, 0.9, 0.82), 0.5) if n == 3 else ((0.36, 0.29, 0.2), 1.0))


def title_card():
    """A hanging scroll for the chapter title: ink-dark paper so the white title reads on it."""
    return document(360, 560, [
        rect(24, 30, 312, 500, fill=INK, stroke=INK, sw=5),
        rect(24, 30, 312, 500, fill="url(#grain)", stroke=None),
        rect(40, 48, 280, 464, fill="none", stroke=UI_GOLD, sw=3),
        brush([(56, 470), (180, 478), (304, 468)], 5, fill=PAPER, opacity=0.12),
        rect(8, 10, 344, 28, fill="#6b4428", sw=4, rx=12),
        rect(8, 522, 344, 28, fill="#6b4428", sw=4, rx=12),
        rect(16, 16, 328, 8, fill="#a06a3c", stroke=None, rx=4),
        rect(16, 528, 328, 8, fill="#a06a3c", stroke=None, rx=4),
    ], defs=grain_defs("grain", 32, colour=(0.93, 0.9, 0.82), strength=0.5), finish=None)


def cover():
    """The transition cover: opaque washi with an ink-wash mountain in a pale glow and rolling clouds."""
    rng = random.Random(77)
    c = CHAPTERS[0]
    body = [
        rect(0, 0, W, H, fill=PAPER, stroke=None),
        circle(562, 1000, 700, fill="url(#wash)", stroke=None),
    ]
    peak = [(0, 1500), (180, 1260), (320, 1100), (470, 860), (562, 760), (660, 880), (800, 1040), (960, 1220),
            (1125, 1380)]
    body.append(land(peak, INK, stroke=INK, sw=6, fill_opacity=0.8))
    body.append(snow_caps(peak, 420, rng))
    for x0, y in ((-120, 1480), (380, 1640), (-60, 1840)):
        body.append(_cloud_band(y, x0))
    for i, y in enumerate((260, 330, 1960)):
        body.append(brush([(60 + i * 40, y), (560, y - 24), (1060 - i * 60, y + 6)], 22 - i * 4, fill=c["near"],
                          opacity=0.35))
    return document(W, H, body, defs=[radial_gradient("wash", [(0, "#d9d4c8", 1), (1, PAPER, 0)])], finish="paper")


def build():
    out = {
        "拉桿": lever_base(),
        "拉桿_桿": lever_rod(),
        "暫停": pause_button(),
        "按鈕": button_plate(),
        "印章_全": seal(True),
        "印章_缺": seal(False),
        "標題卡": title_card(),
        "封面": cover(),
    }
    for n in range(1, 5):
        out[f"成功背景{n}"] = success_background(n)
    return out


# The rod turns about its pin near the bottom of its picture.
SIDECAR = {"拉桿_桿": {"pivot": [0.5, round(10 / 170, 4)]}}
