"""The twelve chapter pictures of the story reader, story_cg_01 ... story_cg_12.

Each is a full portrait screen (1125 x 2000, 11.25 x 20 world units), the reward for a chapter's five
fragments: the chapter's landscape in three layers (far ridges washed pale, a middle layer, the near
ground in full ink), the Tengu posed for the scene, the spirit the story meets there and the
fragment of the mountain's message. The reader lays its text over the upper and middle part, so the
figures stand in the lower half and every picture keeps one clear silhouette that still reads on the
small chapter card.

Full-screen pictures cook slowly under filters, so as on the backdrops the roughness lives in the
brush geometry (`ink_line`), the ink wash is layered strokes and gradients, and the only filter
besides the paper grain is a small blur under a few soft shapes.
"""

import math
import random

import tengu
from palette import CHAPTERS, FRAGMENT
from scenery import birds, bolt, cloud_bank, flakes, land, pine, ridge, slope_strokes, snow_caps
from svgkit import (GOLD, INK, PAPER, ROBE, TENGU_RED, WHITE, bezier, brush, circle, document, ellipse, group,
                    ink_line, linear_gradient, mix, path, polygon, radial_gradient, rect, star_points)

W, H = 1125, 2000


class Picture:
    """The shapes and gradient definitions of one picture, with ids kept unique."""

    def __init__(self, chapter):
        self.chapter = chapter
        self.c = CHAPTERS[chapter - 1]
        self.rng = random.Random(chapter * 4271)
        self.body = []
        self.defs = []
        self.count = 0

    def add(self, *items):
        for item in items:
            if isinstance(item, (list, tuple)):
                self.body.extend(item)
            else:
                self.body.append(item)

    def gradient(self, kind, stops, **kw):
        self.count += 1
        gid = f"g{self.count}"
        make = linear_gradient if kind == "linear" else radial_gradient
        self.defs.append(make(gid, stops, **kw))
        return f"url(#{gid})"

    def sky(self, top=None, bottom=None, mid=None):
        top = top or self.c["sky"][0]
        bottom = bottom or self.c["sky"][1]
        stops = [(0, top), (1, bottom)] if mid is None else [(0, top), (0.55, mid), (1, bottom)]
        self.add(rect(0, 0, W, H, fill=self.gradient("linear", stops), stroke=None))

    def glow(self, cx, cy, r, colour, alpha=0.7):
        self.add(circle(cx, cy, r, fill=self.gradient("radial", [(0, colour, alpha), (0.5, colour, alpha * 0.4),
                                                                 (1, colour, 0)]), stroke=None))

    def mist(self, y, h, colour=WHITE, alpha=0.6):
        self.add(rect(0, y, W, h, fill=self.gradient("linear", [(0, colour, 0), (0.5, colour, alpha),
                                                                (1, colour, 0)]), stroke=None))

    def shadow(self, cx, cy, rx, ry, alpha=0.35):
        self.add(ellipse(cx, cy, rx, ry, fill=self.gradient("radial", [(0, INK, alpha), (1, INK, 0)]), stroke=None))

    def fragment(self, cx, cy, r, seed=0, glow=True):
        """A shard of the message, glowing: the stage's fragment drawn large, in its chapter's colours."""
        body, facet, light = FRAGMENT[self.chapter - 1]
        rng = random.Random(self.chapter * 100 + seed)
        if glow:
            self.add(circle(cx, cy, r * 3.2, fill=self.gradient("radial", [(0, light, 0.9), (0.3, light, 0.45),
                                                                         (1, light, 0)]), stroke=None))
            for i in range(8):
                a = math.radians(i * 45 + 22.5 + rng.uniform(-6, 6))
                reach = r * (2.6 if i % 2 == 0 else 1.9)
                self.add(ink_line([(cx + r * 0.9 * math.cos(a), cy + r * 0.9 * math.sin(a)),
                                   (cx + reach * math.cos(a), cy + reach * math.sin(a))], r * 0.16, seed * 10 + i,
                                  taper="tail", fill="#fff6d8", opacity=0.85))
        self.add(shard(cx, cy, r, body, facet, rng))

    def frame(self):
        self.add(ink_line([(8, 8), (W - 8, 8), (W - 8, H - 8), (8, H - 8)], 10, 909 + self.chapter, taper="none",
                          closed=True, fill=INK, opacity=0.4, step=30))

    def document(self, dark=False):
        self.frame()
        self.defs.append(f'<clipPath id="page"><rect width="{W}" height="{H}"/></clipPath>')
        body = ['<g clip-path="url(#page)">' + "\n".join(self.body) + "</g>"]
        return document(W, H, body, defs=self.defs, finish="paper",
                        grain=((0.93, 0.9, 0.82), 0.5) if dark else ((0.36, 0.29, 0.2), 1.0))


# The shard's outline: radius at each of nine corners, alternating out and in (as the stage's fragment).
SHARD = [37, 20, 32, 23, 38, 16, 30, 22, 34]


def shard(cx, cy, r, body, facet, rng, rim=WHITE):
    k = r / 37
    corners = []
    for i, rr in enumerate(SHARD):
        a = math.radians(-90 + i * 40 + rng.uniform(-7, 7))
        rr = (rr + rng.uniform(-4, 4)) * k
        corners.append((cx + rr * math.cos(a), cy + rr * 1.1 * math.sin(a)))
    top, right, left = corners[0], corners[2], corners[7]
    return [
        polygon([(cx + (x - cx) * 1.16, cy + (y - cy) * 1.16) for x, y in corners], fill=rim, stroke=None,
                fill_opacity=0.9),
        polygon(corners, fill=body, sw=3.6 * k),
        polygon([top, corners[1], right, (cx, cy)], fill=facet, stroke=None, fill_opacity=0.8),
        polygon([(cx, cy), corners[4], corners[5], corners[6]], fill=INK, stroke=None, fill_opacity=0.22),
        brush([left, (cx - 2 * k, cy + 2 * k), corners[4]], 1.8 * k, fill=INK, opacity=0.55),
        polygon(star_points(cx + 26 * k, cy - 30 * k, 9 * k, 2.5 * k, 4), fill="#ffffff", sw=1.2 * k),
    ]


# --- the Tengu, posed -------------------------------------------------------------------------------
# Drawn in the standing figure's own 160 x 200 frame (feet at 82, 191), from the figure's head, robe
# and sandals, with its arms, fan and staff placed for each scene.

def _head(crow=False):
    if crow:
        return [
            ellipse(72, 62, 21, 23, fill=tengu.CROW_DARK),
            brush([(58, 48), (72, 40), (88, 46)], 3.0, fill=tengu.CROW_LIGHT),
            polygon([(58, 54), (20, 64), (57, 69)], fill=tengu.BEAK, sw=2.5),
            polygon([(57, 69), (30, 68), (56, 76)], fill=tengu.BEAK_DARK, sw=2.5),
            circle(66, 54, 5, fill="#f1d46a", sw=1.6),
            circle(65, 54, 2.2, fill=INK, stroke=None),
            brush([(57, 47), (68, 44), (80, 48)], 4.4, fill="#b8b2c4"),
            polygon([(61, 42), (65, 31), (76, 29), (83, 36), (78, 43), (68, 45)], fill=tengu.CROW_CAP, sw=2.2),
        ]
    return [
        path("M68 36 C88 26 112 36 114 58 C120 66 118 80 108 86 C112 96 98 100 92 92 C86 96 78 92 78 86Z",
             fill=WHITE, sw=2.5),
        ellipse(72, 62, 21, 23, fill=TENGU_RED),
        path("M60 55 C46 55 30 59 17 66 C30 70 46 70 60 68Z", fill=TENGU_RED, sw=2.6),
        path("M55 50 C61 41 76 40 87 45 C79 48 68 50 60 55Z", fill=WHITE, sw=2.2),
        ellipse(65, 56, 3.6, 2.6, fill=INK, stroke=None),
        path("M56 76 C58 92 70 102 84 96 C80 90 82 84 86 80 C76 84 64 82 56 76Z", fill=WHITE, sw=2.2),
        polygon([(61, 42), (65, 31), (76, 29), (83, 36), (78, 43), (68, 45)], fill=INK, sw=2.2),
    ]


def _sleeve(shoulder, hand, fill, width=11.0, hand_fill=TENGU_RED):
    """An arm in a wide sleeve from the shoulder to the hand: the sleeve billows below the arm."""
    sx, sy = shoulder
    hx, hy = hand
    dx, dy = hx - sx, hy - sy
    length = math.hypot(dx, dy) or 1.0
    ux, uy = dx / length, dy / length
    nx, ny = -uy, ux
    if ny < 0:  # the billow hangs down, whichever way the arm points
        nx, ny = -nx, -ny
    wx, wy = hx - ux * 7, hy - uy * 7
    mx, my = sx + dx * 0.55, sy + dy * 0.55
    d = (f"M{sx - nx * width:.1f} {sy - ny * width:.1f} Q{mx - nx * width * 0.8:.1f} {my - ny * width * 0.8:.1f} "
         f"{wx - nx * width * 0.7:.1f} {wy - ny * width * 0.7:.1f} L{wx + nx * width * 1.3:.1f} "
         f"{wy + ny * width * 1.3:.1f} Q{mx + nx * width * 2.2:.1f} {my + ny * width * 2.2:.1f} "
         f"{sx + nx * width:.1f} {sy + ny * width:.1f}Z")
    return [path(d, fill=fill, sw=2.8), circle(hx, hy, 6.5, fill=hand_fill, sw=2.2)]


def _fan(hand, angle):
    return group([
        path("M0 0 C-16 -8 -22 -30 -14 -48 C-6 -40 -4 -46 0 -54 C4 -46 6 -40 14 -48 C22 -30 16 -8 0 0Z",
             fill="#7a8450", sw=2.5),
        brush([(0, -4), (0, -26), (0, -48)], 2.0),
        brush([(0, -8), (-7, -24), (-11, -38)], 1.6),
        brush([(0, -8), (7, -24), (11, -38)], 1.6),
        rect(-2.5, 0, 5, 16, fill=tengu.WOOD, sw=1.8, rx=2),
    ], transform=f"translate({hand[0]} {hand[1]}) rotate({angle})")


POSES = {
    # front hand, back hand (None: the back arm hangs in its sleeve), head tilt, fan angle or None, staff
    "offer": dict(front=(26, 112), back=None, tilt=6, fan=None, staff=False),
    "raise": dict(front=(46, 128), back=(106, -2), tilt=-12, fan=None, staff=False),
    "point": dict(front=(4, 104), back=None, tilt=0, fan=None, staff=False),
    "fan": dict(front=(40, 140), back=(132, 52), tilt=-6, fan=24, staff=False),
    "staff": dict(front=(30, 118), back=None, tilt=-4, fan=None, staff=True),
    "bow": dict(front=(50, 116), back=None, tilt=16, fan=None, staff=False),
    "reach": dict(front=(2, 84), back=None, tilt=-6, fan=None, staff=False),
}

SHOULDER_FRONT = (64, 98)
SHOULDER_BACK = (100, 98)


def tengu_figure(pose, crow=False):
    """The posed figure in its 160 x 200 frame, and where its front and back hands are."""
    p = POSES[pose]
    robe_fill = tengu.CROW_BODY if crow else ROBE
    fold = tengu.CROW_LIGHT if crow else INK
    pompom = tengu.CROW_CAP if crow else GOLD
    hand = tengu.CROW_DARK if crow else TENGU_RED
    robe = tengu._robe(robe_fill, fold, pompom)
    back_sleeve = robe.pop(1)
    out = []
    if crow:
        out.append(path("M96 92 C112 70 132 56 150 54 C146 70 150 86 146 100 L138 96 L140 114 L130 108 L130 128 "
                        "L120 118 L116 136 C108 122 100 108 96 92Z", fill=tengu.CROW_DARK, sw=2.6))
    if p["back"] is not None:
        out += _sleeve(SHOULDER_BACK, p["back"], robe_fill, width=9, hand_fill=hand)
        if p["fan"] is not None:
            out.insert(len(out) - 1, _fan(p["back"], p["fan"]))
    out += tengu._geta()
    out += robe
    if p["back"] is None:
        out += [back_sleeve, circle(120, 124, 6, fill=hand, sw=2.2)]
    head = _head(crow)
    out.append(group(head, transform=f"rotate({p['tilt']} 84 90)"))
    if p["staff"]:
        out.append(brush([(p["front"][0] - 4, 20), (p["front"][0], 110), (p["front"][0] + 4, 190)], 4.5,
                         fill=tengu.WOOD, taper="none"))
        out.append(circle(p["front"][0] - 4, 14, 9, fill="none", stroke=GOLD, sw=3.2))
        out.append(circle(p["front"][0] - 13, 20, 3, fill=GOLD, sw=1.2))
        out.append(circle(p["front"][0] + 5, 20, 3, fill=GOLD, sw=1.2))
    out += _sleeve(SHOULDER_FRONT, p["front"], robe_fill, hand_fill=hand)
    return out, p["front"], p["back"] or (120, 124)


def tengu_at(pic, x, base, height, pose, mirror=False, crow=False):
    """The posed Tengu standing with its feet at (x, base), `height` units tall; returns the world
    positions of its front and back hands."""
    shapes, front, back = tengu_figure(pose, crow)
    s = height / 200
    sx = -s if mirror else s
    pic.shadow(x, base + 2, height * 0.32, height * 0.035)
    pic.add(group(shapes, transform=f"translate({x:.1f} {base:.1f}) scale({sx:.4f} {s:.4f}) translate(-82 -191)"))
    return [(x + (hx - 82) * sx, base + (hy - 191) * s) for hx, hy in (front, back)]


# --- shared pieces ---------------------------------------------------------------------------------

def tube(points, w, fill, seed, outline=INK, edge=7.0, taper="both", pressure=0.2):
    """A body along a line: an ink tube with its colour inside, the way a brush lays a thick stroke."""
    return [ink_line(points, w + edge * 2, seed, taper=taper, fill=outline, pressure=pressure, rough=0.03, step=10),
            ink_line(points, w, seed, taper=taper, fill=fill, pressure=pressure, rough=0.03, step=10)]


def shape(points, fill, seed, sw=5.0, smooth=True, **kw):
    """A closed figure through the points (smoothed), its edge one brush line."""
    if smooth:
        ring = []
        count = len(points)
        for i in range(count):
            a, b, c = points[i - 1], points[i], points[(i + 1) % count]
            m0 = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
            m1 = ((b[0] + c[0]) / 2, (b[1] + c[1]) / 2)
            ring += bezier(m0, b, m1, n=6)[:-1]
    else:
        ring = list(points)
    d = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in ring) + "Z"
    return [path(d, fill=fill, stroke=None, **kw),
            ink_line(ring, sw, seed, taper="none", closed=True, fill=INK, step=10, pressure=0.4)]


def rocks(pic, points, fill, seed, top_fill=None):
    """A near ledge of rock: a filled outline with dry strokes along its face."""
    pic.add(shape(points, fill, seed, sw=7, smooth=False))
    rng = random.Random(seed)
    xs = [x for x, _ in points]
    ys = [y for _, y in points]
    for _ in range(7):
        x = rng.uniform(min(xs) + 30, max(xs) - 30)
        y = rng.uniform(min(ys) + 40, min(ys) + 200)
        pic.add(brush([(x, y), (x + rng.uniform(-30, 30), y + 40), (x + rng.uniform(-50, 50), y + 90)], 8,
                      fill=INK, opacity=0.35, taper="tail"))


def ground(pic, y, fill, seed, amp=30, stroke=True):
    rng = random.Random(seed)
    pts = [(x, y + math.sin(x / 170 + seed) * amp + rng.uniform(-6, 6)) for x in range(0, W + 75, 75)]
    pic.add(land(pts, fill, stroke=INK if stroke else None, sw=6))
    return pts


def eye(cx, cy, r, iris="#f1d46a", closed=False):
    if closed:
        return [brush([(cx - r, cy), (cx, cy + r * 0.5), (cx + r, cy)], r * 0.5, taper="both")]
    return [ellipse(cx, cy, r, r * 0.8, fill=iris, sw=max(2.0, r * 0.25)),
            circle(cx - r * 0.15, cy, r * 0.42, fill=INK, stroke=None),
            circle(cx - r * 0.35, cy - r * 0.3, r * 0.15, fill=WHITE, stroke=None)]


# --- the spirits -----------------------------------------------------------------------------------

def crane(cx, cy, s):
    """The messenger: a white crane gliding, wings spread wide, ink-black wing tips, a scroll in its feet."""
    def P(x, y):
        return (cx + x * s, cy + y * s)
    out = []
    # the far wing, behind the body
    far = [P(10, -20), P(120, -150), P(260, -230), P(330, -250), P(300, -200), P(250, -150), P(150, -60), P(60, 0)]
    out += shape(far, "#e6e4de", 301, sw=5)
    for i in range(5):
        x0, y0 = 240 + i * 16, -220 + i * 16
        out.append(brush([P(x0, y0), P(x0 + 40, y0 - 20), P(x0 + 80, y0 - 30)], 16 * s, fill=INK, taper="tail"))
    body = [P(-120, 10), P(-40, -30), P(80, -30), P(200, 0), P(280, 30), P(200, 40), P(60, 50), P(-60, 40)]
    out += shape(body, WHITE, 302, sw=6)
    # tail feathers in ink
    out.append(brush([P(200, 10), P(260, 30), P(320, 60)], 26 * s, fill=INK, taper="tail"))
    # neck and head, stretched forward (left)
    neck = bezier(P(-100, 10), P(-180, -10), P(-230, -50), P(-300, -60), n=12)
    out += tube(neck, 26 * s, WHITE, 303, edge=5 * s)
    out += shape([P(-300, -78), P(-270, -76), P(-262, -58), P(-290, -46), P(-320, -52)], WHITE, 304, sw=5)
    out.append(circle(*P(-292, -76), 11 * s, fill=INK, stroke=None))  # the ink crown
    out.append(polygon([P(-318, -62), P(-400, -50), P(-316, -50)], fill=GOLD, sw=3))
    out.append(circle(*P(-300, -62), 4.5 * s, fill=INK, stroke=None))
    # the near wing, raised
    near = [P(-20, -10), P(-60, -140), P(-20, -300), P(40, -380), P(70, -360), P(90, -260), P(110, -120), P(90, -20)]
    out += shape(near, WHITE, 305, sw=6)
    for i in range(6):
        x0, y0 = -10 + i * 14, -300 - i * 12
        out.append(brush([P(x0, y0 + 60), P(x0 + 10, y0 + 20), P(x0 + 20, y0 - 10)], 18 * s, fill=INK, taper="head"))
    for i in range(4):
        out.append(brush([P(-10 + i * 25, -40 - i * 20), P(10 + i * 25, -130 - i * 30), P(30 + i * 22, -200 - i * 30)],
                         4 * s, fill="#b9b6ae", opacity=0.8))
    # legs trailing, a scroll held in them
    out.append(brush([P(120, 40), P(200, 80), P(280, 110)], 7 * s, fill=INK))
    out.append(brush([P(130, 44), P(210, 90), P(270, 126)], 7 * s, fill=INK))
    return out


def tortoise(cx, cy, s):
    """The one who carries time: an old tortoise, its high shell ringed like the rings of a tree, gold
    marks of the hours round its rim."""
    def P(x, y):
        return (cx + x * s, cy + y * s)
    out = []
    out += shape([P(-290, 20), P(-320, -60), P(-400, -100), P(-470, -80), P(-490, -10), P(-450, 40), P(-340, 50)],
                 "#9a8fb8", 401, sw=6)  # head, stretched out on its old neck
    out += eye(*P(-420, -50), 15 * s)
    out.append(brush([P(-460, -80), P(-420, -90), P(-380, -72)], 12 * s, fill=WHITE))  # white brows
    out.append(brush([P(-485, 0), P(-450, 12), P(-400, 6)], 5 * s))
    out.append(brush([P(-450, 30), P(-470, 90), P(-440, 150)], 22 * s, fill=WHITE, taper="tail"))  # the beard
    for k in range(3):
        out.append(brush([P(-330 - k * 30, -40), P(-340 - k * 30, 0), P(-330 - k * 30, 30)], 4 * s, opacity=0.6))
    for x in (-220, 200):  # legs
        out += shape([P(x - 50, 40), P(x + 50, 40), P(x + 60, 130), P(x + 20, 150), P(x - 60, 140)], "#9a8fb8",
                     402 + x, sw=6)
    shell = [P(-300, 40), P(-280, -120), P(-160, -240), P(0, -280), P(160, -240), P(280, -120), P(310, 40)]
    out += shape(shell, "#7a62a8", 405, sw=8)
    out += shape([P(-320, 30), P(320, 30), P(300, 70), P(-300, 70)], "#4a3d6e", 406, sw=6)
    for k, r in enumerate((230, 170, 110, 55)):
        pts = [P(r * math.cos(math.radians(a)) * 1.05, -r * 0.8 * math.sin(math.radians(a)) + 20 - k * 5)
               for a in range(10, 171, 8)]
        out.append(ink_line(pts, 7 * s, 410 + k, taper="both", fill=GOLD if k == 0 else INK, opacity=0.85))
    for i in range(12):
        a = math.radians(8 + i * 164 / 11)
        out.append(circle(*P(280 * math.cos(a) * 1.0, -230 * math.sin(a) + 30), 9 * s, fill=GOLD, sw=2.5))
    return out


def flame(x, base, h, seed, fill="#e2662a", core="#ffc070"):
    """A three-tongued flame standing on (x, base), `h` tall, its core lighter."""
    def tongues(k):
        return [(x - 0.42 * h * k, base), (x - 0.5 * h * k, base - 0.3 * h * k), (x - 0.34 * h * k, base - 0.62 * h * k),
                (x - 0.24 * h * k, base - 0.4 * h * k), (x - 0.08 * h * k, base - 0.72 * h * k),
                (x, base - h * k), (x + 0.1 * h * k, base - 0.7 * h * k), (x + 0.24 * h * k, base - 0.42 * h * k),
                (x + 0.36 * h * k, base - 0.6 * h * k), (x + 0.5 * h * k, base - 0.3 * h * k),
                (x + 0.42 * h * k, base)]
    return shape(tongues(1.0), fill, seed, sw=max(3.0, h * 0.035)) + \
        [path(closed_path(tongues(0.55)), fill=core, stroke=None)]


def closed_path(points):
    return "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in points) + "Z"


def fox(cx, cy, s):
    """The destroyer: a fox of embers sitting in profile, facing left, three tails of flame fanned up
    behind it."""
    def P(x, y):
        return (cx + x * s, cy + y * s)
    out = []
    ember, light, dark = "#e2662a", "#ffc070", "#a8401c"
    for i, (ang, length) in enumerate(((-30, 470), (0, 540), (30, 450))):
        a = math.radians(ang)
        base = P(120, 110)
        tip = (base[0] + length * s * math.sin(a) + 40 * s, base[1] - length * s * math.cos(a))
        ctrl = (base[0] + 320 * s, base[1] + 10 * s)
        pts = bezier(base, ctrl, tip, n=14)
        out += tube(pts, 120 * s, ember if i != 1 else dark, 501 + i, taper="tail", edge=6 * s)
        out.append(ink_line(pts[3:], 44 * s, 505 + i, taper="tail", fill=light, opacity=0.9))
        out += flame(tip[0], tip[1] + 30 * s, 150 * s, 530 + i)
    body = [P(-30, -170), P(-80, -90), P(-95, 20), P(-80, 160), P(0, 166), P(60, 150), P(150, 166), P(180, 80),
            P(150, -20), P(70, -120), P(20, -190)]
    out += shape(body, ember, 510, sw=7)
    out += shape([P(100, 60), P(160, 40), P(190, 120), P(170, 166), P(60, 166), P(50, 110)], ember, 515, sw=5)
    out.append(brush([P(-50, -140), P(-75, -20), P(-50, 120)], 40 * s, fill=light, opacity=0.9))
    for x in (-80, -30):  # the front paws
        out += shape([P(x - 30, 130), P(x + 24, 130), P(x + 30, 170), P(x - 36, 172)], ember, 520 + x, sw=5)
    out += shape([P(10, -300), P(50, -390), P(64, -270)], dark, 513, sw=5, smooth=False)  # the far ear
    head = [P(60, -230), P(40, -290), P(-20, -305), P(-70, -275), P(-165, -218), P(-150, -200), P(-80, -180),
            P(-20, -165), P(40, -180)]
    out += shape(head, ember, 511, sw=6)
    out += shape([P(-30, -290), P(-24, -400), P(24, -300)], ember, 512, sw=5, smooth=False)  # the near ear
    out.append(polygon([P(-18, -296), P(-18, -360), P(8, -300)], fill=dark, stroke=None))
    out += shape([P(-150, -205), P(-80, -186), P(-20, -168), P(-50, -130), P(-100, -160)], light, 514, sw=4)
    out.append(circle(*P(-162, -216), 9 * s, fill=INK, stroke=None))
    out.append(brush([P(-70, -250), P(-48, -258), P(-24, -252)], 10 * s, fill=INK))  # a narrowed, knowing eye
    out.append(brush([P(-70, -262), P(-40, -276), P(-10, -270)], 5 * s, fill=light))
    return out


def whale(cx, cy, s):
    """The one who stills the heart: a great whale surfacing, its head and back above the calm sea
    (the waterline at cy), one old eye open, a plume of foam rising from its breath."""
    def P(x, y):
        return (cx + x * s, cy + y * s)
    out = []
    top = bezier(P(-460, 10), P(-420, -170), P(-200, -280), P(50, -270), n=16) + \
        bezier(P(50, -270), P(300, -260), P(480, -120), P(600, 10), n=16)[1:]
    water = [(x, y) for x, y in bezier(P(600, 10), P(300, 30), P(-100, -10), P(-460, 10), n=16)[1:]]
    d = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in top + water) + "Z"
    out.append(path(d, fill="#6f9ea4", stroke=None))
    out.append(path("M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in
                                     bezier(P(-440, -20), P(-200, -60), P(200, -80), P(580, -10), n=16) + water) + "Z",
                    fill="#3f6f78", stroke=None))
    out.append(ink_line(top, 11 * s, 601, taper="both", fill=INK, step=10))
    for i in range(7):  # old scars and barnacles on the back
        x = -330 + i * 110
        y = -250 + abs(i - 2.5) * 26
        out.append(brush([P(x, y + 30), P(x + 16, y + 80), P(x + 6, y + 140)], 8 * s, fill="#e9f2ee", opacity=0.55))
    for x, y, r in ((-120, -220, 12), (-90, -236, 8), (160, -216, 10), (200, -200, 7)):
        out.append(circle(*P(x, y), r * s, fill="#e9f2ee", sw=2.5))
    out += eye(*P(-300, -100), 22 * s, iris="#e9f2ee")
    out.append(brush([P(-345, -135), P(-300, -150), P(-255, -134)], 8 * s))
    out.append(brush([P(-440, -40), P(-360, -20), P(-300, -30)], 7 * s))  # the mouth line
    for k in range(6):  # foam along the waterline
        x0 = -480 + k * 190
        out.append(brush([P(x0, 16), P(x0 + 70, -6), P(x0 + 160, 14)], 14 * s, fill=WHITE, opacity=0.9))
    for k, (dx, h) in enumerate(((-40, 360), (0, 460), (40, 380))):
        pts = bezier(P(-30, -262), P(-30 + dx * 2, -262 - h * 0.8), P(-30 + dx * 6, -262 - h), n=10)
        out.append(ink_line(pts, 38 * s, 610 + k, taper="tail", fill=WHITE, opacity=0.92))
        out.append(ink_line(pts, 8 * s, 620 + k, taper="tail", fill=INK, opacity=0.3))
    return out


def rabbit(cx, cy, s):
    """Of the night bamboo: the moon's white rabbit sitting on a cut stem, long ears up, a silver mallet."""
    def P(x, y):
        return (cx + x * s, cy + y * s)
    out = []
    out += shape([P(-150, 60), P(-160, -60), P(-90, -170), P(20, -180), P(110, -90), P(130, 60)], WHITE, 701, sw=7)
    out += shape([P(-110, -160), P(-150, -230), P(-130, -300), P(-50, -300), P(-10, -230), P(-40, -160)], WHITE, 702,
                 sw=6)
    for k, (x, lean) in enumerate(((-110, -40), (-60, 10))):
        out += shape([P(x - 20, -280), P(x + lean - 30, -420), P(x + lean, -520), P(x + lean + 30, -420),
                      P(x + 20, -280)], WHITE, 703 + k, sw=5)
        out.append(brush([P(x, -300), P(x + lean * 0.6, -400), P(x + lean, -480)], 14 * s, fill="#e8c8cf",
                         opacity=0.8))
    out += eye(*P(-120, -250), 11 * s, iris="#8fa6c8")
    out.append(circle(*P(-158, -226), 6 * s, fill="#e8c8cf", stroke=None))
    out.append(brush([P(-10, -60), P(90, -70), P(120, 40)], 10 * s, fill="#a9b4c8", opacity=0.9))  # the haunch
    out += shape([P(-120, 40), P(10, 30), P(40, 60), P(-130, 70)], WHITE, 707, sw=5)  # the long hind foot
    out += shape([P(-175, -70), P(-140, -80), P(-130, -40), P(-170, -34)], WHITE, 708, sw=4)  # the forepaw
    out += shape([P(-220, -40), P(-160, -50), P(-150, 0), P(-210, 10)], "#dfe2ea", 706, sw=4)  # mallet head
    out.append(brush([P(-185, -20), P(-150, 20), P(-100, 50)], 9 * s, fill=tengu.WOOD, taper="none"))
    return out


def clam(cx, cy, s):
    """Of the illusion: a great clam ajar on the shore, breathing out the mist a palace is made of."""
    def P(x, y):
        return (cx + x * s, cy + y * s)
    out = []
    top = [P(-260, 0), P(-240, -120), P(-120, -220), P(0, -240), P(140, -200), P(250, -100), P(270, 0)]
    out += shape(top, "#d9c2cf", 801, sw=7)
    for k in range(7):
        a = math.radians(200 + k * 23)
        out.append(brush([P(0, -10), P(120 * math.cos(a), -10 + 110 * math.sin(a)),
                          P(240 * math.cos(a), -10 + 220 * math.sin(a) * 0.95)], 8 * s, fill=INK, opacity=0.5))
    out += shape([P(-260, 20), P(270, 20), P(230, 90), P(0, 120), P(-220, 90)], "#b48fa6", 802, sw=7)
    out.append(ellipse(*P(0, 14), 220 * s, 16 * s, fill="#fff6fa", stroke=None))
    return out


def guardian(cx, cy, s):
    """Of the sealed gods: a guardian lion-dog asleep under a sacred rope hung with gold seals."""
    def P(x, y):
        return (cx + x * s, cy + y * s)
    out = []
    coat, shade, mane = "#e7cf8e", "#caa860", "#4f7c8c"
    out += shape([P(-200, 150), P(-260, 40), P(-200, -120), P(0, -150), P(220, -100), P(280, 60), P(240, 150)], coat,
                 901, sw=7)
    for i in range(12):
        a = math.radians(-220 + i * 24)
        x, y = -120 + 120 * math.cos(a), -150 + 110 * math.sin(a)
        out += shape([P(x - 40, y), P(x, y - 40), P(x + 40, y), P(x, y + 40)], mane, 910 + i, sw=4)
        out.append(brush([P(x - 14, y), P(x, y - 14), P(x + 10, y + 6)], 5 * s, fill="#35596a"))
    out += shape([P(-230, -160), P(-180, -250), P(-60, -250), P(-20, -170), P(-60, -80), P(-190, -70)], coat, 902,
                 sw=6)
    out += eye(*P(-150, -190), 16 * s, closed=True)
    out += eye(*P(-80, -190), 16 * s, closed=True)
    out += shape([P(-210, -130), P(-160, -150), P(-110, -130), P(-150, -100)], shade, 903, sw=5)
    out.append(brush([P(-200, -95), P(-150, -80), P(-100, -98)], 7 * s, fill="#9a4a36"))
    out.append(polygon([P(-130, -250), P(-110, -330), P(-90, -250)], fill="#f0c85a", sw=4))
    for x in (-180, 120):
        out += shape([P(x, 90), P(x + 90, 90), P(x + 100, 170), P(x - 10, 170)], coat, 920 + x, sw=5)
    out.append(brush([P(230, 20), P(320, -80), P(300, -200)], 60 * s, fill=mane, taper="tail"))
    return out


def seal_rope(pic, pts, seed, seals=True):
    pic.add(ink_line(pts, 30, seed, taper="none", fill="#e8d6a8", pressure=0.2, step=10))
    for k in range(0, len(pts) - 1, 2):
        x, y = pts[k]
        pic.add(brush([(x - 12, y - 12), (x, y + 2), (x + 12, y + 12)], 6, fill="#9c8658"))
    pic.add(ink_line(pts, 6, seed + 1, taper="none", fill=INK, opacity=0.6, step=10))
    if seals:
        for k in range(2, len(pts) - 2, 4):
            x, y = pts[k]
            pic.add(shape([(x - 26, y + 10), (x + 26, y + 10), (x + 24, y + 140), (x - 24, y + 140)], GOLD,
                          seed + k, sw=4, smooth=False))
            pic.add(brush([(x - 8, y + 40), (x + 6, y + 80), (x - 6, y + 120)], 7, fill=INK))


def phoenix(cx, cy, s):
    """Of the seal undone: a phoenix rising, broad wings thrown up, long tail plumes sweeping out and
    curling, white and dawn gold."""
    def P(x, y):
        return (cx + x * s, cy + y * s)
    out = []
    gold, pale, deep = "#f0c878", WHITE, "#d9a040"
    for i, (dx, up) in enumerate(((-420, -40), (-230, 80), (230, 60), (430, -60), (0, 140))):
        pts = bezier(P(0, 60), P(dx * 0.2, 320), P(dx * 0.9, 420 + up), P(dx * 1.15, 260 + up), n=18)
        out += tube(pts, 74 * s, gold if i % 2 else pale, 1001 + i, taper="head", edge=5 * s)
        out.append(ink_line(pts[2:], 10 * s, 1006 + i, taper="both", fill=deep, opacity=0.7))
        for k in range(4, len(pts) - 2, 2):  # the barbs of the plume
            (x0, y0), (x1, y1) = pts[k - 1], pts[k + 1]
            length = math.hypot(x1 - x0, y1 - y0) or 1
            nx, ny = -(y1 - y0) / length, (x1 - x0) / length
            half = 74 * s * (k / len(pts)) ** 0.5 * 0.45
            x, y = pts[k]
            for sgn in (-1, 1):
                out.append(brush([(x, y), (x + sgn * nx * half * 0.6 + (x1 - x0) * 0.3, y + sgn * ny * half * 0.6
                                           + (y1 - y0) * 0.3), (x + sgn * nx * half + (x1 - x0) * 0.8,
                                                                y + sgn * ny * half + (y1 - y0) * 0.8)],
                                 4 * s, fill=deep, opacity=0.55))
        tx, ty = pts[-1]
        out += shape([(tx - 34 * s, ty), (tx, ty - 44 * s), (tx + 34 * s, ty), (tx, ty + 44 * s)], gold, 1010 + i,
                     sw=4)
        out += eye(tx, ty, 13 * s, iris="#3f5a7a")
    for side in (-1, 1):
        upper = bezier(P(side * 40, -40), P(side * 150, -260), P(side * 330, -420), P(side * 470, -560), n=12)
        tips = []
        for k in range(7):  # primary and secondary feathers, their tips fanning down to the body
            t = k / 6
            a = math.radians(-58 + t * 88)
            r = 520 - t * 340
            tips.append(P(side * (60 + r * math.cos(a)), -60 + r * math.sin(a)))
        outline = list(upper)
        for k in range(1, len(tips)):
            (x0, y0), (x1, y1) = tips[k - 1], tips[k]
            outline.append(((x0 + x1) / 2 + (cx - (x0 + x1) / 2) * 0.08, (y0 + y1) / 2 + (cy - (y0 + y1) / 2) * 0.08))
            outline.append((x1, y1))
        outline.append(P(side * 50, 40))
        out += shape(outline, pale, 1020 + side, sw=6, smooth=False)
        for k in range(1, 7):
            x1, y1 = tips[k]
            bx, by = P(side * 60, -60)
            out.append(brush([((x1 * 2 + bx) / 3, (y1 * 2 + by) / 3), ((x1 * 5 + bx) / 6, (y1 * 5 + by) / 6),
                              (x1, y1)], 10 * s, fill=gold, opacity=0.85, taper="head"))
    out += shape([P(-70, 110), P(-80, -60), P(0, -160), P(80, -60), P(70, 110)], pale, 1030, sw=6)
    out.append(brush([P(-30, -80), P(0, 0), P(-10, 90)], 26 * s, fill=gold, opacity=0.7))
    neck = bezier(P(0, -120), P(-30, -220), P(-70, -290), n=8)
    out += tube(neck, 60 * s, pale, 1031, taper="none", edge=5 * s)
    out += shape([P(-120, -330), P(-70, -360), P(-20, -330), P(-40, -270), P(-110, -280)], pale, 1032, sw=5)
    out.append(polygon([P(-112, -324), P(-180, -296), P(-106, -292)], fill=GOLD, sw=3))
    out += eye(*P(-76, -320), 11 * s, iris=GOLD)
    for k in range(3):
        out.append(brush([P(-60, -350), P(-30 + k * 24, -420), P(10 + k * 34, -470)], 11 * s, fill=GOLD,
                         taper="tail"))
    return out


def stag(cx, cy, s):
    """Of the frozen land: a white stag with antlers of ice, its head lowered to breathe warm mist on
    the ice in front of it."""
    def P(x, y):
        return (cx + x * s, cy + y * s)
    out = []
    coat, ice = "#f4f8fa", "#a9d2e6"
    for x, knee in ((-160, -20), (-100, 10), (140, 30), (200, -10)):  # legs, the hind ones bent back
        leg = [P(x, 0), P(x + knee, 150), P(x + knee * 0.3, 230), P(x + knee * 0.5, 296)]
        out.append(ink_line(leg, 34 * s, 1100 + x, taper="none", fill=INK))
        out.append(ink_line(leg[:-1] + [P(x + knee * 0.5, 290)], 20 * s, 1100 + x, taper="none", fill=coat))
        out.append(ellipse(*P(x + knee * 0.5 - 6, 300), 18 * s, 9 * s, fill=INK, stroke=None))
    out += shape([P(-220, 20), P(-240, -90), P(-160, -150), P(150, -140), P(260, -80), P(250, 30), P(100, 60),
                  P(-120, 60)], coat, 1110, sw=7)
    out.append(brush([P(-120, 30), P(40, 50), P(200, 20)], 22 * s, fill="#c9dde8", opacity=0.8))
    out.append(brush([P(250, -90), P(290, -120), P(300, -80)], 20 * s, fill=coat))  # the tail
    for k, dx in enumerate((40, 0)):  # antlers of ice, branching up and back
        beam = bezier(P(-290 + dx, -100), P(-290 + dx, -260), P(-200 + dx, -330), P(-150 + dx, -470), n=10)
        tines = [beam[3], P(-360 + dx, -300), beam[5], P(-300 + dx, -430), beam[7], P(-220 + dx, -520),
                 beam[4], P(-160 + dx, -290)]
        shade = ice if k == 0 else mix(ice, "#5f9cc0", 0.4)
        out += tube(beam, 20 * s, shade, 1120 + k, taper="tail", edge=5 * s)
        for a, b in zip(tines[::2], tines[1::2]):
            out += tube([a, ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2 + 10 * s), b], 13 * s, shade, 1124 + k,
                        taper="tail", edge=5 * s)
    neck = [P(-140, -140), P(-250, -130), P(-310, -70), P(-280, -10), P(-200, -20), P(-140, -40)]
    out += shape(neck, coat, 1111, sw=6)
    head = [P(-270, -110), P(-250, -60), P(-300, 0), P(-400, 40), P(-430, 26), P(-390, -20), P(-320, -100)]
    out += shape(head, coat, 1112, sw=6)
    out += shape([P(-300, -110), P(-330, -160), P(-270, -120)], coat, 1113, sw=4, smooth=False)  # the ear
    out += eye(*P(-320, -50), 10 * s, iris="#3f5a7a")
    out.append(circle(*P(-424, 28), 9 * s, fill=INK, stroke=None))
    for k in range(3):  # the warm breath, curling down over the ice
        out.append(ink_line(bezier(P(-430, 36), P(-470 - k * 20, 80), P(-440 - k * 40, 160 + k * 30), n=8),
                            26 * s, 1140 + k, taper="tail", fill=WHITE, opacity=0.8))
    return out


def serpent(pts, w, colour, stripe, seed):
    """A long body along a curve, widening into the ground, its back striped, its head at the first
    point facing along it."""
    out = tube(pts, w, colour, seed, taper="head", edge=7)
    for k in range(3, len(pts) - 1, 2):
        (x0, y0), (x1, y1) = pts[k - 1], pts[k + 1]
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy) or 1
        nx, ny = -dy / length, dx / length
        half = w * (0.25 + 0.75 * k / len(pts)) * 0.45
        x, y = pts[k]
        out.append(brush([(x + nx * half, y + ny * half), (x + dx * 0.15, y + dy * 0.15),
                          (x - nx * half, y - ny * half)], max(3.0, w * 0.12), fill=stripe, opacity=0.85))
    hx, hy = pts[0]
    ax, ay = pts[1]
    ang = math.degrees(math.atan2(hy - ay, hx - ax))
    head = [(-20, -40), (60, -38), (120, -12), (130, 10), (60, 36), (-20, 40)]
    hs = w / 70
    shapes = shape([(x * hs, y * hs) for x, y in head], colour, seed + 50, sw=6)
    shapes += eye(40 * hs, -14 * hs, 11 * hs, iris="#f1d46a")
    shapes.append(brush([(70 * hs, 18 * hs), (100 * hs, 16 * hs), (124 * hs, 8 * hs)], 5 * hs))
    shapes.append(ink_line([(128 * hs, 0), (160 * hs, -4), (176 * hs, -16)], 4 * hs, seed + 51, fill="#7a2a22"))
    out.append(group(shapes, transform=_head_turn(hx, hy, ang)))
    return out


def _head_turn(x, y, angle):
    """Places a head drawn facing +x at (x, y) turned to `angle`; one turned to face left is flipped
    so that it stays the right way up."""
    flip = " scale(1 -1)" if math.cos(math.radians(angle)) < 0 else ""
    return f"translate({x:.1f} {y:.1f}) rotate({angle:.1f}){flip}"


def _normal(pts, k):
    """The unit normal at point k, on the left of the direction of travel (up, for a curve running right)."""
    (x0, y0), (x1, y1) = pts[max(k - 1, 0)], pts[min(k + 1, len(pts) - 1)]
    length = math.hypot(x1 - x0, y1 - y0) or 1
    return (y1 - y0) / length, -(x1 - x0) / length


def dragon(pts, w, seed):
    """Of the nine heavens: a long dragon along a curve, its head at the first point; a jade crest of
    spines along its back, a pale belly, two clawed legs, antler horns, a flowing mane and whiskers."""
    gold, belly, jade, bone = "#d6a63a", "#fff2c8", "#4f9c8a", "#f4ecd8"
    count = len(pts)
    out = []
    widths = [w * (1 - 0.85 * (k / (count - 1)) ** 1.4) for k in range(count)]
    for k in range(1, count - 1):  # the crest, behind the body
        nx, ny = _normal(pts, k)
        x, y = pts[k]
        half = widths[k] / 2
        tip = (x + nx * (half + widths[k] * 0.55), y + ny * (half + widths[k] * 0.55))
        (ax, ay), (bx, by) = pts[k - 1], pts[k + 1]
        out.append(polygon([(ax + nx * half * 0.8, ay + ny * half * 0.8), tip, (x + nx * half * 0.8, y + ny * half * 0.8)],
                           fill=jade, sw=3))
    for t_leg, reach in ((0.16, 1.3), (0.5, 1.1)):  # legs reaching down from the body
        k = int(t_leg * (count - 1))
        nx, ny = _normal(pts, k)
        x, y = pts[k]
        knee = (x - nx * widths[k] * reach + (pts[k + 1][0] - x) * 0.5, y - ny * widths[k] * reach + 20)
        foot = (knee[0] - 30, knee[1] + widths[k] * 0.5)
        out += tube([(x, y), knee, foot], widths[k] * 0.32, gold, seed + k, taper="tail", edge=5)
        for c in (-1, 0, 1):
            out.append(ink_line([foot, (foot[0] - 26 + c * 18, foot[1] + 22), (foot[0] - 34 + c * 26, foot[1] + 10)],
                                7, seed + 40 + c, taper="tail", fill=INK))
    widest = max(widths)
    outline = [pts[k] for k in range(count)]
    out.append(ink_line(outline, widest + 14, seed, taper="tail", fill=INK, pressure=0.15, rough=0.03, step=10))
    out.append(ink_line(outline, widest, seed, taper="tail", fill=gold, pressure=0.15, rough=0.03, step=10))
    below = []
    for k in range(count):
        nx, ny = _normal(pts, k)
        below.append((pts[k][0] - nx * widths[k] * 0.22, pts[k][1] - ny * widths[k] * 0.22))
    out.append(ink_line(below, widest * 0.34, seed + 1, taper="tail", fill=belly, pressure=0.1, step=10))
    for k in range(1, count - 1):  # scales: short arcs across the back
        nx, ny = _normal(pts, k)
        x, y = pts[k]
        half = widths[k] * 0.3
        (ax, ay), (bx, by) = pts[k - 1], pts[k + 1]
        mx, my = (x + ax) / 2, (y + ay) / 2
        out.append(brush([(mx + nx * half * 1.3, my + ny * half * 1.3), (x + nx * half * 0.4, y + ny * half * 0.4),
                          (mx + nx * half * 0.1 - nx * 6, my + ny * half * 0.1 - ny * 6)], max(3.0, widths[k] * 0.07),
                         fill="#8a5a22", opacity=0.8))
    hx, hy = pts[0]
    ax, ay = pts[1]
    ang = math.degrees(math.atan2(hy - ay, hx - ax))
    hs = w / 80
    def L(points):
        return [(x * hs, y * hs) for x, y in points]
    head = []
    for k in range(5):  # the mane, streaming back
        y0 = -30 + k * 16
        head += shape(L([(-10, y0 - 14), (-90 - k * 10, y0 - 40 + k * 8), (-150 - k * 6, y0 - 10 + k * 10),
                         (-80, y0 + 12), (-10, y0 + 14)]), jade if k % 2 == 0 else "#7ab8a8", seed + 60 + k, sw=4)
    for k, (bx, by) in enumerate(((-10, -40), (20, -44))):  # antler horns
        horn = L([(bx, by), (bx - 50, by - 60), (bx - 110, by - 70)])
        head += tube(horn, 14 * hs, bone, seed + 70 + k, taper="tail", edge=4)
        head += tube(L([(bx - 50, by - 60), (bx - 40, by - 110)]), 9 * hs, bone, seed + 72 + k, taper="tail", edge=4)
    head += shape(L([(-30, -40), (30, -48), (70, -32), (130, -26), (156, -8), (132, 6), (60, 4), (0, 18),
                     (-30, 30)]), gold, seed + 80, sw=6)
    head += shape(L([(0, 18), (60, 12), (128, 20), (118, 42), (40, 46), (-20, 36)]), mix(gold, "#8a5a22", 0.2),
                  seed + 81, sw=5)
    head += [polygon(L([(x, 8), (x + 6, 22), (x + 12, 8)]), fill=WHITE, sw=2) for x in (70, 90, 110)]
    head += eye(40 * hs, -24 * hs, 11 * hs, iris="#f1d46a")
    head.append(brush(L([(20, -44), (44, -54), (70, -40)]), 8 * hs))
    head.append(circle(140 * hs, -16 * hs, 4 * hs, fill=INK, stroke=None))
    for k, pts_w in enumerate((((150, -10), (190, 10), (180, 60), (150, 90)),
                               ((150, -20), (200, -50), (240, -30), (260, 10)))):
        head.append(ink_line(bezier(*L(pts_w), n=14), 6 * hs, seed + 90 + k, taper="tail", fill=INK))
    out.append(group(head, transform=_head_turn(hx, hy, ang)))
    return out


def ibex(cx, cy, s, coat="#c9b8a6"):
    """Of the steep places: a mountain goat standing on a broken pillar, great horns swept back."""
    def P(x, y):
        return (cx + x * s, cy + y * s)
    out = []
    for x in (-110, -70, 90, 130):
        out.append(ink_line([P(x, 0), P(x - 6, 90), P(x, 170)], 30 * s, 1300 + x, taper="none", fill=INK))
        out.append(ink_line([P(x, 0), P(x - 6, 90), P(x, 166)], 18 * s, 1300 + x, taper="none", fill=coat))
    out += shape([P(-160, 10), P(-170, -80), P(-100, -120), P(140, -110), P(190, -50), P(170, 30), P(-90, 40)], coat,
                 1310, sw=7)
    out += shape([P(-130, -90), P(-190, -190), P(-220, -250), P(-160, -260), P(-100, -180), P(-70, -100)], coat,
                 1311, sw=6)
    out += shape([P(-240, -250), P(-200, -290), P(-150, -270), P(-170, -230), P(-250, -190), P(-280, -200)], coat,
                 1312, sw=6)
    out.append(brush([P(-250, -190), P(-255, -150), P(-245, -110)], 14 * s, taper="tail"))  # beard
    out += eye(*P(-200, -262), 9 * s)
    horn = bezier(P(-190, -285), P(-150, -420), P(20, -440), P(60, -300), n=14)
    out.append(ink_line(horn, 40 * s, 1320, taper="head", fill=INK))
    out.append(ink_line(horn, 26 * s, 1320, taper="head", fill="#6e5a48"))
    for k in range(2, 13, 2):
        x, y = horn[k]
        out.append(brush([(x - 14 * s, y - 6 * s), (x, y), (x + 14 * s, y + 6 * s)], 4 * s))
    return out


# --- the twelve pictures ---------------------------------------------------------------------------

def chapter01():
    """Cold mountain: on a snowy ledge the Tengu holds the first shard up high to the messenger crane
    gliding in over the pale peaks."""
    pic = Picture(1)
    rng = pic.rng
    pic.sky()
    pic.glow(360, 520, 420, WHITE, 0.8)
    pic.add(birds([(760, 420, 0.9), (820, 380, 0.7), (710, 360, 0.6)]))
    back = ridge(rng, 760, 240, peaks=1.5)
    pic.add(land(back, "#cfd3d4", stroke=INK, sw=3, stroke_opacity=0.25), snow_caps(back, 280, rng))
    far = ridge(rng, 1020, 200, peaks=2.4)
    pic.add(land(far, pic.c["far"], stroke=INK, sw=5, stroke_opacity=0.55), snow_caps(far, 220, rng))
    pic.add(slope_strokes(far, rng))
    pic.mist(1080, 300)
    for x, h in ((60, 200), (130, 260), (210, 180)):
        pic.add(pine(x, 1400, h, mix(INK, pic.c["far"], 0.4)))
    pic.add(group(crane(360, 1130, 0.95), transform=f"translate({2 * 360} 0) scale(-1 1)"))
    ledge = [(1145, 1540), (1000, 1510), (860, 1530), (700, 1500), (560, 1560), (500, 1700), (440, 2020),
             (1145, 2020)]
    rocks(pic, ledge, pic.c["near"], 121)
    pic.add(path("M1145 1546 L1000 1516 L860 1536 L700 1506 L560 1566 L530 1620 Q700 1600 820 1590 "
                 "Q980 1600 1145 1610Z", fill=WHITE, stroke=None))
    _, held = tengu_at(pic, 820, 1552, 420, "raise")
    pic.fragment(held[0], held[1] - 40, 42)
    pic.add(pine(1060, 1540, 300, INK))
    pic.add(flakes(rng, 40))
    return pic.document()


def chapter02():
    """Thunder over the dark abyss: on the lip of the chasm the Tengu points to the old tortoise who
    carries time; a shard hangs in the gold lightning between them."""
    pic = Picture(2)
    rng = pic.rng
    pic.sky()
    pic.add([polygon(star_points(rng.uniform(0, W), rng.uniform(0, 900), 7, 2.5, 4), fill=pic.c["light"], stroke=None)
             for _ in range(26)])
    pic.add(bolt(rng, 300, 120, 620, pic.c["accent"], w=18), bolt(rng, 820, 200, 520, pic.c["accent"], w=14))
    far = ridge(rng, 1060, 160, peaks=2.2)
    pic.add(land(far, pic.c["far"], stroke=INK, sw=5))
    mid = ridge(rng, 1300, 60, peaks=3)
    pic.add(land(mid, "#2a1f48", stroke=INK, sw=5))
    # the abyss: a chasm between the cliffs, lit from far below
    chasm = pic.gradient("linear", [(0, "#6a48a8", 0), (0.25, "#6a48a8", 0.9), (0.5, "#2a1a4a"), (1, "#0a0714")])
    pic.add(polygon([(330, 1300), (640, 1300), (700, 2020), (300, 2020)], fill=chasm, stroke=None))
    pic.glow(500, 1420, 260, pic.c["light"], 0.5)
    rocks(pic, [(-20, 1500), (200, 1470), (330, 1500), (400, 1700), (360, 2020), (-20, 2020)], pic.c["near"], 221)
    rocks(pic, [(580, 1620), (660, 1500), (1145, 1470), (1145, 2020), (640, 2020)], pic.c["near"], 222)
    pic.add(tortoise(860, 1450, 0.78))
    hand, _ = tengu_at(pic, 170, 1492, 380, "point", mirror=True)
    pic.fragment(490, 1230, 44)
    return pic.document(dark=True)


def chapter03():
    """Flame in darkness: the fox of embers sits on the burnt rocks, its three tails blazing; the
    Tengu raises its fan against the heat, the shard glowing in the fire at the fox's feet."""
    pic = Picture(3)
    rng = pic.rng
    pic.sky()
    pic.glow(700, 1200, 700, pic.c["accent"], 0.7)
    far = ridge(rng, 1000, 170, peaks=2.0)
    pic.add(land(far, pic.c["far"], stroke=INK, sw=5))
    pic.add(slope_strokes(far, rng, fill=pic.c["accent"], opacity=0.3))
    pic.add(fox(760, 1470, 0.85))
    ground(pic, 1600, pic.c["near"], 31, amp=24)
    for k, (x, h) in enumerate(((520, 150), (780, 190), (940, 130))):
        pic.add(flame(x, 1720, h, 540 + k))
    pic.fragment(650, 1660, 40)
    tengu_at(pic, 230, 1700, 400, "fan", mirror=True)
    for _ in range(40):
        x, y = rng.uniform(0, W), rng.uniform(300, 1600)
        pic.add(brush([(x, y), (x + rng.uniform(-14, 14), y - 20), (x + rng.uniform(-8, 8), y - 44)], 11,
                      fill=rng.choice([pic.c["accent"], pic.c["light"]]), opacity=0.9))
    return pic.document(dark=True)


def chapter04():
    """Calm sea over the abyss: the whale who stills the heart surfaces beside the Tengu's rock; the
    shard rides up on the foam of its breath."""
    pic = Picture(4)
    rng = pic.rng
    pic.sky()
    pic.glow(320, 560, 360, WHITE, 0.7)
    sea_y = 1160
    isle = [*bezier((640, sea_y), (760, 1040), (860, 1100), n=8), *bezier((860, 1100), (940, 1050), (1010, sea_y), n=8)]
    pic.add(shape(isle + [(1010, sea_y + 4), (640, sea_y + 4)], pic.c["far"], 401, sw=4, smooth=False))
    pic.add(rect(0, sea_y, W, H - sea_y, fill=pic.gradient("linear", [(0, pic.c["far"]), (1, "#0f3a42")]),
                 stroke=None))
    pic.add(ink_line([(0, sea_y), (W, sea_y)], 5, 402, taper="none", fill=INK, opacity=0.6))
    for i in range(10):
        y = 1220 + i * 76
        x0 = rng.uniform(-100, 200)
        for k in range(3):
            x = x0 + k * 380
            pic.add(brush([(x, y), (x + 80, y - 24), (x + 170, y)], 8, fill=pic.c["accent"], opacity=0.6))
    pic.add(ellipse(720, 1800, 620, 150, fill=pic.gradient("radial", [(0, "#082a30", 0.7), (1, "#082a30", 0)]),
                    stroke=None))  # the rest of the whale, deep under the calm water
    pic.add(whale(680, 1640, 0.85))
    rocks(pic, [(-20, 1700), (100, 1640), (260, 1660), (340, 1740), (360, 2020), (-20, 2020)], "#2c4f55", 441)
    hand, _ = tengu_at(pic, 170, 1670, 340, "offer", mirror=True)
    pic.fragment(640, 1240, 38)
    pic.add(birds([(820, 700, 0.9), (880, 660, 0.7)]))
    return pic.document()


def chapter05():
    """Moon, bamboo, rattan, pillar: under the waning moon the white rabbit of the night bamboo holds
    out the shard to the Tengu, between tall stems."""
    pic = Picture(5)
    rng = pic.rng
    pic.sky()
    pic.glow(700, 560, 460, pic.c["light"], 0.5)
    moon = [(700 + 120 * math.cos(math.radians(a)), 560 + 120 * math.sin(math.radians(a))) for a in range(-70, 111, 6)]
    inner = [(740 + 100 * math.cos(math.radians(a)), 540 + 100 * math.sin(math.radians(a))) for a in range(110, -71, -6)]
    pic.add(path("M" + " L".join(f"{x:.0f} {y:.0f}" for x, y in moon + inner) + "Z", fill=pic.c["light"],
                 stroke=None))
    pic.add(ink_line(moon, 6, 501, taper="both", fill=INK, opacity=0.7))
    far = ridge(rng, 1200, 140, peaks=2.0)
    pic.add(land(far, pic.c["far"], stroke=INK, sw=5))
    pic.mist(1200, 260, colour=pic.c["light"], alpha=0.35)
    for i, (x, w) in enumerate(((60, 46), (180, 36), (940, 42), (1060, 50), (420, 24), (820, 26))):
        fill = pic.c["accent"] if i < 4 else mix(pic.c["near"], pic.c["far"], 0.5)
        pic.add(rect(x - w / 2, 0, w, H, fill=fill, stroke=None))
        pic.add(ink_line([(x - w / 2, -10), (x - w / 2, H + 10)], 5, 510 + i, taper="none", step=20))
        pic.add(ink_line([(x + w / 2, -10), (x + w / 2, H + 10)], 4, 520 + i, taper="none", step=20))
        for y in range(100 + i * 53, H, 280):
            pic.add(ink_line([(x - w / 2 - 6, y + 6), (x, y + 2), (x + w / 2 + 6, y + 6)], 9, y + i, taper="both"))
        for y in range(260 + i * 70, 1500, 460):
            side = -1 if i % 2 else 1
            pic.add(brush([(x, y), (x + side * 90, y + 24), (x + side * 180, y + 80)], 30, fill=pic.c["near"]))
    pillar = mix(tengu.WOOD, pic.c["far"], 0.45)
    pic.add(shape([(530, 1700), (530, 820), (600, 800), (610, 1700)], pillar, 540, sw=6, smooth=False))
    pic.add(shape([(505, 800), (635, 800), (625, 760), (515, 760)], mix(pillar, INK, 0.3), 541, sw=5, smooth=False))
    vine = [(570 + 46 * math.sin(k * 0.5), 760 + k * 22) for k in range(44)]
    pic.add(ink_line(vine, 12, 542, taper="both", fill=mix(pic.c["near"], INK, 0.2)))
    for k in range(3, 44, 5):
        x, y = vine[k]
        side = 1 if math.cos(k * 0.5) > 0 else -1
        pic.add(brush([(x, y), (x + side * 30, y - 10), (x + side * 54, y + 8)], 16, fill=pic.c["accent"]))
    ground(pic, 1640, pic.c["near"], 51, amp=16)
    pic.add(shape([(700, 1690), (700, 1560), (820, 1540), (830, 1690)], pic.c["accent"], 530, sw=6, smooth=False))
    pic.add(ellipse(765, 1550, 64, 16, fill="#c9d9a8", sw=5))
    pic.add(rabbit(800, 1460, 0.8))
    tengu_at(pic, 330, 1720, 380, "staff", mirror=True)
    pic.fragment(610, 1470, 34)
    pic.add(flakes(rng, 18, colour=pic.c["light"], size=(2, 5), top=200, bottom=1500))
    return pic.document(dark=True)


def chapter06():
    """The selfless illusion: on the mirror lake a great clam breathes out a palace of mist; the
    Tengu on the shore reaches for the shard, and its reflection reaches back."""
    pic = Picture(6)
    rng = pic.rng
    pic.sky()
    shore = 1400
    far = ridge(rng, 1150, 150, peaks=2.4)
    pic.add(land(far, pic.c["far"], bottom=shore, stroke=INK, sw=5))
    pic.mist(1000, 300, alpha=0.45)
    lake = pic.gradient("linear", [(0, pic.c["near"]), (1, mix(pic.c["near"], WHITE, 0.45))])
    pic.add(rect(0, shore, W, H - shore, fill=lake, stroke=None))
    mirrored = [(x, 2 * shore - y) for x, y in far]
    d = f"M0 {shore} " + " ".join(f"L{x:.0f} {y:.0f}" for x, y in mirrored) + f" L{W} {shore}Z"
    pic.add(path(d, fill=mix(pic.c["far"], pic.c["near"], 0.4), stroke=None, fill_opacity=0.6))
    # the palace of mist the clam breathes out, and its reflection in the lake
    for flip in (False, True):
        palace = pic.gradient("linear", [(0, WHITE, 0), (0.5, WHITE, 0.7 if not flip else 0.35),
                                         (1, "#fbe8ee", 0.85 if not flip else 0.4)])
        shapes = []
        for k, (y, half) in enumerate(((700, 100), (830, 140), (960, 180), (1090, 220))):
            shapes.append(path(f"M{760 - half - 50} {y} Q760 {y - 80} {760 + half + 50} {y} L{760 + half} {y + 24} "
                               f"L{760 + half} {y + 110} L{760 - half} {y + 110} L{760 - half} {y + 24}Z", fill=palace,
                               stroke=None))
            shapes.append(ink_line(bezier((760 - half - 50, y), (760, y - 80), (760 + half + 50, y), n=12), 4,
                                   600 + k, fill=INK, opacity=0.3 if not flip else 0.15))
            for x in range(760 - half + 30, 760 + half - 20, 60):
                shapes.append(rect(x, y + 50, 20, 40, fill=pic.c["far"], stroke=None, fill_opacity=0.3))
        shapes.append(ink_line([(760, 630), (760, 560)], 5, 610, fill=INK, opacity=0.3))
        pic.add(group(shapes, transform=f"translate(0 {2 * shore}) scale(1 -1)") if flip else shapes)
    pic.add(ink_line([(0, shore), (W, shore)], 4, 620, taper="none", fill=INK, opacity=0.5))
    pic.add(clam(760, 1380, 1.05))
    for k, (dx, w) in enumerate(((-60, 40), (0, 56), (60, 40))):  # the breath the palace is made of
        breath = [(760 + dx + 40 * math.sin(j * 0.7 + k), 1366 - j * 26) for j in range(12)]
        pic.add(ink_line(breath, w, 630 + k, taper="tail", fill=WHITE, opacity=0.7, pressure=0.5))
    for i in range(8):
        y = shore + 60 + i * 70
        pic.add(brush([(60 + i * 30, y), (560, y + 8), (1060 - i * 30, y)], 5, fill=WHITE, opacity=0.6))
    # the Tengu on the shore and its reflection, pale, the shard held between them
    hand, _ = tengu_at(pic, 250, shore - 6, 380, "reach", mirror=True)
    shapes, _, _ = tengu_figure("reach")
    s = 380 / 200
    pic.add(group(shapes, transform=f"translate(250 {shore + 6}) scale({-s:.4f} {-s:.4f}) translate(-82 -191)",
                  opacity=0.4))
    pic.fragment(hand[0] + 24, hand[1] - 10, 32)
    pic.fragment(hand[0] + 24, 2 * shore - hand[1] + 10, 32, seed=1, glow=False)
    return pic.document()


def chapter07():
    """The gods sealed: under the red gate the guardian sleeps bound by the sacred rope and its gold
    seals; the Tengu bows before it on the steps, a shard caught in the rope's knot."""
    pic = Picture(7)
    rng = pic.rng
    pic.sky()
    far = ridge(rng, 1000, 150, peaks=2.0)
    pic.add(land(far, pic.c["far"], stroke=INK, sw=5))
    red = "#b3342b"
    beam = [*bezier((60, 640), (562, 560), (1065, 640)), (1040, 720), *bezier((1040, 720), (562, 650), (85, 720))]
    pic.add(shape([(150, 720), (230, 720), (230, 1640), (150, 1640)], red, 701, sw=7, smooth=False))
    pic.add(shape([(895, 720), (975, 720), (975, 1640), (895, 1640)], red, 702, sw=7, smooth=False))
    pic.add(shape(beam, pic.c["near"], 703, sw=7, smooth=False))
    pic.add(shape([(100, 810), (1025, 810), (1025, 870), (100, 870)], red, 704, sw=7, smooth=False))
    for i in range(6):  # seals hung on the gate's rope
        x = 260 + i * 120
        y = 900 + 60 * math.sin(math.pi * (i + 0.5) / 6)
        pic.add(shape([(x - 22, y), (x + 22, y), (x + 22, y + 110), (x - 22, y + 110)], pic.c["accent"], 730 + i,
                      sw=4, smooth=False), brush([(x - 8, y + 20), (x + 4, y + 50), (x - 6, y + 90)], 6))
    pic.add(path("M140 900 Q562 1010 985 900", fill="none", stroke="#e8d6a8", sw=12))
    ground(pic, 1600, mix(pic.c["near"], INK, 0.3), 71, amp=10)
    pic.add(guardian(620, 1440, 0.95))
    rope = bezier((150, 1380), (560, 1620), (1000, 1400), n=16)
    seal_rope(pic, rope, 720)
    pic.fragment(570, 1500, 34)
    for i in range(5):  # stone steps
        y = 1660 + i * 70
        pic.add(rect(360 - i * 80, y, 520 + i * 160, 70, fill=mix("#a39c90", INK, i * 0.08), sw=4))
    tengu_at(pic, 330, 1730, 340, "bow", mirror=True)
    return pic.document()


def chapter08():
    """The seal undone: at dawn the phoenix of rebirth rises out of the broken rope, and the Tengu
    lifts the shard to its light."""
    pic = Picture(8)
    rng = pic.rng
    pic.sky()
    pic.glow(600, 1250, 620, pic.c["light"], 0.95)
    for i in range(14):
        a0, a1 = math.radians(180 + i * 13 + 6), math.radians(180 + i * 13 + 10)
        reach = min(1400, 1250 / max(0.2, -math.sin((a0 + a1) / 2)))
        pic.add(polygon([(600, 1250), (600 + reach * math.cos(a0), 1250 + reach * math.sin(a0)),
                         (600 + reach * math.cos(a1), 1250 + reach * math.sin(a1))], fill=WHITE, stroke=None,
                        fill_opacity=0.35))
    pic.add(land(ridge(rng, 1320, 70, peaks=2), pic.c["far"], stroke=INK, sw=5))
    pic.add(cloud_bank(-80, 1270, seed=81))
    pic.add(phoenix(660, 1300, 0.78))
    # the broken rope falls away on either side
    seal_rope(pic, bezier((-20, 1600), (200, 1660), (360, 1580), n=8), 820, seals=False)
    seal_rope(pic, bezier((900, 1580), (1000, 1660), (1145, 1600), n=8), 830, seals=False)
    pic.add(cloud_bank(480, 1720, seed=82))
    ground(pic, 1780, pic.c["near"], 81, amp=14)
    _, held = tengu_at(pic, 230, 1810, 400, "raise", mirror=True)
    pic.fragment(held[0], held[1] - 40, 40)
    pic.add(birds([(880, 500, 1.0), (950, 460, 0.8)]))
    return pic.document()


def chapter09():
    """The frozen land: the white stag with antlers of ice breathes on a shard locked in ice; the
    Tengu walks up through the snow with its staff."""
    pic = Picture(9)
    rng = pic.rng
    pic.sky()
    for layer, (base, fill) in enumerate(((1000, pic.c["far"]), (1260, mix(pic.c["far"], pic.c["near"], 0.5)))):
        pts = [(0, base)]
        x = 0
        while x < W:
            x += rng.uniform(90, 170)
            pts.append((min(x, W), base - rng.uniform(60, 360 - layer * 120)))
        pic.add(land(pts, fill, stroke=INK, sw=5))
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            if y1 < y0:
                pic.add(polygon([(x0, y0), (x1, y1), ((x0 + x1) / 2 + 20, (y0 + y1) / 2 + 90)], fill=WHITE,
                                stroke=None, fill_opacity=0.6))
    pic.mist(1250, 260)
    ground(pic, 1620, "#eef6fa", 91, amp=30)
    pic.add(stag(760, 1460, 0.85))
    ice = [(380, 1700), (360, 1560), (420, 1480), (500, 1500), (540, 1600), (520, 1700)]
    pic.add(shape(ice, "#cfe8f4", 901, sw=5, smooth=False, fill_opacity=0.9))
    pic.fragment(450, 1600, 32)
    pic.add(polygon([(380, 1700), (360, 1560), (420, 1480), (450, 1600)], fill=WHITE, stroke=None, fill_opacity=0.45))
    tengu_at(pic, 170, 1800, 340, "offer", mirror=True)
    for _ in range(14):
        y = rng.uniform(100, 1500)
        pic.add(brush([(rng.uniform(-100, 400), y), (rng.uniform(400, 700), y + 30), (W + 50, y + 10)], 4, fill=WHITE,
                      opacity=0.7))
    pic.add(flakes(rng, 40))
    return pic.document()


def chapter10():
    """Blazing sand: under the red sun the sand serpent rises out of the dunes over the last pool of a
    dried river; the Tengu points at the shard lying in it."""
    pic = Picture(10)
    rng = pic.rng
    pic.sky()
    pic.glow(560, 640, 560, pic.c["light"], 0.8)
    pic.add(circle(560, 640, 170, fill="#c8402e", stroke=None, fill_opacity=0.85))
    pic.add(ink_line([(560 + 172 * math.cos(math.radians(a)), 640 + 172 * math.sin(math.radians(a)))
                      for a in range(-80, 240, 8)], 7, 1001, taper="tail", fill=INK, opacity=0.7))
    for i, (y, fill) in enumerate(((1100, pic.c["far"]), (1300, mix(pic.c["far"], pic.c["near"], 0.5)))):
        x0 = rng.uniform(-200, 0)
        dune = [*bezier((x0, y), (x0 + 300, y - 160), (x0 + 620, y - 20)),
                *bezier((x0 + 620, y - 20), (x0 + 900, y + 60), (x0 + 1400, y - 120))]
        pic.add(land(dune, fill, stroke=INK, sw=5))
        pic.add(brush([(x0 + 260, y - 100), (x0 + 420, y - 110), (x0 + 600, y - 30)], 6, fill=pic.c["light"],
                      opacity=0.7))
    ground(pic, 1560, pic.c["near"], 101, amp=20)
    body = bezier((660, 1360), (640, 1060), (1040, 980), (900, 1600), n=22)
    pic.add(serpent(body, 130, "#a8683a", "#f0d8a0", 1010))
    for k in range(5):  # sand thrown up where it breaks out of the dune
        a = math.radians(200 + k * 35)
        pic.add(brush([(900 + 60 * math.cos(a), 1590), (900 + 130 * math.cos(a), 1540 - 20 * k % 3),
                       (900 + 190 * math.cos(a), 1570)], 10, fill=pic.c["light"], opacity=0.8))
    for cx, cy in ((300, 1800), (820, 1760), (600, 1900)):  # cracks of the dried bed
        pic.add(ink_line([(cx - 120, cy), (cx - 40, cy + 20), (cx + 10, cy - 10), (cx + 90, cy + 16)], 6, cx,
                         taper="both", fill=pic.c["accent"]))
    pic.add(ellipse(620, 1690, 130, 30, fill="#6aa6d6", sw=5))
    pic.fragment(620, 1660, 32)
    tengu_at(pic, 230, 1740, 360, "point", mirror=True)
    for _ in range(10):
        y = rng.uniform(300, 1400)
        pic.add(brush([(-40, y), (560, y - 20), (W + 40, y + 10)], 3, fill=pic.c["light"], opacity=0.6))
    return pic.document()


def chapter11():
    """Ruins of the split earth: on a broken pillar above the crack the mountain goat stands where it
    is steep; the Tengu climbs the fallen stones and reaches for the shard in the crack's glow."""
    pic = Picture(11)
    rng = pic.rng
    pic.sky()
    far = ridge(rng, 1000, 160, peaks=2.3)
    pic.add(land(far, pic.c["far"], stroke=INK, sw=5))
    stone = mix(pic.c["near"], pic.c["far"], 0.5)
    for x, h, broken in ((120, 560, 60), (1010, 480, 70), (420, 300, 50)):
        top = 1400 - h
        pic.add(shape([(x - 50, 1400), (x - 50, top + 20), (x - 15, top), (x + 5, top + broken), (x + 50, top + 10),
                       (x + 50, 1400)], mix(stone, pic.c["far"], 0.4), x, sw=6, smooth=False))
        for y in range(int(top) + 120, 1400, 160):
            pic.add(ink_line([(x - 50, y), (x + 50, y + 3)], 4, x + y, taper="both"))
    # others of the herd, gathered on the far broken tops
    pic.add(ibex(120, 790, 0.22, coat=mix(stone, pic.c["far"], 0.4)))
    pic.add(group(ibex(1010, 872, 0.2, coat=mix(stone, pic.c["far"], 0.4)), transform="translate(2020 0) scale(-1 1)"))
    pic.mist(1200, 240, colour=pic.c["light"], alpha=0.5)
    ground(pic, 1440, pic.c["near"], 111, amp=20)
    crack = [(620, 1430), (580, 1540), (640, 1640), (590, 1760), (650, 1880), (620, 2010)]
    pic.glow(610, 1640, 220, pic.c["accent"], 0.5)
    pic.add(ink_line(crack, 64, 1101, taper="both", fill="#1a1412"))
    pic.add(ink_line(crack, 22, 1102, taper="both", fill=pic.c["accent"], opacity=0.9))
    # the pillar the goat stands on, leaning over the crack
    pic.add(shape([(700, 1560), (690, 1200), (760, 1170), (800, 1210), (870, 1180), (880, 1560)], stone, 1103, sw=7,
                  smooth=False))
    for y in (1280, 1380, 1480):
        pic.add(ink_line([(694, y), (880, y + 4)], 5, 1104 + y, taper="both"))
    pic.add(ibex(790, 1060, 0.72))
    for k, (x, y, w) in enumerate(((190, 1800, 220), (300, 1720, 190), (420, 1650, 160))):
        pic.add(shape([(x - w / 2, y), (x - w / 2 + 10, y - 50), (x + w / 2 - 6, y - 56), (x + w / 2, y)], "#9a928a",
                      1110 + k, sw=5, smooth=False))
    pic.fragment(590, 1590, 34)
    tengu_at(pic, 330, 1672, 330, "reach", mirror=True)
    return pic.document()


def chapter12():
    """The land of a thousand years: every landscape of the journey in bands below, the dragon of the
    nine heavens sweeping over them, and on the summit the Tengu holding up the mended message, the
    twelve shards in a ring of all their colours."""
    pic = Picture(12)
    rng = pic.rng
    pic.sky()
    pic.glow(562, 700, 640, WHITE, 0.85)
    for i, colour in enumerate(("#9cc8e0", "#8fb3a4", "#e6b65e", "#6a4c9c", "#5f8f4e", "#b3342b")):
        pic.add(land(ridge(rng, 900 + i * 120, 110 - i * 8, peaks=2 + i * 0.4), mix(colour, PAPER, 0.35),
                     stroke=INK, sw=5))
    pic.mist(1000, 260, alpha=0.4)
    body = bezier((620, 1160), (900, 900), (1250, 1150), (980, 1380), n=16) + \
        bezier((980, 1380), (760, 1540), (900, 1760), (1180, 1700), n=14)[1:]
    pic.add(dragon(body, 120, 1201))
    summit = [(-20, 1640), (160, 1560), (300, 1520), (440, 1570), (600, 1700), (700, 2020), (-20, 2020)]
    rocks(pic, summit, "#4a5a48", 1211)
    _, held = tengu_at(pic, 300, 1540, 380, "raise", mirror=True)
    cx, cy = held[0], held[1] - 130
    pic.add(circle(cx, cy, 260, fill=pic.gradient("radial", [(0, WHITE, 0.95), (0.5, "#fff2c8", 0.5),
                                                            (1, "#fff2c8", 0)]), stroke=None))
    for k in range(12):
        body_c, facet, _ = FRAGMENT[k]
        a = math.radians(-90 + k * 30)
        pic.add(shard(cx + 116 * math.cos(a), cy + 116 * math.sin(a), 24, body_c, facet, random.Random(k)))
    pic.add(birds([(800, 520, 1.0), (860, 480, 0.8), (760, 470, 0.7)]))
    return pic.document()


PICTURES = [chapter01, chapter02, chapter03, chapter04, chapter05, chapter06, chapter07, chapter08, chapter09,
            chapter10, chapter11, chapter12]


def build():
    return {f"story_cg_{i + 1:02d}": draw() for i, draw in enumerate(PICTURES)}
