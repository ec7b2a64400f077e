"""The figures around the ball: the revealed sun and moon figures (touched to start again), the
goal creature, the cloud and the reinforcements of the success sequence."""

import math

from svgkit import INK, VERMILION, WHITE, brush, circle, document, ellipse, path, polygon, rect, star_points

SUN = "#f2b441"
SUN_RAY = "#e0603a"
CHEEK = "#e87a5a"
MOON = "#dfe2ea"
MOON_SHADE = "#b3bdd3"
BEAST = "#e7cf8e"
BEAST_SHADE = "#caa860"
MANE = "#4f7c8c"
MANE_DARK = "#35596a"


def _curl(cx, cy, r, turns=1.4, w=3.0, fill=INK, opacity=None, phase=0.0):
    """A small brush spiral, the curl that marks clouds and manes."""
    pts = []
    n = 12
    for i in range(n + 1):
        t = i / n
        a = phase + t * turns * 2 * math.pi
        rr = r * (1 - 0.85 * t)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return brush(pts, w, taper="tail", fill=fill, opacity=opacity)


def sun():
    rays = []
    for i in range(12):
        long = i % 2 == 0
        reach = 76 if long else 64
        w = 13 if long else 10
        mid = -(46 + reach) / 2
        rays.append(path(f"M{-w} -46 Q{-w * 0.4} {mid} 0 {-reach} Q{w * 0.4} {mid} {w} -46Z",
                         fill=SUN_RAY if long else SUN, sw=2.5, transform=f"translate(80 80) rotate({i * 30})"))
    return document(160, 160, [
        *rays,
        circle(80, 80, 50, fill=SUN, sw=3.5),
        brush([(56, 74), (63, 67), (70, 74)], 3.4, taper="none"),
        brush([(90, 74), (97, 67), (104, 74)], 3.4, taper="none"),
        ellipse(56, 90, 8, 5, fill=CHEEK, stroke=None, fill_opacity=0.7),
        ellipse(104, 90, 8, 5, fill=CHEEK, stroke=None, fill_opacity=0.7),
        path("M68 94 Q80 108 92 94 Q80 100 68 94Z", fill=VERMILION, sw=2.5),
        _curl(80, 52, 7, w=2.4, fill=SUN_RAY),
    ])


def _crescent_points():
    c1, r1 = (80.0, 80.0), 62.0
    c2, r2 = (108.0, 62.0), 52.0
    out = []
    for i in range(72):
        a = 2 * math.pi * i / 72
        p = (c1[0] + r1 * math.cos(a), c1[1] + r1 * math.sin(a))
        if math.hypot(p[0] - c2[0], p[1] - c2[1]) > r2:
            out.append((a, p))
    # walk the outer edge from one horn to the other, then back along the inner edge
    out.sort(key=lambda ap: (ap[0] - math.radians(-30)) % (2 * math.pi))
    outer = [p for _, p in out]
    inner = []
    for i in range(72):
        a = 2 * math.pi * i / 72
        p = (c2[0] + r2 * math.cos(a), c2[1] + r2 * math.sin(a))
        if math.hypot(p[0] - c1[0], p[1] - c1[1]) < r1:
            inner.append((a, p))
    inner.sort(key=lambda ap: -((ap[0] - math.radians(-30)) % (2 * math.pi)))
    return outer, [p for _, p in inner]


def moon():
    outer, inner = _crescent_points()
    d = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in outer + inner) + "Z"
    shade = brush([(38, 44), (26, 84), (48, 124)], 12, fill=MOON_SHADE, opacity=0.8)
    return document(160, 160, [
        path(d, fill=MOON, sw=3.5),
        shade,
        brush([(52, 86), (58, 92), (65, 86)], 3.2, taper="none"),
        ellipse(60, 102, 7, 4, fill=CHEEK, stroke=None, fill_opacity=0.55),
        path("M70 104 Q76 112 84 106", fill="none", sw=2.6),
        polygon(star_points(120, 110, 11, 3.5, 4), fill="#fff6c8", sw=1.6),
        polygon(star_points(140, 84, 7, 2.5, 4), fill="#fff6c8", sw=1.4),
        path(d, fill="none", sw=3.5),
    ])


def beast():
    """A guardian beast sitting with its face to the left: curled mane, one horn, a bell at its collar."""
    mane = []
    for i in range(11):
        a = math.radians(-200 + i * 26)
        x, y = 80 + 34 * math.cos(a), 72 + 34 * math.sin(a)
        mane.append(circle(x, y, 13, fill=MANE, sw=2.5))
        mane.append(_curl(x, y, 8, w=2.2, fill=MANE_DARK, phase=a))
    tail = [path("M168 124 C190 110 196 84 184 62 C200 66 210 84 206 104 C216 96 216 80 212 70 "
                 "C222 86 220 116 200 130 C190 138 176 138 168 134Z", fill=MANE, sw=2.8),
            _curl(196, 96, 9, w=2.4, fill=MANE_DARK)]
    legs = []
    for x in (66, 96):
        legs += [path(f"M{x - 2} 116 C{x + 2} 140 {x - 2} 164 {x} 184 L{x + 20} 184 C{x + 22} 164 {x + 18} 140 "
                      f"{x + 22} 116Z", fill=BEAST, sw=3),
                 ellipse(x + 8, 186, 14, 7, fill=BEAST, sw=2.6),
                 brush([(x + 2, 186), (x + 4, 180), (x + 6, 186)], 1.6),
                 brush([(x + 9, 186), (x + 11, 180), (x + 13, 186)], 1.6)]
    return document(220, 200, [
        ellipse(128, 192, 84, 6, fill=INK, stroke=None, fill_opacity=0.15),
        *tail,
        ellipse(144, 150, 50, 40, fill=BEAST, sw=3.2),
        ellipse(164, 178, 24, 10, fill=BEAST, sw=2.8),
        _curl(146, 146, 16, w=3, fill=BEAST_SHADE),
        ellipse(100, 122, 38, 40, fill=BEAST, sw=3.2),
        *legs,
        *mane,
        path("M78 36 C80 22 90 12 100 10 C94 18 92 26 92 36Z", fill="#f0c85a", sw=2.4),
        circle(78, 72, 30, fill=BEAST, sw=3.2),
        brush([(60, 56), (70, 50), (82, 56)], 5, fill=MANE_DARK),
        ellipse(68, 66, 8, 7, fill=WHITE, sw=2.2),
        circle(65, 66, 3.6, fill=INK, stroke=None),
        ellipse(54, 82, 12, 9, fill=BEAST_SHADE, sw=2.6),
        ellipse(48, 79, 4, 3, fill=INK, stroke=None),
        path("M52 92 Q66 104 84 94 Q70 98 56 92Z", fill=VERMILION, sw=2.4),
        polygon([(60, 93), (63, 99), (66, 95)], fill=WHITE, sw=1.2),
        rect(64, 100, 56, 9, fill=VERMILION, sw=2.4, rx=4),
        circle(88, 114, 7, fill="#f0c85a", sw=2.2),
        rect(84, 114, 8, 2, fill=INK, stroke=None),
    ])


def cloud():
    """A rolling cloud of the success sequence, its ends curled in."""
    d = ("M44 150 A38 38 0 0 1 70 88 A52 52 0 0 1 152 58 A62 62 0 0 1 262 60 A48 48 0 0 1 334 98 "
         "A34 34 0 0 1 360 150Z")
    return document(400, 200, [
        path(d, fill=WHITE, sw=4),
        path("M50 150 L354 150", fill="none", stroke="#cdd3da", sw=6),
        _curl(96, 128, 20, turns=1.2, w=4, fill="#a9b4c0", phase=math.pi),
        _curl(200, 100, 26, turns=1.3, w=4.5, fill="#a9b4c0", phase=math.pi / 2),
        _curl(300, 126, 18, turns=1.2, w=4, fill="#a9b4c0"),
        brush([(40, 168), (150, 176), (250, 170)], 6, fill="#a9b4c0", opacity=0.7),
        brush([(180, 186), (280, 182), (372, 170)], 5, fill="#a9b4c0", opacity=0.6),
    ])


def _spirit(cx, base, r, body, banner=None):
    out = []
    if banner:
        out += [rect(cx + r * 0.8, base - r * 2 - 70, 5, r * 2 + 66, fill="#8a5a32", sw=2),
                path(f"M{cx + r * 0.8 + 5} {base - r * 2 - 66} L{cx + r * 0.8 + 34} {base - r * 2 - 66} "
                     f"L{cx + r * 0.8 + 34} {base - r * 2 + 2} L{cx + r * 0.8 + 19} {base - r * 2 - 8} "
                     f"L{cx + r * 0.8 + 5} {base - r * 2 + 2}Z", fill=banner, sw=2.5),
                circle(cx + r * 0.8 + 19.5, base - r * 2 - 40, 8, fill=WHITE, sw=2)]
    out += [
        ellipse(cx, base - 2, r * 0.9, 4, fill=INK, stroke=None, fill_opacity=0.15),
        path(f"M{cx - r} {base - r} A{r} {r} 0 0 1 {cx + r} {base - r} L{cx + r} {base - 4} "
             f"Q{cx + r * 0.5} {base - 12} {cx} {base - 4} Q{cx - r * 0.5} {base - 12} {cx - r} {base - 4}Z",
             fill=body, sw=3),
        ellipse(cx - r * 0.35, base - r * 1.05, r * 0.1 + 1.5, r * 0.14 + 1.5, fill=INK, stroke=None),
        ellipse(cx + r * 0.2, base - r * 1.05, r * 0.1 + 1.5, r * 0.14 + 1.5, fill=INK, stroke=None),
        brush([(cx - r * 0.2, base - r * 0.75), (cx - r * 0.08, base - r * 0.66), (cx + r * 0.05, base - r * 0.75)],
              2, taper="none"),
        path(f"M{cx} {base - r * 2} C{cx + 6} {base - r * 2 - 14} {cx + 18} {base - r * 2 - 16} {cx + 22} "
             f"{base - r * 2 - 12} C{cx + 14} {base - r * 2 - 4} {cx + 6} {base - r * 2} {cx} {base - r * 2}Z",
             fill="#6f9a54", sw=2),
    ]
    return out


def reinforcements():
    """A small troop of spirits marching in with banners."""
    return document(400, 200, [
        *_spirit(56, 188, 36, "#f3ede0"),
        *_spirit(150, 192, 46, "#e8e2d6", banner=VERMILION),
        *_spirit(262, 190, 42, "#f3ede0", banner="#d6a63a"),
        *_spirit(356, 188, 32, "#ded7ca"),
    ])


def build():
    return {
        "太陽": sun(),
        "月亮": moon(),
        "神獸": beast(),
        "雲": cloud(),
        "援軍": reinforcements(),
    }
