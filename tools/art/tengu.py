"""The Tengu: the rolled-up ball (the sprites the ball switches between), the standing figure and the
turning poses between them. Every Tengu faces left; a mirrored one faces right.

Ball pictures are 100 x 100 (1 world unit); figure pictures are 160 x 200 with the feet at the bottom.
"""

import math

from svgkit import (GOLD, INK, ROBE, TENGU_RED, WHITE, brush, circle, document, ellipse, group, path,
                    polygon, rect, shadow)

CROW_BODY = "#3b3744"
CROW_DARK = "#25222b"
CROW_LIGHT = "#6b6678"
BEAK = "#e2a62c"
BEAK_DARK = "#b9801c"
WATER = "#6aa6d6"
WATER_DEEP = "#3f78a8"
WOOD = "#8a5a32"
# The crow's cap and pompoms: a deep madder, so vermilion stays on the plain Tengu's face alone.
CROW_CAP = "#8c3a40"


# --- the ball -----------------------------------------------------------------------------------

def _drips():
    """Water running off a drenched ball: drops hanging from its underside, drops flung off."""
    out = []
    for x, y, s in ((34, 93, 1.0), (55, 97, 1.2), (74, 90, 0.9)):
        out.append(path(f"M{x} {y - 7 * s} C{x + 4.5 * s} {y - 1 * s} {x + 4 * s} {y + 4 * s} {x} {y + 4 * s} "
                        f"C{x - 4 * s} {y + 4 * s} {x - 4.5 * s} {y - 1 * s} {x} {y - 7 * s}Z",
                        fill=WATER, sw=1.5))
    for x, y in ((84, 14), (93, 26), (14, 20)):
        out.append(path(f"M{x} {y - 5} C{x + 3} {y - 1} {x + 3} {y + 3} {x} {y + 3} C{x - 3} {y + 3} "
                        f"{x - 3} {y - 1} {x} {y - 5}Z", fill=WATER, sw=1.2))
    return out


def _soaked_half():
    """The lower half of the ball under a wavy water line, tinted."""
    return path("M9.2 68 Q19 62 29 68 T49 68 T69 68 T90.8 68 A44 44 0 0 1 9.2 68Z", fill=WATER_DEEP,
                stroke=None, fill_opacity=0.33)


def plain_ball(wet):
    b = [circle(50, 52, 44, fill=ROBE, sw=3.5)]
    if wet:
        b.append(_soaked_half())
    b += [
        brush([(44, 70), (40, 82), (33, 91)], 3.2),
        brush([(52, 66), (60, 80), (64, 94)], 3.0),
        brush([(74, 64), (84, 70), (90, 80)], 2.6),
        circle(60, 76, 5, fill=GOLD, sw=2),
        circle(71, 84, 5, fill=GOLD, sw=2),
    ]
    if wet:  # the mane hangs flat and wet
        b.append(path("M48 22 C62 15 80 19 85 32 L87 62 L81 55 L77 66 L72 57 L66 64 L62 56 C58 56 56 55 54 54Z",
                      fill=WHITE, sw=2.5))
        b += [brush([(66, 26), (76, 34), (78, 54)], 2, fill="#9fb3c4"),
              brush([(58, 30), (64, 40), (66, 56)], 2, fill="#9fb3c4")]
    else:  # the mane stands up in tufts
        b.append(path("M48 22 C60 12 78 14 84 28 C94 32 94 44 87 50 C92 58 84 68 73 63 C66 68 57 62 54 54Z",
                      fill=WHITE, sw=2.5))
        b += [brush([(62, 24), (74, 26), (80, 36)], 2, fill="#b9b2a6"),
              brush([(66, 40), (78, 44), (84, 54)], 2, fill="#b9b2a6")]
    b += [
        ellipse(40, 42, 19, 18, fill=TENGU_RED),
        path("M30 37 C20 37 10 41 4 47 C12 50 22 50 30 48Z", fill=TENGU_RED, sw=2.5),
    ]
    if wet:  # brows droop, the eye shuts, a drop runs down the cheek
        b += [path("M28 36 C34 29 44 28 52 31 C46 33 38 35 32 39Z", fill=WHITE, sw=2),
              brush([(33, 41), (37, 44), (42, 41)], 2.2, taper="none"),
              path("M50 44 C52 48 53 50 51 52 C49 53 47 51 48 48Z", fill=WATER, sw=1.2)]
    else:  # bushy brows frown over a sharp eye
        b += [path("M26 33 C32 25 44 24 52 27 C46 30 37 31 30 36Z", fill=WHITE, sw=2),
              ellipse(37, 38, 3.2, 2.4, fill=INK, stroke=None)]
    b += [
        path("M30 54 C34 64 44 68 52 62 C50 58 50 56 52 52 C44 56 36 56 30 54Z", fill=WHITE, sw=2),
        polygon([(35, 25), (39, 15), (48, 13), (54, 19), (50, 25), (42, 27)], fill=INK, sw=2),
    ]
    if wet:
        b += _drips()
    return b


def crow_ball(wet):
    # a pale keyline outside the ink keeps the dark ball visible on night backdrops
    b = [circle(50, 52, 46.5, fill="none", stroke="#a9a3b8", sw=2), circle(50, 52, 44, fill=CROW_BODY, sw=3.5)]
    # rows of feather scallops
    for row, y in enumerate((66, 78, 89)):
        for i in range(5 - row):
            x = 26 + row * 8 + i * 13
            b.append(brush([(x, y), (x + 6, y + 7), (x + 12, y)], 2.4, fill=CROW_LIGHT))
    if wet:
        b.append(_soaked_half())
        b.append(path("M62 36 C78 36 90 48 90 62 L86 70 L84 62 L80 76 L76 66 L72 80 L68 68 C62 58 58 46 62 36Z",
                      fill=CROW_DARK, sw=2.5))
    else:
        b.append(path("M62 34 C80 28 95 42 95 57 L88 56 L91 67 L82 63 L83 75 L74 67 L70 78 "
                      "C62 66 58 50 62 34Z", fill=CROW_DARK, sw=2.5))
    b += [
        ellipse(42, 40, 18, 17, fill=CROW_DARK),
        brush([(30, 30), (42, 24), (55, 29)], 2.4, fill=CROW_LIGHT),
        polygon([(29, 35), (4, 43), (28, 46)], fill=BEAK, sw=2.2),
        polygon([(28, 46), (11, 46.5), (27, 52)], fill=BEAK_DARK, sw=2.2),
    ]
    if wet:
        b += [brush([(35, 39), (39, 42), (44, 39)], 2.2, fill="#f1d46a", taper="none"),
              brush([(32, 33), (42, 34), (50, 38)], 3.6, fill="#b8b2c4"),
              path("M50 44 C52 48 53 50 51 52 C49 53 47 51 48 48Z", fill=WATER, sw=1.2)]
    else:
        b += [circle(40, 37, 4.3, fill="#f1d46a", sw=1.5),
              circle(39, 37, 1.9, fill=INK, stroke=None),
              brush([(32, 31), (42, 28), (51, 31)], 3.6, fill="#b8b2c4")]
    b += [
        circle(63, 79, 5, fill=CROW_CAP, sw=2),
        polygon([(35, 25), (39, 15), (48, 13), (54, 19), (50, 25), (42, 27)], fill=CROW_CAP, sw=2),
    ]
    if wet:
        b += _drips()
    return b


# --- the standing figure ------------------------------------------------------------------------

def _shadow():
    return shadow(82, 193, 42, 4)


def _geta():
    out = []
    for x in (56, 88):
        out += [rect(x, 181, 22, 5, fill=WOOD, sw=2, rx=1.5),
                rect(x + 3, 186, 4, 5, fill=WOOD, sw=1.5),
                rect(x + 15, 186, 4, 5, fill=WOOD, sw=1.5)]
    return out


def _robe(fill, fold, pompom):
    return [
        path("M58 90 C52 110 46 150 42 182 L120 182 C116 150 110 112 104 90 C96 84 66 84 58 90Z", fill=fill),
        path("M100 95 C114 100 121 110 124 122 L112 130 C108 118 104 108 98 102Z", fill=fill, sw=2.5),
        brush([(64, 90), (74, 104), (82, 114)], 3.0, fill=fold),
        brush([(98, 90), (90, 104), (82, 114)], 3.0, fill=fold),
        rect(49, 127, 66, 9, fill="#4a4656", sw=2.5, rx=2),
        brush([(64, 140), (61, 160), (57, 180)], 3.0, fill=fold),
        brush([(82, 140), (82, 160), (82, 180)], 3.0, fill=fold),
        brush([(99, 140), (102, 160), (106, 180)], 3.0, fill=fold),
        circle(72, 101, 5.5, fill=pompom, sw=2),
        circle(75, 116, 5.5, fill=pompom, sw=2),
    ]


def _front_sleeve(fill, hand):
    return [
        path("M62 95 C46 102 37 122 38 146 L60 150 C62 134 65 118 71 104Z", fill=fill, sw=2.8),
        circle(44, 151, 6.5, fill=hand, sw=2.2),
    ]


def plain_figure():
    fan = group([
        path("M0 0 C-16 -8 -22 -30 -14 -48 C-6 -40 -4 -46 0 -54 C4 -46 6 -40 14 -48 C22 -30 16 -8 0 0Z",
             fill="#7a8450", sw=2.5),
        brush([(0, -4), (0, -26), (0, -48)], 2.0),
        brush([(0, -8), (-7, -24), (-11, -38)], 1.6),
        brush([(0, -8), (7, -24), (11, -38)], 1.6),
        rect(-2.5, 0, 5, 16, fill=WOOD, sw=1.8, rx=2),
    ], transform="translate(122 104) rotate(18)")
    return [
        _shadow(), fan, *_geta(), *_robe(ROBE, INK, GOLD),
        circle(120, 124, 6, fill=TENGU_RED, sw=2.2),
        path("M68 36 C88 26 112 36 114 58 C120 66 118 80 108 86 C112 96 98 100 92 92 C86 96 78 92 78 86Z",
             fill=WHITE, sw=2.5),
        ellipse(72, 62, 21, 23, fill=TENGU_RED),
        path("M60 55 C46 55 30 59 17 66 C30 70 46 70 60 68Z", fill=TENGU_RED, sw=2.6),
        path("M55 50 C61 41 76 40 87 45 C79 48 68 50 60 55Z", fill=WHITE, sw=2.2),
        ellipse(65, 56, 3.6, 2.6, fill=INK, stroke=None),
        path("M56 76 C58 92 70 102 84 96 C80 90 82 84 86 80 C76 84 64 82 56 76Z", fill=WHITE, sw=2.2),
        polygon([(61, 42), (65, 31), (76, 29), (83, 36), (78, 43), (68, 45)], fill=INK, sw=2.2),
        *_front_sleeve(ROBE, TENGU_RED),
    ]


def crow_figure():
    back_wing = path("M96 92 C112 70 132 56 150 54 C146 70 150 86 146 100 L138 96 L140 114 L130 108 L130 128 "
                     "L120 118 L116 136 C108 122 100 108 96 92Z", fill=CROW_DARK, sw=2.6)
    side_wing = path("M60 96 C46 84 32 78 18 80 C24 92 22 104 28 116 L34 110 L36 124 L44 116 L48 128 "
                     "C52 118 56 106 60 96Z", fill=CROW_DARK, sw=2.6)
    staff = [
        brush([(34, 60), (34, 120), (34, 186)], 4.5, fill=WOOD, taper="none"),
        circle(34, 52, 9, fill="none", stroke=GOLD, sw=3.2),
        circle(34, 52, 9, fill="none", stroke=INK, sw=1.0),
        circle(25, 58, 3, fill=GOLD, sw=1.2),
        circle(43, 58, 3, fill=GOLD, sw=1.2),
    ]
    feathers = [brush([(x, y), (x + 5, y + 6), (x + 10, y)], 2.2, fill=CROW_LIGHT)
                for x, y in ((60, 150), (74, 152), (88, 152), (102, 150), (66, 164), (80, 166), (94, 164))]
    return [
        _shadow(), back_wing, side_wing, *staff, *_geta(), *_robe(CROW_BODY, CROW_LIGHT, CROW_CAP), *feathers,
        circle(120, 124, 6, fill=CROW_DARK, sw=2.2),
        ellipse(72, 62, 21, 23, fill=CROW_DARK),
        brush([(58, 48), (72, 40), (88, 46)], 3.0, fill=CROW_LIGHT),
        polygon([(58, 54), (20, 64), (57, 69)], fill=BEAK, sw=2.5),
        polygon([(57, 69), (30, 68), (56, 76)], fill=BEAK_DARK, sw=2.5),
        circle(66, 54, 5, fill="#f1d46a", sw=1.6),
        circle(65, 54, 2.2, fill=INK, stroke=None),
        brush([(57, 47), (68, 44), (80, 48)], 4.4, fill="#b8b2c4"),
        brush([(80, 80), (86, 90), (92, 84)], 2.4, fill=CROW_LIGHT),
        polygon([(61, 42), (65, 31), (76, 29), (83, 36), (78, 43), (68, 45)], fill=CROW_CAP, sw=2.2),
        path("M62 95 C46 102 37 122 38 146 L60 150 C62 134 65 118 71 104Z", fill=CROW_BODY, sw=2.8),
        circle(36, 140, 6.5, fill=CROW_DARK, sw=2.2),
    ]


# --- turning: the figure crouches and spins into the ball --------------------------------------

def _spin_marks(cx, cy, r, colour=INK):
    return [
        brush([(cx + r * 0.9, cy - r * 0.6), (cx + r * 1.15, cy + r * 0.1), (cx + r * 0.8, cy + r * 0.8)], 3.4,
              fill=colour, opacity=0.75),
        brush([(cx - r * 0.7, cy - r * 0.95), (cx, cy - r * 1.25), (cx + r * 0.7, cy - r * 1.0)], 3.0,
              fill=colour, opacity=0.6),
        brush([(cx - r * 1.1, cy + r * 0.3), (cx - r * 1.2, cy - r * 0.3), (cx - r * 0.95, cy - r * 0.8)], 2.6,
              fill=colour, opacity=0.45),
    ]


def _dust():
    return [ellipse(x, 188, rx, 4, fill="#d8cdb4", sw=1.5) for x, rx in ((40, 9), (122, 11), (136, 6))]


def turn1(figure):
    return [_shadow(), *_dust(),
            group(figure[1:], transform="translate(96 186) rotate(-24) scale(0.9 0.76) translate(-80 -186)"),
            *_spin_marks(80, 120, 56)]


def turn2(ball):
    return [_shadow(), *_dust(),
            group(ball, transform="translate(28 84) scale(1.04) rotate(-70 50 52)"),
            *_spin_marks(80, 138, 58)]


# --- the ball's status effects, drawn over the ball (140 x 140) --------------------------------

def water_status():
    """A bubble of water around the ball."""
    bubbles = [circle(x, y, r, fill=WATER, sw=1.6, fill_opacity=0.6) for x, y, r in
               ((118, 30, 6), (128, 48, 4), (22, 112, 5), (110, 122, 3.5))]
    return document(140, 140, [
        circle(70, 70, 60, fill=WATER, stroke=None, fill_opacity=0.28),
        circle(70, 70, 60, fill="none", stroke=INK, sw=3.5),
        circle(70, 70, 56, fill="none", stroke=WATER, sw=4),
        brush([(28, 58), (36, 34), (58, 20)], 7, fill=WHITE, opacity=0.85),
        brush([(104, 104), (110, 96), (114, 86)], 4, fill=WHITE, opacity=0.7),
        *bubbles,
    ])


def fire_status():
    """Flames licking up around the ball; the ball burns through a stake."""
    tongues = []
    for i, (a, h) in enumerate(((-150, 30), (-30, 30), (-120, 44), (-60, 44), (-90, 58), (-180, 18), (0, 18))):
        x, y = 70 + 40 * math.cos(math.radians(a)), 78 + 40 * math.sin(math.radians(a))
        fill = "#e0532a" if i % 2 == 0 else "#f29a3a"
        tongues.append(path(f"M-13 0 C-15 {-h * 0.5} -4 {-h * 0.7} 0 {-h} C4 {-h * 0.7} 15 {-h * 0.5} 13 0"
                            f"C8 6 -8 6 -13 0Z", fill=fill, sw=2.4,
                            transform=f"translate({x:.1f} {y:.1f}) rotate({(a + 90) * 0.35:.1f})"))
    return document(140, 140, [
        circle(70, 78, 50, fill="#f29a3a", stroke=None, fill_opacity=0.3),
        *tongues,
        path("M24 92 A48 48 0 0 0 116 92", fill="none", stroke="#f7d25c", sw=5, opacity=0.9),
    ])


def build():
    """name -> SVG text for every Tengu picture."""
    out = {}
    for prefix, ball, figure in (("天狗", plain_ball, plain_figure), ("鴉天狗", crow_ball, crow_figure)):
        out[prefix] = document(100, 100, ball(False), clip_circle=True)
        out["溺水" + prefix] = document(100, 100, ball(True), clip_circle=True)
        out[prefix + "_立"] = document(160, 200, figure())
        out[prefix + "_turn1"] = document(160, 200, turn1(figure()))
        out[prefix + "_turn2"] = document(160, 200, turn2(ball(False)))
    out["狀態_水"] = water_status()
    out["狀態_火"] = fire_status()
    return out
