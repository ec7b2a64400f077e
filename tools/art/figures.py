"""The figures around the ball: the revealed sun and moon figures (touched to start again), the
goal creature, the cloud and the reinforcements of the success sequence."""

import math

from svgkit import (INK, WHITE, brush, circle, document, ellipse, ink_line, path, polygon, radial_gradient, rect,
                    shadow, wash_filter)

# The sun is pale gold and ochre, never vermilion: vermilion marks the fragment, the seal and the face.
SUN = "#e3bd62"
SUN_HALO = "#f0d690"
SUN_INK = "#b7863a"
MOON = "#dfe2ea"
MOON_SHADE = "#a9b4c8"
MOON_HALO = "#e8ecf4"
CLOUD_GREY = "#9aa3ad"
HAT = "#c9a76a"
BANNER_OCHRE = "#c7953f"
BANNER_INDIGO = "#3f5a7a"
BEAST_MOUTH = "#9a4a36"
BEAST_COLLAR = "#3f5a7a"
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
    """The revealed sun: a pale gold wash disc bleeding into the paper, ringed by one dry brush
    circle left open where the brush lifted, and a few short ochre strokes for its light."""
    ring = [(80 + 52 * math.cos(math.radians(a)), 80 + 52 * math.sin(math.radians(a))) for a in range(-60, 262, 8)]
    ticks = []
    for i in range(12):
        a = math.radians(i * 30 + 8)
        r0, r1 = 62, 70 + (i % 2) * 6
        ticks.append(ink_line([(80 + r0 * math.cos(a), 80 + r0 * math.sin(a)),
                               (80 + r1 * math.cos(a), 80 + r1 * math.sin(a))], 4.5, 40 + i, taper="tail",
                              fill=SUN_INK, opacity=0.85))
    return document(160, 160, [
        circle(80, 80, 64, fill=SUN_HALO, stroke=None, fill_opacity=0.55, filter="url(#halo)"),
        circle(80, 80, 50, fill="url(#disc)", stroke=None, filter="url(#soft)"),
        brush([(50, 92), (78, 104), (112, 90)], 10, fill=SUN_INK, opacity=0.25),
        ink_line(ring, 7, 3, taper="tail", fill=INK, opacity=0.85, pressure=0.45),
        *ticks,
    ], defs=[radial_gradient("disc", [(0, "#f4dc9a"), (0.7, SUN), (1, SUN_INK, 0.9)], cx="42%", cy="40%", r="60%"),
             wash_filter("halo", 6), wash_filter("soft", 1.2)])


def _crescent_points():
    c1, r1 = (80.0, 80.0), 60.0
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
    """The revealed moon: a silver wash crescent with a cool halo, its back drawn in one pressed
    brush line, a thin wisp of cloud across its lower horn."""
    outer, inner = _crescent_points()
    d = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in outer + inner) + "Z"
    return document(160, 160, [
        path(d, fill=MOON_HALO, stroke=None, fill_opacity=0.9, filter="url(#halo)", transform="translate(-4 2)"),
        path(d, fill="url(#silver)", stroke=None, filter="url(#soft)"),
        brush([(40, 46), (24, 86), (50, 128)], 14, fill=MOON_SHADE, opacity=0.55),
        ink_line(outer, 6.5, 5, taper="both", fill=INK, opacity=0.85, pressure=0.5),
        ink_line(inner, 2.6, 6, taper="both", fill=INK, opacity=0.5),
        ink_line([(14, 128), (60, 120), (104, 126), (150, 118)], 5, 7, taper="both", fill=MOON_SHADE, opacity=0.8),
        ink_line([(40, 140), (90, 134), (132, 138)], 3, 8, taper="both", fill=INK, opacity=0.35),
    ], defs=[radial_gradient("silver", [(0, "#f6f7fa"), (0.75, MOON), (1, MOON_SHADE)], cx="35%", cy="45%"),
             wash_filter("halo", 6), wash_filter("soft", 1.0)])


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
        shadow(128, 192, 84, 5),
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
        path("M52 92 Q66 104 84 94 Q70 98 56 92Z", fill=BEAST_MOUTH, sw=2.4),
        polygon([(60, 93), (63, 99), (66, 95)], fill=WHITE, sw=1.2),
        rect(64, 100, 56, 9, fill=BEAST_COLLAR, sw=2.4, rx=4),
        circle(88, 114, 7, fill="#f0c85a", sw=2.2),
        rect(84, 114, 8, 2, fill=INK, stroke=None),
    ])


def _swirl(cx, cy, r, turns, seed, w=5.0, phase=0.0, fill=INK, opacity=0.8, clockwise=True):
    """A cloud curl drawn as one brush line winding in from its outer edge."""
    pts = []
    n = 28
    for i in range(n + 1):
        t = i / n
        a = phase + (1 if clockwise else -1) * t * turns * 2 * math.pi
        rr = r * (1 - 0.8 * t)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return ink_line(pts, w, seed, taper="tail", fill=fill, opacity=opacity)


def cloud():
    """A rolling cloud of the success sequence: a white wash body with a grey wash underside, its
    lobes drawn as curls of one brush, trailing streaks below."""
    lobes = [(84, 128, 40), (158, 100, 50), (246, 92, 56), (320, 122, 40)]
    edge = [(40, 156)]
    for i, (x, y, r) in enumerate(lobes):
        a0 = 150 if i == 0 else 185
        a1 = 390 if i == len(lobes) - 1 else 345
        for a in range(a0, a1 + 1, 10):
            px, py = x + r * math.cos(math.radians(a)), y + r * math.sin(math.radians(a))
            if i and a == a0 and py > edge[-1][1] + 1:
                continue
            edge.append((px, py))
    edge.append((362, 156))
    body = "M" + " L".join(f"{x:.0f} {y:.0f}" for x, y in edge) + "Z"
    return document(400, 200, [
        path(body, fill="#d8d6d0", stroke=None, fill_opacity=0.8, filter="url(#wash)", transform="translate(4 10)"),
        path(body, fill=WHITE, stroke=None),
        ink_line(edge, 6, 11, taper="both", fill=INK, opacity=0.85, pressure=0.5),
        _swirl(96, 126, 24, 1.1, 12, phase=math.pi),
        _swirl(196, 102, 30, 1.2, 13, phase=math.pi * 0.6),
        _swirl(292, 116, 24, 1.1, 14, phase=0, clockwise=False),
        ink_line([(30, 158), (150, 164), (280, 160), (374, 154)], 6, 15, fill=INK, opacity=0.7),
        ink_line([(60, 176), (170, 184), (260, 180)], 4, 16, fill=CLOUD_GREY, opacity=0.8),
        ink_line([(200, 192), (300, 188), (380, 176)], 3.5, 17, fill=CLOUD_GREY, opacity=0.7),
    ], defs=[wash_filter("wash", 6)])


def _walker(x, base, h, seed, shade, banner=None):
    """One of the troop: a robed figure under a straw hat, a staff or a tall banner on its shoulder,
    drawn in wash and a few brush lines."""
    out = []
    top = base - h
    if banner:
        pole_x = x + h * 0.22
        out.append(ink_line([(pole_x, base - 4), (pole_x, top - h * 0.55)], 3.5, seed, taper="none"))
        out.append(path(f"M{pole_x + 2:.0f} {top - h * 0.5:.0f} L{pole_x + h * 0.32:.0f} {top - h * 0.5:.0f} "
                        f"L{pole_x + h * 0.3:.0f} {top + h * 0.25:.0f} L{pole_x + 2:.0f} {top + h * 0.22:.0f}Z",
                        fill=banner, stroke=None, fill_opacity=0.9))
        out.append(ink_line([(pole_x + h * 0.32, top - h * 0.5), (pole_x + h * 0.3, top + h * 0.25)], 2.5,
                            seed + 1, fill=INK, opacity=0.7))
        out.append(ink_line([(pole_x + 6, top - h * 0.3), (pole_x + h * 0.14, top - h * 0.1),
                             (pole_x + h * 0.24, top + h * 0.05)], 4, seed + 2, fill=INK, opacity=0.75))
    else:
        out.append(ink_line([(x - h * 0.3, base - 2), (x + h * 0.35, top - h * 0.35)], 3, seed, taper="head"))
    robe = (f"M{x - h * 0.12:.0f} {top + h * 0.28:.0f} Q{x - h * 0.34:.0f} {base - h * 0.3:.0f} "
            f"{x - h * 0.3:.0f} {base - 4:.0f} L{x + h * 0.3:.0f} {base - 4:.0f} "
            f"Q{x + h * 0.3:.0f} {base - h * 0.35:.0f} {x + h * 0.12:.0f} {top + h * 0.28:.0f}Z")
    out += [
        shadow(x, base - 2, h * 0.4, 3.5),
        path(robe, fill=shade, stroke=None, filter="url(#soft)"),
        ink_line([(x - h * 0.12, top + h * 0.3), (x - h * 0.3, base - h * 0.3), (x - h * 0.3, base - 4)], 3.5,
                 seed + 3, fill=INK, opacity=0.8),
        ink_line([(x + h * 0.12, top + h * 0.3), (x + h * 0.3, base - h * 0.35), (x + h * 0.3, base - 4)], 3,
                 seed + 4, fill=INK, opacity=0.7),
        circle(x, top + h * 0.2, h * 0.1, fill=INK, stroke=None, fill_opacity=0.85),
        polygon([(x - h * 0.3, top + h * 0.21), (x, top - h * 0.04), (x + h * 0.3, top + h * 0.21)], fill=HAT,
                stroke=None),
        ink_line([(x - h * 0.3, top + h * 0.21), (x, top - h * 0.04), (x + h * 0.3, top + h * 0.21)], 3.5, seed + 5,
                 taper="both"),
    ]
    return out


def reinforcements():
    """The troop that comes to help: four walkers in a line, the far ones paler, two banners up."""
    return document(400, 200, [
        ink_line([(10, 190), (200, 194), (390, 188)], 6, 21, fill=INK, opacity=0.25),
        *_walker(300, 186, 92, 30, "#b9b3a8"),
        *_walker(360, 184, 80, 40, "#cfc9bd"),
        *_walker(170, 190, 112, 50, "#a39c90", banner=BANNER_OCHRE),
        *_walker(62, 192, 120, 60, "#8f887d", banner=BANNER_INDIGO),
    ], defs=[wash_filter("soft", 1.4)])


def build():
    return {
        "太陽": sun(),
        "月亮": moon(),
        "神獸": beast(),
        "雲": cloud(),
        "援軍": reinforcements(),
    }
