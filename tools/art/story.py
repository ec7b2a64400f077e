"""The twelve chapter pictures of the story reader, story_cg_01 ... story_cg_12.

Each is a full portrait screen (1125 x 2000, 11.25 x 20 world units), the reward for a chapter's five
fragments: the chapter's landscape in three layers (far ridges washed pale, a middle layer, the near
ground in full ink), the Tengu posed for the scene, the spirit the story meets there and the
fragment of the mountain's message. The reader lays its text over the upper and middle part, so the
figures stand in the lower half and every picture keeps one clear silhouette that still reads on the
small chapter card.

Full-screen pictures cook slowly under filters, so as on the backdrops the roughness lives in the
brush geometry (`ink_line`), the ink wash and the glows are gradients and layered strokes, and the
paper grain is the only filter. Each picture is clipped to the screen (a light sweeping past the edge
is cut there, not left for the cook to draw).
"""

import math
import random

import tengu
from palette import CHAPTERS, FRAGMENT
from scenery import birds, bolt, cloud_bank, flakes, land, pine, ridge, slope_strokes, snow_caps
from svgkit import (GOLD, INK, PAPER, ROBE, TENGU_RED, WHITE, bezier, brush, circle, document, ellipse, group,
                    ink_line, line, linear_gradient, mix, path, polygon, radial_gradient, rect, star_points)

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
    "offer": dict(front=(18, 134), back=None, tilt=6, fan=None, staff=False),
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


def rocks(pic, points, fill, seed):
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


def flame(x, base, h, seed, fill="#e2662a", core="#ffc070"):
    """A three-tongued flame standing on (x, base), `h` tall, its core lighter."""
    def tongues(k):
        return [(x - 0.42 * h * k, base), (x - 0.5 * h * k, base - 0.3 * h * k),
                (x - 0.34 * h * k, base - 0.62 * h * k),
                (x - 0.24 * h * k, base - 0.4 * h * k), (x - 0.08 * h * k, base - 0.72 * h * k),
                (x, base - h * k), (x + 0.1 * h * k, base - 0.7 * h * k), (x + 0.24 * h * k, base - 0.42 * h * k),
                (x + 0.36 * h * k, base - 0.6 * h * k), (x + 0.5 * h * k, base - 0.3 * h * k),
                (x + 0.42 * h * k, base)]
    return shape(tongues(1.0), fill, seed, sw=max(3.0, h * 0.035)) + \
        [path(closed_path(tongues(0.55)), fill=core, stroke=None)]


def closed_path(points):
    return "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in points) + "Z"


# --- the spirits -----------------------------------------------------------------------------------
# The story's spirits, each met in its own chapter: the old crow Tengu (the messenger), the Carrier of
# Time in thunder-light, the fire that destroys all things, the One Who Stills the Heart rising out of
# the foam, the silver spirit of the night bamboo, she who humbles the proud waves, the sealed
# guardian god (chained, then set free), the small one who warms the frozen land with her lamp, the
# sand spirit of cracked earth at his dry well, all of them gathered at the split earth, and the
# mountain's own spirit looking down from the ninth heaven.

SKIN = "#f6efe4"

SPIRIT_POSES = {
    # the viewer's-left hand, the viewer's-right hand (in the 200 x 400 frame, feet at 100, 400)
    "offer": ((22, 196), (150, 240)),
    "raise": ((26, 40), (156, 236)),
    "open": ((6, 176), (194, 176)),
    "rest": ((92, 232), (108, 232)),
    "hold": ((64, 236), (146, 240)),
}


def spirit_figure(robe, trim, hair, pose="offer", eyes="closed", ribbon=None, beard=False, crown=None, skin=SKIN,
                  seed=0):
    """A robed spirit seen from the front in a 200 x 400 frame (feet at 100, 400): long hair, wide
    sleeves, a floating scarf, a calm face; returns the shapes and its two hands."""
    left, right = SPIRIT_POSES[pose]
    out = []
    if ribbon:
        scarf = bezier((left[0], left[1] + 6), (-40, 40), (250, 0), (right[0] + 30, right[1] + 120), n=18)
        out += tube(scarf, 14, ribbon, seed + 1, taper="both", edge=4)
    out += shape([(62, 84), (72, 48), (100, 38), (130, 48), (140, 86), (156, 180), (172, 290), (136, 250),
                  (120, 160), (80, 160), (62, 250), (30, 280), (46, 180)], hair, seed + 2, sw=4)
    robe_pts = [(78, 134), (122, 134), (150, 168), (160, 260), (182, 346), (204, 392), (150, 400), (100, 394),
                (50, 400), (6, 392), (28, 340), (42, 260), (50, 168)]
    out += shape(robe_pts, robe, seed + 3, sw=5)
    out.append(brush([(80, 136), (96, 176), (100, 206)], 7, fill=trim))
    out.append(brush([(120, 136), (104, 176), (100, 206)], 7, fill=trim))
    out += shape([(46, 212), (154, 212), (156, 232), (44, 232)], trim, seed + 4, sw=3.5, smooth=False)
    for x0, x1 in ((70, 50), (100, 100), (130, 152)):
        out.append(brush([(x0, 250), ((x0 + x1) / 2, 320), (x1, 390)], 3.5, fill=INK, opacity=0.45))
    for shoulder, hand in (((58, 166), left), ((142, 166), right)):
        out += _sleeve(shoulder, hand, robe, width=16, hand_fill=skin)
    out.append(ellipse(100, 98, 30, 36, fill=skin, sw=4))
    if crown:
        out.append(polygon([(76, 62), (84, 34), (94, 52), (100, 26), (106, 52), (116, 34), (124, 62)], fill=crown,
                           sw=3))
    out += shape([(70, 92), (72, 64), (100, 54), (128, 64), (130, 92), (116, 76), (100, 70), (84, 76)], hair,
                 seed + 5, sw=3.5)
    if eyes == "closed":
        out += [brush([(80, 102), (88, 107), (96, 102)], 3.2), brush([(104, 102), (112, 107), (120, 102)], 3.2)]
    else:
        out += [ellipse(88, 103, 5, 6.5, fill=INK, stroke=None), ellipse(112, 103, 5, 6.5, fill=INK, stroke=None),
                circle(86.5, 100.5, 1.8, fill=WHITE, stroke=None), circle(110.5, 100.5, 1.8, fill=WHITE, stroke=None)]
    out += [brush([(79, 93), (88, 90), (96, 92)], 2.6, opacity=0.8), brush([(104, 92), (112, 90), (121, 93)], 2.6,
                                                                        opacity=0.8)]
    if beard:
        out += shape([(78, 122), (122, 122), (126, 156), (100, 198), (74, 156)], "#e4dfd6", seed + 6, sw=3.5)
        out.append(brush([(88, 124), (100, 120), (112, 124)], 3, fill="#9a4a36"))
        out += [brush([(78, 92), (88, 88), (97, 92)], 5, fill=WHITE), brush([(103, 92), (112, 88), (122, 92)], 5,
                                                                            fill=WHITE)]
    else:
        out.append(brush([(94, 120), (100, 123), (106, 120)], 2.6, fill="#9a4a36"))
    return out, (left, right)


def spirit_at(pic, x, base, height, glow=None, mirror=False, **kw):
    """A spirit standing with its feet at (x, base), `height` tall, in a halo of `glow`; returns the
    world positions of its two hands."""
    shapes, hands = spirit_figure(**kw)
    s = height / 400
    sx = -s if mirror else s
    if glow:
        pic.glow(x, base - height * 0.55, height * 0.75, glow, 0.6)
    pic.shadow(x, base + 2, height * 0.28, height * 0.03)
    pic.add(group(shapes, transform=f"translate({x:.1f} {base:.1f}) scale({sx:.4f} {s:.4f}) translate(-100 -400)"))
    return [(x + (hx - 100) * sx, base + (hy - 400) * s) for hx, hy in hands]


def flame_spirit(x, base, h, seed):
    """The fire that destroys all things: a great three-tongued flame with a face, calm, half-lidded."""
    out = flame(x, base, h, seed)
    out += [brush([(x - h * 0.16, base - h * 0.32), (x - h * 0.1, base - h * 0.29), (x - h * 0.04, base - h * 0.32)],
                  h * 0.022),
            brush([(x + h * 0.04, base - h * 0.32), (x + h * 0.1, base - h * 0.29), (x + h * 0.16, base - h * 0.32)],
                  h * 0.022),
            brush([(x - h * 0.06, base - h * 0.2), (x, base - h * 0.17), (x + h * 0.06, base - h * 0.2)], h * 0.02)]
    return out


def drop_spirit(x, base, h, seed, body="#cfe9e6", light=WHITE):
    """The One Who Stills the Heart: a spirit clear as a drop of rain, rising out of the foam, hands
    folded, eyes closed."""
    top = (x, base - h)
    pts = bezier(top, (x + h * 0.12, base - h * 0.7), (x + h * 0.42, base - h * 0.42), (x + h * 0.38, base - h * 0.2),
                 n=12) + bezier((x + h * 0.38, base - h * 0.2), (x + h * 0.3, base), (x - h * 0.3, base),
                                (x - h * 0.38, base - h * 0.2), n=12)[1:] + \
        bezier((x - h * 0.38, base - h * 0.2), (x - h * 0.42, base - h * 0.42), (x - h * 0.12, base - h * 0.7), top,
               n=12)[1:-1]
    out = [path(closed_path(pts), fill=body, stroke=None, fill_opacity=0.85),
           ink_line(pts, h * 0.014, seed, taper="none", closed=True, fill=INK, step=10, pressure=0.4)]
    out.append(brush([(x - h * 0.2, base - h * 0.5), (x - h * 0.28, base - h * 0.36), (x - h * 0.22, base - h * 0.22)],
                     h * 0.05, fill=light, opacity=0.9))
    out += [brush([(x - h * 0.13, base - h * 0.4), (x - h * 0.08, base - h * 0.37), (x - h * 0.03, base - h * 0.4)],
                  h * 0.018),
            brush([(x + h * 0.03, base - h * 0.4), (x + h * 0.08, base - h * 0.37), (x + h * 0.13, base - h * 0.4)],
                  h * 0.018),
            brush([(x - h * 0.04, base - h * 0.3), (x, base - h * 0.285), (x + h * 0.04, base - h * 0.3)], h * 0.014)]
    out += [brush([(x - h * 0.3, base - h * 0.2), (x - h * 0.16, base - h * 0.16), (x - h * 0.02, base - h * 0.2)],
                  h * 0.03, fill=INK, opacity=0.6),
            brush([(x + h * 0.3, base - h * 0.2), (x + h * 0.16, base - h * 0.16), (x + h * 0.02, base - h * 0.2)],
                  h * 0.03, fill=INK, opacity=0.6)]
    return out


def sand_spirit(x, base, h, seed):
    """The sand spirit: a crouching figure of cracked earth with bright eyes, weeping by his well."""
    earth, light = "#b9803a", "#e2b46a"
    body = [(x - h * 0.5, base), (x - h * 0.55, base - h * 0.4), (x - h * 0.3, base - h * 0.8), (x, base - h * 0.9),
            (x + h * 0.3, base - h * 0.75), (x + h * 0.5, base - h * 0.35), (x + h * 0.48, base)]
    out = shape(body, earth, seed, sw=6)
    out += shape([(x - h * 0.45, base - h * 0.62), (x - h * 0.5, base - h * 0.9), (x - h * 0.3, base - h * 1.06),
                  (x - h * 0.06, base - h * 1.02), (x + h * 0.02, base - h * 0.8), (x - h * 0.16, base - h * 0.62)],
                 earth, seed + 1, sw=5)  # the head, bowed over the well
    rng = random.Random(seed)
    for _ in range(9):  # the cracks of dried earth
        cx, cy = x + rng.uniform(-0.4, 0.4) * h, base - rng.uniform(0.1, 0.7) * h
        out.append(ink_line([(cx, cy), (cx + rng.uniform(-30, 30), cy + 30), (cx + rng.uniform(-40, 40), cy + 60)],
                            5, seed + 10 + _, taper="both", fill="#6b4428"))
    out.append(brush([(x - h * 0.3, base - h * 0.5), (x - h * 0.1, base - h * 0.7), (x + h * 0.2, base - h * 0.62)],
                     h * 0.06, fill=light, opacity=0.7))
    for ex in (-0.34, -0.18):  # bright eyes under sad brows
        out += [circle(x + h * ex, base - h * 0.88, h * 0.04, fill="#fff6c8", sw=3),
                circle(x + h * ex - 2, base - h * 0.88, h * 0.018, fill=INK, stroke=None),
                brush([(x + h * (ex - 0.05), base - h * 0.92), (x + h * ex, base - h * 0.95),
                       (x + h * (ex + 0.05), base - h * 0.97)], h * 0.018)]
    out.append(brush([(x - h * 0.32, base - h * 0.74), (x - h * 0.26, base - h * 0.76), (x - h * 0.2, base - h * 0.74)],
                     h * 0.016))
    # an arm laid on the rim of the well, its hand open over the water
    out += tube([(x - h * 0.2, base - h * 0.5), (x - h * 0.5, base - h * 0.3), (x - h * 0.72, base - h * 0.26)],
                h * 0.1, earth, seed + 20, taper="tail", edge=5)
    out.append(ellipse(x - h * 0.76, base - h * 0.25, h * 0.06, h * 0.035, fill=earth, sw=3))
    for k, (tx, ty) in enumerate(((-0.3, 1.04), (-0.14, 1.0), (0.1, 0.86), (0.3, 0.72))):  # dry grass on head and back
        bx, by = x + h * tx, base - h * ty
        for j in (-1, 0, 1):
            out.append(brush([(bx, by), (bx + j * 8, by - 22), (bx + j * 18, by - 40)], 5, fill="#8a6a30",
                             taper="tail"))
    out.append(brush([(x - h * 0.3, base - h * 0.7), (x - h * 0.26, base - h * 0.72), (x - h * 0.22, base - h * 0.7)],
                     h * 0.012, fill="#6b4428"))
    for ex, k in ((-0.35, 0), (-0.35, 1), (-0.17, 0), (-0.17, 1), (-0.17, 2)):  # tears running from both eyes
        out.append(path(_drop_d(x + h * ex, base - h * 0.8 + k * h * 0.11, h * 0.028), fill="#6aa6d6", sw=2))
    return out


def _drop_d(x, y, r):
    return (f"M{x:.1f} {y - r * 1.8:.1f} C{x + r * 1.1:.1f} {y - r * 0.4:.1f} {x + r:.1f} {y + r:.1f} {x:.1f} "
            f"{y + r:.1f} C{x - r:.1f} {y + r:.1f} {x - r * 1.1:.1f} {y - r * 0.4:.1f} {x:.1f} {y - r * 1.8:.1f}Z")


def vortex(pic, x, y, rx, colour, light, seed):
    """A thunder hole: rings round a spinning eye, lit from inside."""
    pic.add(ellipse(x, y, rx * 1.3, rx * 0.5, fill=pic.gradient("radial", [(0, light, 0.9), (1, light, 0)]),
                    stroke=None))
    for k, r in enumerate((1.0, 0.74, 0.5)):
        pic.add(ellipse(x, y, rx * r, rx * r * 0.34, fill="none", stroke=colour if k % 2 == 0 else INK,
                        sw=10 - k * 2))
    pts = [(x + rx * 0.5 * (1 - i / 16) * math.cos(i * 0.8), y + rx * 0.17 * (1 - i / 16) * math.sin(i * 0.8))
           for i in range(17)]
    pic.add(ink_line(pts, 6, seed, taper="tail", fill=light))


def stake(x, base, h, seed, burnt=False, fallen=0.0):
    """A wooden stake, pointed, charred at its top when burnt; `fallen` tips it over (degrees)."""
    wood = "#6b4428" if burnt else tengu.WOOD
    pts = [(x - h * 0.09, base), (x - h * 0.09, base - h * 0.82), (x, base - h), (x + h * 0.09, base - h * 0.82),
           (x + h * 0.09, base)]
    shapes = shape(pts, wood, seed, sw=5, smooth=False)
    shapes.append(brush([(x - h * 0.03, base - h * 0.1), (x - h * 0.04, base - h * 0.5),
                         (x - h * 0.02, base - h * 0.8)], 4, fill=INK, opacity=0.5))
    if burnt:
        shapes.append(polygon([(x - h * 0.09, base - h * 0.7), (x, base - h), (x + h * 0.09, base - h * 0.7)],
                              fill="#201d1c", stroke=None))
    if fallen:
        return [group(shapes, transform=f"rotate({fallen:.1f} {x:.1f} {base:.1f})")]
    return shapes


def chain(pts, seed, colour="#5a5652"):
    """Iron links along a line: ovals alternating face-on and edge-on."""
    out = []
    dense = []
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        n = max(1, int(math.hypot(x1 - x0, y1 - y0) / 34))
        dense += [(x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n) for k in range(n)]
    dense.append(pts[-1])
    for i, ((x0, y0), (x1, y1)) in enumerate(zip(dense, dense[1:])):
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        ang = math.degrees(math.atan2(y1 - y0, x1 - x0))
        if i % 2 == 0:
            out.append(ellipse(cx, cy, 24, 12, fill="none", stroke=colour, sw=7, transform=f"rotate({ang:.1f} {cx:.1f} "
                                                                                          f"{cy:.1f})"))
        else:
            out.append(ellipse(cx, cy, 22, 4, fill=colour, sw=3, transform=f"rotate({ang:.1f} {cx:.1f} {cy:.1f})"))
    return out


def hanging_shards(pic, points, length=70):
    """Shards hung on threads from a chain, like wind chimes."""
    for k, (x, y) in enumerate(points):
        pic.add(line(x, y, x, y + length, stroke=INK, sw=1.5))
        pic.fragment(x, y + length + 20, 18, seed=30 + k, glow=k % 2 == 0)


def ball(x, y, d):
    """The Tengu rolled up into its ball, as it goes through the stages."""
    s = d / 100
    return group(tengu.plain_ball(False), transform=f"translate({x - d / 2:.1f} {y - d / 2:.1f}) scale({s:.3f})")


def wind_curl(cx, cy, r, seed, fill=INK, opacity=0.55):
    """Wind: a spiral with streaks trailing off it."""
    pts = [(cx + r * (1 - i / 30 * 0.85) * math.cos(i * 0.42), cy + r * 0.7 * (1 - i / 30 * 0.85) * math.sin(i * 0.42))
           for i in range(31)]
    out = [ink_line(pts, r * 0.12, seed, taper="tail", fill=fill, opacity=opacity)]
    for k in range(3):
        y = cy + r * 0.7 - k * r * 0.35
        out.append(brush([(cx + r * 0.8, y), (cx + r * 1.6, y - 10), (cx + r * (2.4 - k * 0.3), y + 6)], r * 0.06,
                         fill=fill, opacity=opacity))
    return out


# --- the twelve pictures ---------------------------------------------------------------------------

def chapter01():
    """Cold mountain: on the summit the old crow Tengu, frost in his feathers, holds the empty scroll
    and points to the wind curling over the slope; the Tengu, the vermilion cord at its wrist, holds
    the first shard, while the rest of the message flies off like sparks to the far lands."""
    pic = Picture(1)
    rng = pic.rng
    pic.sky()
    pic.glow(700, 520, 420, WHITE, 0.8)
    back = ridge(rng, 760, 240, peaks=1.5)
    pic.add(land(back, "#cfd3d4", stroke=INK, sw=3, stroke_opacity=0.25), snow_caps(back, 280, rng))
    far = ridge(rng, 1020, 200, peaks=2.4)
    pic.add(land(far, pic.c["far"], stroke=INK, sw=5, stroke_opacity=0.55), snow_caps(far, 220, rng))
    pic.add(slope_strokes(far, rng))
    # the sixty sparks of the broken message, streaming off over the peaks
    for k in range(30):
        t = k / 29
        x = 760 - t * 700 + rng.uniform(-60, 60)
        y = 1180 - t * 620 + rng.uniform(-70, 70)
        body, facet, _ = FRAGMENT[k % 12]
        pic.add(circle(x, y, 30 - t * 14, fill=pic.gradient("radial", [(0, "#fff2e8", 0.95), (1, "#fff2e8", 0)]),
                       stroke=None))
        pic.add(shard(x, y, 15 - t * 7, body, facet, random.Random(k)))
    pic.mist(1080, 300)
    for x, h in ((60, 200), (130, 260), (210, 180)):
        pic.add(pine(x, 1400, h, mix(INK, pic.c["far"], 0.4)))
    pic.add(wind_curl(330, 1180, 110, 101))
    ground(pic, 1600, WHITE, 102, amp=26)
    stone = [(640, 1640), (660, 1520), (760, 1470), (900, 1480), (990, 1540), (1010, 1640)]
    pic.add(shape(stone, "#8f9397", 103, sw=7))
    pic.add(brush([(690, 1520), (780, 1490), (900, 1500)], 14, fill=WHITE, opacity=0.9))
    hand, held = tengu_at(pic, 830, 1500, 400, "point", crow=True)
    pic.add(flakes(random.Random(104), 26, size=(2, 5), top=1160, bottom=1480))  # frost on the old feathers
    # the empty scroll in the old crow's other hand, its cord gone
    sx, sy = held
    pic.add(shape([(sx - 16, sy - 70), (sx + 16, sy - 70), (sx + 16, sy + 40), (sx - 16, sy + 40)], WHITE, 105, sw=4,
                  smooth=False))
    pic.add(rect(sx - 22, sy - 80, 44, 12, fill=tengu.WOOD, sw=3, rx=4), rect(sx - 22, sy + 36, 44, 12,
                                                                               fill=tengu.WOOD, sw=3, rx=4))
    front, _ = tengu_at(pic, 320, 1640, 380, "offer", mirror=True)
    # the vermilion cord off the old scroll, knotted round the Tengu's wrist, its ends blowing back
    hx, hy = front
    pic.add(ellipse(hx - 12, hy + 2, 7, 14, fill="none", stroke="#d9472b", sw=5))
    pic.add(ink_line([(hx - 14, hy + 12), (hx - 44, hy + 30), (hx - 80, hy + 22)], 7, 106, taper="tail",
                     fill="#d9472b"))
    pic.add(ink_line([(hx - 14, hy + 14), (hx - 40, hy + 44), (hx - 70, hy + 50)], 6, 107, taper="tail",
                     fill="#d9472b"))
    pic.fragment(hx + 34, hy - 50, 32)
    pic.add(flakes(rng, 36))
    return pic.document()


def chapter02():
    """Thunder over the dark abyss: out of her cave on the far cliff the Carrier of Time, wrapped in
    thunder-light, hands the Tengu the shards she caught; rocks hang in the empty air, and the thunder
    hole that carried it across still spins at its feet."""
    pic = Picture(2)
    rng = pic.rng
    pic.sky()
    pic.add([polygon(star_points(rng.uniform(0, W), rng.uniform(0, 900), 7, 2.5, 4), fill=pic.c["light"], stroke=None)
             for _ in range(26)])
    pic.add(bolt(rng, 300, 120, 620, pic.c["accent"], w=18), bolt(rng, 820, 200, 520, pic.c["accent"], w=14))
    far = ridge(rng, 1060, 160, peaks=2.2)
    pic.add(land(far, pic.c["far"], stroke=INK, sw=5))
    for k, (x, y, r) in enumerate(((180, 960, 70), (560, 880, 50), (930, 1020, 60), (420, 1120, 40))):
        pic.add(shape([(x - r, y), (x - r * 0.6, y - r * 0.5), (x + r * 0.5, y - r * 0.6), (x + r, y),
                       (x + r * 0.2, y + r * 0.9), (x - r * 0.3, y + r * 0.6)], "#5a4488", 210 + k, sw=4))
        pic.add(brush([(x - r * 0.7, y - r * 0.1), (x, y - r * 0.45), (x + r * 0.7, y - r * 0.1)], r * 0.16,
                      fill=pic.c["light"], opacity=0.5))
    mid = ridge(rng, 1300, 60, peaks=3)
    pic.add(land(mid, "#2a1f48", stroke=INK, sw=5))
    chasm = pic.gradient("linear", [(0, "#6a48a8", 0), (0.25, "#6a48a8", 0.9), (0.5, "#2a1a4a"), (1, "#0a0714")])
    pic.add(polygon([(380, 1300), (660, 1300), (700, 2020), (340, 2020)], fill=chasm, stroke=None))
    rocks(pic, [(-20, 1560), (200, 1530), (380, 1560), (430, 1740), (400, 2020), (-20, 2020)], pic.c["near"], 221)
    rocks(pic, [(620, 1640), (680, 1480), (1145, 1440), (1145, 2020), (660, 2020)], pic.c["near"], 222)
    pic.add(path("M800 1520 Q820 1300 940 1290 Q1060 1300 1080 1520Z", fill="#0f0b1c", stroke=None))  # her cave
    pic.add(ink_line(bezier((800, 1520), (820, 1300), (940, 1290), n=10) + bezier((940, 1290), (1060, 1300),
                                                                                  (1080, 1520), n=10)[1:],
                     8, 223, taper="none", fill=INK))
    left, _ = spirit_at(pic, 880, 1560, 520, glow=pic.c["light"], robe="#f3dc8a", trim="#fff0b0", hair="#e0b43a",
                        pose="offer", ribbon="#fff6d0", seed=230)
    pic.fragment(left[0] - 14, left[1] - 30, 30)
    for k, (x, y, a) in enumerate(((760, 1100, -20), (1010, 1150, 25), (1040, 1420, 10), (740, 1380, -15))):
        zig = [(0, 0), (18, 26), (4, 40), (26, 70)]  # thunder-light crackling about her
        pic.add(ink_line([(x + px, y + py) for px, py in zig], 7, 240 + k, taper="tail", fill=pic.c["accent"]))
    vortex(pic, 200, 1556, 120, pic.c["accent"], pic.c["light"], 224)
    hand, _ = tengu_at(pic, 210, 1550, 360, "reach", mirror=True)
    return pic.document(dark=True)


def chapter03():
    """Flame in darkness: in the burnt land the fire spirit stands, its flame split into three tongues;
    the stakes across the path lie burnt through, and the narrow path behind them runs to a shining
    shard. The Tengu, ash on its back, rolls on beside the fire."""
    pic = Picture(3)
    rng = pic.rng
    pic.sky()
    pic.glow(760, 1300, 640, pic.c["accent"], 0.7)
    far = ridge(rng, 1000, 170, peaks=2.0)
    pic.add(land(far, pic.c["far"], stroke=INK, sw=5))
    pic.add(slope_strokes(far, rng, fill=pic.c["accent"], opacity=0.3))
    ground(pic, 1400, mix(pic.c["far"], pic.c["near"], 0.5), 30, amp=16)
    for k, x in enumerate((150, 250, 360, 880, 990, 1090)):  # charred trees of the burnt land
        h = rng.uniform(220, 360)
        pic.add(ink_line([(x, 1420), (x + rng.uniform(-10, 10), 1420 - h)], 16, 300 + k, taper="head", fill=INK))
        pic.add(ink_line([(x, 1420 - h * 0.6), (x + 50, 1420 - h * 0.8)], 8, 310 + k, taper="head", fill=INK))
    ground(pic, 1640, pic.c["near"], 31, amp=20)
    # the narrow path, opened by the fire, running back to the shard
    left_edge = bezier((330, 2020), (520, 1800), (380, 1560), (476, 1400), n=14)
    right_edge = bezier((494, 1400), (430, 1560), (600, 1800), (640, 2020), n=14)
    pic.add(path(closed_path(left_edge + right_edge), fill="#6a5a4e", stroke=None, fill_opacity=0.85))
    pic.add(ink_line(left_edge, 6, 301, taper="head", fill=INK, opacity=0.6),
            ink_line(right_edge, 6, 302, taper="tail", fill=INK, opacity=0.6))
    pic.fragment(485, 1380, 28)
    pic.add(flame_spirit(830, 1720, 600, 320))
    for k, (x, fallen) in enumerate(((470, -70), (560, 64), (1000, 80))):
        pic.add(stake(x, 1760, 220, 330 + k, burnt=True, fallen=fallen))
    tengu_at(pic, 230, 1760, 360, "offer", mirror=True)
    for _ in range(40):
        x, y = rng.uniform(0, W), rng.uniform(300, 1600)
        pic.add(brush([(x, y), (x + rng.uniform(-14, 14), y - 20), (x + rng.uniform(-8, 8), y - 44)], 11,
                      fill=rng.choice([pic.c["accent"], pic.c["light"]]), opacity=0.9))
    for _ in range(30):  # ash settling, warm but never hot
        pic.add(circle(rng.uniform(80, 400), rng.uniform(1300, 1740), rng.uniform(2, 5), fill="#cfc6ba", stroke=None,
                       fill_opacity=0.8))
    return pic.document(dark=True)


def chapter04():
    """Calm sea over the abyss: the One Who Stills the Heart, clear as a raindrop, rises out of the
    foam; the sea has grown flat and holds the sky, a channel of laid stone carries the water quietly,
    and the shard floats beside the Tengu."""
    pic = Picture(4)
    rng = pic.rng
    pic.sky()
    pic.glow(320, 560, 360, WHITE, 0.7)
    sea_y = 1160
    isle = [*bezier((640, sea_y), (760, 1040), (860, 1100), n=8), *bezier((860, 1100), (940, 1050), (1010, sea_y), n=8)]
    pic.add(shape(isle + [(1010, sea_y + 4), (640, sea_y + 4)], pic.c["far"], 401, sw=4, smooth=False))
    pic.add(rect(0, sea_y, W, H - sea_y, fill=pic.gradient("linear", [(0, "#7fb4b2"), (1, "#1f5f66")]), stroke=None))
    pic.add(ink_line([(0, sea_y), (W, sea_y)], 5, 402, taper="none", fill=INK, opacity=0.6))
    pic.glow(320, 1400, 260, WHITE, 0.45)  # the sky held in the still water
    for i in range(9):  # the sea grown flat: long still lines
        y = 1210 + i * 80
        pic.add(brush([(rng.uniform(-40, 200), y), (560, y + 4), (rng.uniform(900, 1160), y)], 5, fill=WHITE,
                      opacity=0.55))
    pic.glow(780, 1420, 380, WHITE, 0.6)
    pic.add(drop_spirit(780, 1560, 560, 410))
    for k in range(6):  # the foam she rose from
        x0 = 520 + k * 90
        pic.add(brush([(x0, 1546), (x0 + 50, 1516), (x0 + 100, 1544)], 18, fill=WHITE, opacity=0.95))
    # the channel of laid stone, its current running quietly towards her
    pic.add(polygon([(-20, 1760), (700, 1640), (720, 1700), (-20, 1880)], fill="#7fa6a4", stroke=None))
    for y0, y1 in ((1740, 1622), (1900, 1720)):
        pic.add(polygon([(-20, y0), (720, y1), (730, y1 + 30), (-20, y0 + 50)], fill="#9a968e", sw=5))
    for k in range(4):
        x = 60 + k * 160
        y = 1810 - k * 30
        pic.add(brush([(x, y), (x + 50, y - 14), (x + 90, y - 12)], 7, fill=WHITE, opacity=0.8))
        pic.add(polygon([(x + 90, y - 24), (x + 118, y - 16), (x + 92, y - 2)], fill=WHITE, stroke=None,
                        fill_opacity=0.8))
    tengu_at(pic, 200, 1735, 320, "offer", mirror=True)
    pic.fragment(400, 1660, 32)
    pic.add(birds([(820, 700, 0.9), (880, 660, 0.7)]))
    return pic.document()


def chapter05():
    """Moon, bamboo, rattan, pillar: under the waning moon the silver spirit of the grove points up to
    the shard caught on the highest bamboo tip; behind them the old pavilion, rattan wound up its
    pillars."""
    pic = Picture(5)
    rng = pic.rng
    pic.sky()
    pic.glow(700, 560, 460, pic.c["light"], 0.5)
    moon = [(700 + 120 * math.cos(math.radians(a)), 560 + 120 * math.sin(math.radians(a))) for a in range(-70, 111, 6)]
    inner = [(740 + 100 * math.cos(math.radians(a)), 540 + 100 * math.sin(math.radians(a)))
             for a in range(110, -71, -6)]
    pic.add(path("M" + " L".join(f"{x:.0f} {y:.0f}" for x, y in moon + inner) + "Z", fill=pic.c["light"],
                 stroke=None))
    pic.add(ink_line(moon, 6, 501, taper="both", fill=INK, opacity=0.7))
    far = ridge(rng, 1200, 140, peaks=2.0)
    pic.add(land(far, pic.c["far"], stroke=INK, sw=5))
    pic.mist(1200, 260, colour=pic.c["light"], alpha=0.35)
    # the pavilion: two pillars wound with rattan under a curved roof
    pillar = mix(tengu.WOOD, pic.c["far"], 0.45)
    for k, x in enumerate((430, 690)):
        pic.add(shape([(x - 30, 1660), (x - 30, 1010), (x + 30, 1010), (x + 30, 1660)], pillar, 540 + k, sw=6,
                      smooth=False))
        vine = [(x + 40 * math.sin(j * 0.5 + k), 1000 + j * 22) for j in range(31)]
        pic.add(ink_line(vine, 11, 542 + k, taper="both", fill=mix(pic.c["near"], INK, 0.2)))
        for j in range(3, 31, 5):
            vx, vy = vine[j]
            side = 1 if math.cos(j * 0.5 + k) > 0 else -1
            pic.add(brush([(vx, vy), (vx + side * 30, vy - 10), (vx + side * 54, vy + 8)], 16, fill=pic.c["accent"]))
    eave = bezier((290, 1000), (420, 990), (500, 880), (560, 860), n=10) + \
        bezier((560, 860), (620, 880), (700, 990), (830, 1000), n=10)[1:]
    under = bezier((800, 1030), (690, 1020), (620, 930), (560, 920), n=10) + \
        bezier((560, 920), (500, 930), (430, 1020), (320, 1030), n=10)[1:]
    pic.add(shape(eave + under, mix(pillar, INK, 0.35), 545, sw=6, smooth=False))
    for k in range(7):  # the tiles' ridges
        x = 380 + k * 60
        y = 1000 - 120 * math.sin(math.pi * (x - 290) / 540) * 0.9
        pic.add(ink_line([(x, y - 10), (x + (x - 560) * 0.1, y + 36)], 4, 546 + k, fill=INK, opacity=0.6))
    for i, (x, w) in enumerate(((60, 46), (180, 36), (940, 42), (1060, 50))):
        pic.add(rect(x - w / 2, 0, w, H, fill=pic.c["accent"], stroke=None))
        pic.add(ink_line([(x - w / 2, -10), (x - w / 2, H + 10)], 5, 510 + i, taper="none", step=20))
        pic.add(ink_line([(x + w / 2, -10), (x + w / 2, H + 10)], 4, 520 + i, taper="none", step=20))
        for y in range(100 + i * 53, H, 280):
            pic.add(ink_line([(x - w / 2 - 6, y + 6), (x, y + 2), (x + w / 2 + 6, y + 6)], 9, y + i, taper="both"))
        for y in range(260 + i * 70, 1500, 460):
            side = -1 if i % 2 else 1
            pic.add(brush([(x, y), (x + side * 90, y + 24), (x + side * 180, y + 80)], 30, fill=pic.c["near"]))
    # the tallest stem, bending over with the shard caught at its tip
    stem = bezier((1000, 1700), (1010, 1200), (960, 900), (830, 760), n=16)
    pic.add(ink_line(stem, 30, 530, taper="head", fill=INK), ink_line(stem, 20, 530, taper="head",
                                                                      fill=pic.c["accent"]))
    pic.add(brush([stem[-1], (800, 740), (760, 760)], 22, fill=pic.c["near"]))
    pic.fragment(830, 750, 30)
    ground(pic, 1640, pic.c["near"], 51, amp=16)
    left, _ = spirit_at(pic, 800, 1700, 480, glow=pic.c["light"], mirror=True, robe="#dfe2ea", trim="#f6f7fa",
                        hair="#a9b4c8", pose="raise", ribbon="#c8d8ff", seed=550)
    tengu_at(pic, 300, 1730, 360, "staff", mirror=True)
    pic.add(flakes(rng, 18, colour=pic.c["light"], size=(2, 5), top=200, bottom=1500))
    return pic.document(dark=True)


def chapter06():
    """The selfless illusion: on a little island in the mirror lake she who humbles the proud waves
    raises her hand and the waves bow flat, the shard in her other palm; stone pillars turn in the pink
    mist, and the Tengu, looking into the water, sees a crow where it should see itself."""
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
    pic.add(ink_line([(0, shore), (W, shore)], 4, 620, taper="none", fill=INK, opacity=0.5))
    for k, (x, y, ang) in enumerate(((520, 1240, 20), (980, 1180, -30))):  # stone pillars turning in the mist
        pic.add(group(shape([(x - 26, y - 160), (x + 26, y - 160), (x + 26, y + 160), (x - 26, y + 160)], "#b9a7b4",
                            640 + k, sw=5, smooth=False) +
                      [brush([(x - 10, y - 120), (x + 6, y), (x - 8, y + 120)], 6, opacity=0.5)],
                      transform=f"rotate({ang} {x} {y})"))
        pic.add(ink_line([(x - 60, y + 20), (x, y - 40), (x + 60, y + 20)], 5, 650 + k, taper="tail", fill=INK,
                         opacity=0.4))
    # her island, the waves about it high and proud further off, bowed flat near her
    for k, (x0, s, d) in enumerate(((520, 1.2, 1), (610, 0.7, 1), (1000, 0.7, -1), (1090, 1.2, -1))):
        # the proud waves, high further off, bowing low as they come near her
        hook = bezier((x0 - d * 90 * s, 1700), (x0 - d * 70 * s, 1560 - 60 * s), (x0 + d * 60 * s, 1540 - 70 * s),
                      (x0 + d * 50 * s, 1620 - 30 * s), n=16)
        pic.add(tube(hook, 34 * s, mix(pic.c["near"], WHITE, 0.35), 655 + k, taper="tail", edge=4))
        pic.add(ink_line(hook[4:], 8 * s, 660 + k, taper="tail", fill=WHITE))
        for j in range(3):
            fx, fy = hook[-1 - j * 2]
            pic.add(circle(fx + d * 10, fy + 14, 5 * s, fill=WHITE, stroke=None))
    for k in range(4):
        pic.add(brush([(600, 1620 + k * 24), (820, 1616 + k * 24), (1040, 1620 + k * 24)], 4, fill=WHITE,
                      opacity=0.7))
    pic.add(shape([(640, 1640), (700, 1580), (860, 1570), (960, 1640)], "#8f7f8a", 660, sw=6))
    _, right = spirit_at(pic, 800, 1600, 420, glow=WHITE, mirror=True, robe="#8fb3d4", trim=WHITE, hair="#5f6f9c",
                         pose="raise", ribbon="#f4dfe2", seed=670)
    pic.fragment(right[0], right[1] - 22, 22)
    for i in range(8):
        y = shore + 60 + i * 70
        pic.add(brush([(60 + i * 30, y), (460, y + 8), (620 - i * 30, y)], 5, fill=WHITE, opacity=0.6))
    # the Tengu on the shore, and in the water not itself but a crow
    tengu_at(pic, 260, shore - 6, 360, "bow", mirror=True)
    shapes, _, _ = tengu_figure("bow", crow=True)
    s = 360 / 200
    pic.add(group(shapes, transform=f"translate(260 {shore + 6}) scale({-s:.4f} {-s:.4f}) translate(-82 -191)",
                  opacity=0.4))
    return pic.document()


def chapter07():
    """The gods sealed: in the red temple hall the guardian god, eyes shut, is chained to the pillar
    he asked to be bound to; gold seals tremble on the doors, the shards hang from his chains like wind
    chimes, and the Tengu keeps its distance."""
    pic = Picture(7)
    pic.sky(top="#e9c9a8", bottom="#b86a4a")
    red, gold = "#b3342b", pic.c["accent"]
    for k, x in enumerate((110, 1015)):  # the hall's outer pillars and the sealed doors between
        pic.add(shape([(x - 45, 300), (x + 45, 300), (x + 45, 1700), (x - 45, 1700)], red, 700 + k, sw=7,
                      smooth=False))
    pic.add(shape([(155, 420), (970, 420), (970, 1560), (155, 1560)], "#7a2a22", 703, sw=6, smooth=False))
    for k in range(4):
        x = 170 + k * 200
        pic.add(rect(x, 440, 190, 1100, fill="#8e3328", sw=4))
    rng = random.Random(77)
    for k in range(18):  # the seals on the doors
        x, y = 200 + (k % 6) * 130 + rng.uniform(-20, 20), 520 + (k // 6) * 200 + rng.uniform(-30, 30)
        pic.add(shape([(x - 24, y), (x + 24, y), (x + 22, y + 120), (x - 22, y + 120)], gold, 710 + k, sw=3.5,
                      smooth=False, transform=f"rotate({rng.uniform(-6, 6):.1f} {x:.0f} {y:.0f})"))
        pic.add(brush([(x - 6, y + 24), (x + 6, y + 60), (x - 4, y + 100)], 5))
    beam = [*bezier((20, 330), (562, 250), (1105, 330)), (1080, 410), *bezier((1080, 410), (562, 340), (45, 410))]
    pic.add(shape(beam, pic.c["near"], 704, sw=7, smooth=False))
    pic.add(rect(0, 1560, W, 460, fill=pic.gradient("linear", [(0, "#5e2a22"), (1, "#2e1410")]), stroke=None))
    pic.add(ink_line([(0, 1560), (W, 1560)], 6, 705, taper="none", fill=INK))
    pic.add(shape([(520, 1000), (600, 1000), (600, 1660), (520, 1660)], red, 706, sw=7, smooth=False))
    pic.glow(560, 1350, 340, "#fff2c8", 0.5)
    spirit_at(pic, 560, 1700, 600, robe="#efe3c4", trim=gold, hair="#3b3744", pose="rest", beard=True, crown=gold,
              seed=720)
    for k, (y0, y1) in enumerate(((1370, 1420), (1500, 1470), (1600, 1630))):
        pic.add(chain([(300, y0), (560, (y0 + y1) / 2 + 30), (820, y1)], 730 + k))
    hanging_shards(pic, [(340, 1384), (440, 1408), (680, 1440), (780, 1424), (400, 1516)], length=50)
    tengu_at(pic, 160, 1820, 300, "bow", mirror=True)
    return pic.document()


def chapter08():
    """The seal undone: at dawn the seals drift up as gold ash, the chains lie broken, and the god
    stands free, new leaves on his crown like an old tree in spring; the Tengu stands before him, the
    old enemies at the door laugh, and a shard lies under the broken chains."""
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
    for k, x in enumerate((90, 1035)):  # the temple's pillars, open to the dawn
        pic.add(shape([(x - 40, 200), (x + 40, 200), (x + 40, 1760), (x - 40, 1760)], "#b3342b", 800 + k, sw=7,
                      smooth=False))
    for k in range(40):  # seals turned to gold ash, drifting up
        x, y = rng.uniform(160, 960), rng.uniform(500, 1500)
        pic.add(polygon([(x, y), (x + 14, y - 6), (x + 20, y + 10), (x + 6, y + 16)], fill=rng.choice(
            [GOLD, "#f0c878", "#fff2c8"]), stroke=None, fill_opacity=0.9,
            transform=f"rotate({rng.uniform(0, 90):.0f} {x:.0f} {y:.0f})"))
    ground(pic, 1720, pic.c["near"], 81, amp=10)
    spirit_at(pic, 600, 1760, 640, glow=WHITE, robe="#fffbef", trim=GOLD, hair="#3b3744", pose="open", beard=True,
              crown=GOLD, ribbon="#f0c878", eyes="open", seed=820)
    for side in (-1, 1):  # new leaves on twigs from his crown, like an old tree in spring
        twig = [(600 + side * 30, 1190), (600 + side * 70, 1150), (600 + side * 110, 1140)]
        pic.add(ink_line(twig, 6, 821 + side, taper="tail", fill=tengu.WOOD))
        for k, (lx, ly) in enumerate(twig[1:] + [(600 + side * 50, 1170)]):
            pic.add(brush([(lx, ly), (lx + side * 14, ly - 16), (lx + side * 30, ly - 14)], 12,
                          fill="#7fb35e" if k % 2 else "#5f8f4e"))
    pic.add(chain([(200, 1790), (330, 1760), (430, 1800)], 830), chain([(760, 1800), (880, 1770), (980, 1800)], 831))
    pic.fragment(330, 1800, 30)
    for k, (x, h, colour) in enumerate(((60, 260, "#8a7d77"), (1070, 280, "#6a4c9c"))):  # old enemies, laughing
        shapes, _ = spirit_figure(robe=mix(colour, PAPER, 0.3), trim="#f0e0d0", hair=mix(INK, PAPER, 0.3), pose="rest",
                                  seed=840 + k)
        s = h / 400
        pic.add(group(shapes, transform=f"translate({x} 1760) scale({s:.3f}) translate(-100 -400)"))
    tengu_at(pic, 430, 1860, 300, "reach", mirror=True)
    return pic.document()


def chapter09():
    """The frozen land: in the middle of the ice the small spirit holds out her lamp and the Tengu
    presses close to her; the wick flares, the river under the ice begins to run, and a shard floats
    up out of the melt."""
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
    ground(pic, 1500, "#eef6fa", 91, amp=20)
    # the river, stopped halfway and beginning to run again
    river = bezier((1145, 1520), (800, 1580), (700, 1700), (300, 2020), n=16)
    pic.add(ink_line(river, 170, 901, taper="head", fill="#cfe8f4"))
    pic.add(ink_line(river[8:], 90, 902, taper="head", fill="#6fb6e0"))
    for k in range(5):
        x, y = river[8 + k]
        pic.add(brush([(x - 30, y), (x, y - 8), (x + 30, y)], 6, fill=WHITE, opacity=0.9))
    for k in range(7):  # plates of ice breaking up along the running water
        x, y = river[3 + k * 2]
        for side in (-1, 1):
            px, py = x + side * (110 - k * 6), y + side * 10
            pic.add(polygon([(px - 40, py - 10), (px + 30, py - 18), (px + 44, py + 8), (px - 30, py + 16)],
                            fill="#e6f4fa", sw=3))
    pic.glow(600, 1560, 320, "#ffd88a", 0.85)
    _, lamp = spirit_at(pic, 620, 1730, 270, robe="#f4fafd", trim="#a9d2e6", hair="#5f9cc0", pose="offer", eyes="open",
                        mirror=True, seed=910)
    pic.add(ink_line([(lamp[0], lamp[1]), (lamp[0], lamp[1] + 30)], 3, 911, fill=INK))
    pic.add(shape([(lamp[0] - 20, lamp[1] + 30), (lamp[0] + 20, lamp[1] + 30), (lamp[0] + 16, lamp[1] + 70),
                   (lamp[0] - 16, lamp[1] + 70)], "#ffd88a", 912, sw=3, smooth=False))
    pic.add(flame(lamp[0], lamp[1] + 62, 44, 913, fill="#f29a3a", core="#fff0b0"))
    tengu_at(pic, 420, 1740, 400, "offer", mirror=True)
    fx, fy = river[6]
    pic.fragment(fx, fy - 70, 30)
    for _ in range(14):
        y = rng.uniform(100, 1400)
        pic.add(brush([(rng.uniform(-100, 400), y), (rng.uniform(400, 700), y + 30), (W + 50, y + 10)], 4, fill=WHITE,
                      opacity=0.7))
    pic.add(flakes(rng, 40))
    return pic.document()


def chapter10():
    """Blazing sand: under the red sun the sand spirit of cracked earth crouches weeping by his dry
    well; the Tengu pours its last drop in, a green shoot comes up where the tears fall, and the shard
    lies half buried in the sand."""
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
    for _ in range(10):
        y = rng.uniform(300, 1400)
        pic.add(brush([(-40, y), (560, y - 20), (W + 40, y + 10)], 3, fill=pic.c["light"], opacity=0.6))
    ground(pic, 1560, pic.c["near"], 101, amp=20)
    for cx, cy in ((200, 1880), (820, 1840), (560, 1960)):  # cracks of the dried lake bed
        pic.add(ink_line([(cx - 120, cy), (cx - 40, cy + 20), (cx + 10, cy - 10), (cx + 90, cy + 16)], 6, cx,
                         taper="both", fill=pic.c["accent"]))
    # the well: a ring of stones round a dark mouth
    pic.add(shape([(420, 1700), (420, 1600), (700, 1600), (700, 1700)], "#a39c90", 1002, sw=6, smooth=False))
    pic.add(ellipse(560, 1600, 140, 34, fill="#2b2622", sw=6))
    pic.add(ellipse(560, 1606, 100, 18, fill=pic.gradient("radial", [(0, "#6aa6d6", 0.8), (1, "#6aa6d6", 0)]),
                    stroke=None))
    for k in range(6):
        x = 430 + k * 50
        pic.add(ink_line([(x, 1640), (x + 40, 1642)], 4, 1003 + k, fill=INK, opacity=0.6))
    pic.add(sand_spirit(850, 1700, 380, 1010))
    pic.add(brush([(700, 1710), (706, 1670), (696, 1640)], 6, fill="#5f8f4e"), brush([(704, 1668), (730, 1650),
                                                                                     (744, 1656)], 10,
                                                                                    fill="#8fbf5e"))
    front, _ = tengu_at(pic, 300, 1720, 340, "offer", mirror=True)
    pic.add(path(_drop_d(front[0] + 20, front[1] - 20, 10), fill="#6aa6d6", sw=2.5))
    pic.add(path("M440 1720 Q470 1690 520 1712 L500 1730Z", fill="#d9a55a", stroke=None))
    pic.fragment(470, 1736, 30)
    pic.add(path("M420 1750 Q470 1730 540 1752 L540 1780 L420 1780Z", fill=pic.c["near"], stroke=None))
    return pic.document()


def chapter11():
    """Ruins of the split earth: the spirits of the journey have gathered on both lips of the steepest
    crack, the Carrier of Time, the fire, the One Who Stills the Heart, the grove spirit and the god set
    free, and the Tengu rolls across between its friends; the last shard of the crack is pulled up in
    its glow."""
    pic = Picture(11)
    rng = pic.rng
    pic.sky()
    far = ridge(rng, 1000, 160, peaks=2.3)
    pic.add(land(far, pic.c["far"], stroke=INK, sw=5))
    stone = mix(pic.c["near"], pic.c["far"], 0.5)
    for x, h, broken in ((120, 560, 60), (1010, 480, 70), (420, 300, 50)):
        top = 1300 - h
        pic.add(shape([(x - 50, 1300), (x - 50, top + 20), (x - 15, top), (x + 5, top + broken), (x + 50, top + 10),
                       (x + 50, 1300)], mix(stone, pic.c["far"], 0.4), x, sw=6, smooth=False))
        for y in range(int(top) + 120, 1300, 160):
            pic.add(ink_line([(x - 50, y), (x + 50, y + 3)], 4, x + y, taper="both"))
    pic.mist(1160, 240, colour=pic.c["light"], alpha=0.5)
    # the two lips of the crack and the dark between them, lit from its depth
    pic.add(rect(0, 1380, W, 640, fill="#1a1412", stroke=None))
    pic.glow(560, 1900, 300, pic.c["accent"], 0.7)
    rocks(pic, [(-20, 1440), (160, 1410), (330, 1430), (420, 1500), (470, 1700), (440, 2020), (-20, 2020)],
          pic.c["near"], 1101)
    rocks(pic, [(660, 2020), (640, 1700), (700, 1480), (860, 1420), (1145, 1440), (1145, 2020)], pic.c["near"], 1102)
    # on the left lip the Carrier of Time and the fire; on the right the drop, the grove spirit, the god
    spirit_at(pic, 120, 1440, 300, glow="#fff0b0", robe="#f3dc8a", trim="#fff0b0", hair="#e0b43a", pose="open",
              mirror=True, seed=1110)
    pic.add(flame_spirit(300, 1460, 240, 1111))
    pic.add(drop_spirit(760, 1490, 220, 1112))
    spirit_at(pic, 900, 1440, 290, robe="#dfe2ea", trim="#f6f7fa", hair="#a9b4c8", pose="offer", seed=1113)
    spirit_at(pic, 1050, 1450, 380, robe="#fffbef", trim=GOLD, hair="#3b3744", pose="open", beard=True,
              crown=GOLD, eyes="open", seed=1114)
    pic.add(ink_line(bezier((330, 1400), (460, 1180), (620, 1180), (720, 1380), n=16), 6, 1115, taper="both",
                     fill=WHITE, opacity=0.7))
    pic.add(ball(540, 1230, 110))
    pic.add(ink_line([(520, 1560), (560, 1660), (540, 1760), (580, 1900)], 22, 1116, taper="both",
                     fill=pic.c["accent"], opacity=0.9))
    pic.fragment(555, 1640, 32)
    return pic.document()


def chapter12():
    """The land of a thousand years: every colour of the journey in the land below, the mountain's own
    spirit looking down out of the ninth heaven, and on the summit the Tengu holding up the mended
    message, the shards in a ring of all their colours."""
    pic = Picture(12)
    rng = pic.rng
    pic.sky()
    pic.glow(562, 760, 640, WHITE, 0.85)
    # the mountain's spirit: a vast calm face in the clouds, brows and beard of cloud
    face = pic.gradient("radial", [(0, "#fffbef", 0.9), (0.7, "#fff2c8", 0.6), (1, "#fff2c8", 0)])
    pic.add(ellipse(620, 720, 300, 340, fill=face, stroke=None))
    for side in (-1, 1):
        pic.add(ink_line([(620 + side * 40, 660), (620 + side * 110, 640), (620 + side * 180, 670)], 14, 1200 + side,
                         taper="both", fill=INK, opacity=0.55))
        pic.add(ink_line([(620 + side * 60, 700), (620 + side * 110, 716), (620 + side * 160, 700)], 9, 1210 + side,
                         taper="both", fill=INK, opacity=0.6))
        pic.add(ink_line(bezier((620 + side * 30, 620), (620 + side * 150, 560), (620 + side * 260, 600), n=10), 26,
                         1220 + side, taper="tail", fill=WHITE, opacity=0.9))
    pic.add(ink_line([(620, 720), (610, 790), (630, 800)], 7, 1230, fill=INK, opacity=0.4))
    pic.add(ink_line([(580, 850), (620, 862), (660, 850)], 8, 1231, fill=INK, opacity=0.5))
    for k in range(3):  # mist drifting under the chin
        y = 890 + k * 40
        pic.add(brush([(380 + k * 30, y), (620, y - 16), (880 - k * 30, y)], 30 - k * 6, fill=WHITE, opacity=0.85))
    for side in (-1, 1):  # cloud curls about the face
        for k in range(3):
            cx, cy = 620 + side * (300 + k * 40), 600 + k * 150
            pic.add(wind_curl(cx, cy, 50 - k * 8, 1250 + k + side * 10, fill=WHITE, opacity=0.9))
    for i, colour in enumerate(("#9cc8e0", "#8fb3a4", "#e6b65e", "#6a4c9c", "#5f8f4e", "#b3342b")):
        pic.add(land(ridge(rng, 1000 + i * 110, 100 - i * 8, peaks=2 + i * 0.4), mix(colour, PAPER, 0.35),
                     stroke=INK, sw=5))
    summit = [(-20, 1700), (160, 1620), (300, 1590), (440, 1630), (600, 1760), (700, 2020), (-20, 2020)]
    rocks(pic, summit, "#4a5a48", 1211)
    _, held = tengu_at(pic, 300, 1610, 380, "raise", mirror=True)
    cx, cy = held[0], held[1] - 130
    pic.add(circle(cx, cy, 260, fill=pic.gradient("radial", [(0, WHITE, 0.95), (0.5, "#fff2c8", 0.5),
                                                            (1, "#fff2c8", 0)]), stroke=None))
    for k in range(12):
        body_c, facet, _ = FRAGMENT[k]
        a = math.radians(-90 + k * 30)
        pic.add(shard(cx + 116 * math.cos(a), cy + 116 * math.sin(a), 24, body_c, facet, random.Random(k)))
    pic.add(birds([(860, 1180, 1.0), (920, 1140, 0.8), (820, 1130, 0.7)]))
    return pic.document()


PICTURES = [chapter01, chapter02, chapter03, chapter04, chapter05, chapter06, chapter07, chapter08, chapter09,
            chapter10, chapter11, chapter12]


def build():
    return {f"story_cg_{i + 1:02d}": draw() for i, draw in enumerate(PICTURES)}
