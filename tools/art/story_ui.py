"""The story browser's own pieces: the chapter card's frame (its window shows the chapter picture),
the paper plate with five empty sockets in a ring under it (the fragment marks sit on the sockets,
the links run between them), the link stroke, the seal over a closed chapter, the scroll that
unrolls before the reader opens, the Tengu's speech bubble, the window panel and the hint ring."""

import math

from palette import UI_ACCENT, UI_GOLD
from svgkit import INK, PAPER, VERMILION, WHITE, brush, circle, document, grain_defs, ink_line, path, rect

# The card frame: 600 x 1000 units (6 x 10 world units), the window 520 x 920 in the middle.
FRAME_W, FRAME_H = 600, 1000
WIN = 40
# The plate: 560 x 300 units; the ring of sockets, radius RING, centred in it.
PLATE_W, PLATE_H = 560, 300
RING = 105
SOCKET = 34


def ring_points(cx, cy, r):
    """The five corners of the ring, stage 1 at the top, then clockwise as seen on the screen."""
    return [(cx + r * math.sin(math.radians(72 * k)), cy - r * math.cos(math.radians(72 * k))) for k in range(5)]


def card_frame():
    outer = f"M4 4 H{FRAME_W - 4} V{FRAME_H - 4} H4 Z"
    hole = f"M{WIN} {WIN} H{FRAME_W - WIN} V{FRAME_H - WIN} H{WIN} Z"
    corners = []
    for x, y, sx, sy in ((14, 14, 1, 1), (FRAME_W - 14, 14, -1, 1), (14, FRAME_H - 14, 1, -1),
                         (FRAME_W - 14, FRAME_H - 14, -1, -1)):
        corners.append(ink_line([(x, y + 46 * sy), (x, y), (x + 46 * sx, y)], 7, x * 5 + y, taper="none",
                                fill=UI_GOLD, step=4))
    return document(FRAME_W, FRAME_H, [
        f'<path d="{outer} {hole}" fill="{PAPER}" fill-rule="evenodd"/>',
        f'<path d="{outer} {hole}" fill="url(#grain)" fill-rule="evenodd"/>',
        rect(4, 4, FRAME_W - 8, FRAME_H - 8, fill="none", sw=6, rx=8),
        rect(WIN, WIN, FRAME_W - 2 * WIN, FRAME_H - 2 * WIN, fill="none", sw=5),
        rect(WIN - 12, WIN - 12, FRAME_W - 2 * WIN + 24, FRAME_H - 2 * WIN + 24, fill="none", stroke=INK, sw=1.4,
             opacity=0.5),
        *corners,
    ], defs=grain_defs("grain", 61), finish=None)


def plate():
    cx, cy = PLATE_W / 2, PLATE_H / 2 + 8
    sockets = []
    for i, (x, y) in enumerate(ring_points(cx, cy, RING)):
        sockets += [
            circle(x, y, SOCKET, fill="#e2d6bd", stroke=None),
            circle(x, y, SOCKET, fill="none", stroke=INK, sw=2.5, opacity=0.55),
            circle(x, y, 6, fill=INK, stroke=None, fill_opacity=0.3),
        ]
    edge = [(16, 30), (PLATE_W / 2, 18), (PLATE_W - 16, 30), (PLATE_W - 10, PLATE_H - 34), (PLATE_W / 2, PLATE_H - 14),
            (10, PLATE_H - 34), (16, 30)]
    return document(PLATE_W, PLATE_H, [
        path("M16 30 Q280 8 544 30 Q556 150 550 266 Q280 292 10 266 Q4 150 16 30 Z", fill=PAPER, stroke=None),
        path("M16 30 Q280 8 544 30 Q556 150 550 266 Q280 292 10 266 Q4 150 16 30 Z", fill="url(#grain)",
             stroke=None),
        ink_line(edge, 6, 67, taper="none", step=6),
        brush([(60, 60), (150, 54), (230, 62)], 4, fill=UI_ACCENT, opacity=0.5),
        brush([(330, 246), (420, 252), (500, 244)], 4, fill=UI_ACCENT, opacity=0.5),
        *sockets,
    ], defs=grain_defs("grain", 63), finish=None)


def link():
    """A short gold brush stroke from one socket to the next, drawn along +x; the scene turns it."""
    return document(80, 24, [
        brush([(4, 13), (40, 10), (76, 13)], 9, fill=UI_GOLD),
        brush([(14, 11), (40, 9), (66, 11)], 3, fill=WHITE, opacity=0.6),
    ])


def seal():
    """The seal over a closed chapter, as large as the chapter picture it covers (11.25 x 20 units,
    shown at the picture's scale): a veil of paper over the picture, two twisted ropes tied across
    it and a paper charm with an iron lock where they cross."""
    w, h = 1125, 2000
    body = [rect(0, 0, w, h, fill=PAPER, stroke=None, fill_opacity=0.45)]
    for (x1, y1, x2, y2), seed in (((-20, 420, 1145, 1580), 81), ((1145, 420, -20, 1580), 83)):
        rope = [(x1 + (x2 - x1) * t / 12, y1 + (y2 - y1) * t / 12) for t in range(13)]
        body.append(ink_line(rope, 46, seed, taper="none", fill="#8a6a44", step=12))
        for t in range(1, 24):
            x, y = x1 + (x2 - x1) * t / 24, y1 + (y2 - y1) * t / 24
            body.append(brush([(x - 16, y - 14), (x, y), (x + 16, y + 14)], 8, fill=INK, opacity=0.55))
    cx = w / 2
    body += [
        rect(cx - 150, 560, 300, 880, fill=WHITE, sw=8, rx=8),
        rect(cx - 126, 584, 252, 832, fill="none", stroke=VERMILION, sw=5, rx=6),
    ]
    for i, y in enumerate((680, 790, 900, 1180, 1290)):
        body.append(brush([(cx - 70, y), (cx + 4, y + 10 + i % 2 * 6), (cx + 72, y - 4)], 22 + i % 3 * 4, fill=INK))
    body += [
        brush([(cx - 4, 640), (cx + 6, 1000), (cx - 6, 1380)], 12, fill=INK, opacity=0.6),
        path(f"M{cx - 70} 1010 V975 Q{cx - 70} 915 {cx} 915 Q{cx + 70} 915 {cx + 70} 975 V1010", fill="none",
             stroke=INK, sw=22),
        rect(cx - 100, 1000, 200, 160, fill="#5a544d", sw=8, rx=22),
        circle(cx, 1064, 20, fill=PAPER, stroke=None),
        rect(cx - 10, 1068, 20, 56, fill=PAPER, stroke=None),
    ]
    return document(w, h, body, finish=None)


def reel():
    """The scroll that unrolls over the chosen card before the reader opens."""
    w, h = 760, 1160
    body = [
        rect(70, 60, 620, 1040, fill=PAPER, sw=5, rx=4),
        rect(70, 60, 620, 1040, fill="url(#grain)", stroke=None, rx=4),
        rect(100, 90, 560, 980, fill="none", stroke=UI_GOLD, sw=3),
        rect(30, 26, 700, 56, fill="#7a4e2c", sw=5, rx=24),
        rect(30, 1078, 700, 56, fill="#7a4e2c", sw=5, rx=24),
        circle(30, 54, 26, fill=UI_GOLD, sw=4),
        circle(730, 54, 26, fill=UI_GOLD, sw=4),
        circle(30, 1106, 26, fill=UI_GOLD, sw=4),
        circle(730, 1106, 26, fill=UI_GOLD, sw=4),
    ]
    for i in range(6):
        x = 560 - i * 76
        body.append(brush([(x, 180), (x + 8, 560), (x - 4, 940)], 12 - i % 2 * 3, fill=INK, opacity=0.72))
    body += [
        rect(160, 880, 92, 92, fill=VERMILION, stroke=None, rx=8),
        path("M178 936 L206 902 L234 936 M188 952 H224", fill="none", stroke=PAPER, sw=6),
    ]
    return document(w, h, body, defs=grain_defs("grain", 67), finish=None)


def bubble():
    """The Tengu's speech bubble, its tail reaching down to the left."""
    w, h = 660, 300
    outline = "M60 30 Q330 0 600 30 Q650 120 600 210 Q330 240 170 214 L64 290 L104 204 Q20 190 20 120 Q20 50 60 30 Z"
    return document(w, h, [
        path(outline, fill=WHITE, stroke=None),
        path(outline, fill="url(#grain)", stroke=None),
        path(outline, fill="none", stroke=INK, sw=6),
        brush([(90, 60), (200, 48), (320, 52)], 4, fill=UI_ACCENT, opacity=0.35),
    ], defs=grain_defs("grain", 69), finish=None)


def window():
    """The paper panel of the two windows (860 x 640)."""
    w, h = 860, 640
    corners = []
    for x, y, sx, sy in ((20, 20, 1, 1), (w - 20, 20, -1, 1), (20, h - 20, 1, -1), (w - 20, h - 20, -1, -1)):
        corners.append(ink_line([(x, y + 54 * sy), (x, y), (x + 54 * sx, y)], 8, x + y * 7, taper="none",
                                fill=UI_ACCENT, step=4))
    return document(w, h, [
        rect(6, 6, w - 12, h - 12, fill=PAPER, sw=7, rx=22),
        rect(6, 6, w - 12, h - 12, fill="url(#grain)", stroke=None, rx=22),
        rect(34, 34, w - 68, h - 68, fill="none", stroke=INK, sw=1.6, rx=14, opacity=0.5),
        *corners,
    ], defs=grain_defs("grain", 71), finish=None)


def hint():
    """The hint ring that pulses over what to touch first."""
    return document(240, 240, [
        circle(120, 120, 100, fill="none", stroke=UI_GOLD, sw=10),
        circle(120, 120, 84, fill="none", stroke=WHITE, sw=3, opacity=0.8),
    ])


def build():
    return {
        "story_frame": card_frame(),
        "story_plate": plate(),
        "story_link": link(),
        "story_seal": seal(),
        "story_reel": reel(),
        "story_bubble": bubble(),
        "story_window": window(),
        "story_hint": hint(),
    }
