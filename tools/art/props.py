"""The props. Each kind is told apart by its outline first and its colour second; a prop that acts
along a direction (wind, water channel, thunder-out hole) points up in its picture, the direction it
pushes the ball in when the prop is not turned.

The props that the player moves (wind, fire, water) are drawn on a 180 x 180 grid and written 600 x 600
(6.0 local units): their object is shown at scale 0.3, so they appear 1.8 world units across and fill
the radius-3 circle they are touched by. The rest are sized in their builders.
"""

import math

from svgkit import (INK, WHITE, brush, circle, document, ellipse, group, linear_gradient, path, polygon,
                    polyline, radial_gradient, rect, ring_points, shadow, smooth_closed)

WIND = "#5fa596"
WIND_LIGHT = "#c3e3d8"
WIND_DARK = "#3f8676"
FIRE = "#e8652c"  # orange of flame, kept apart from the vermilion of the fragment
FIRE_MID = "#f29a3a"
FIRE_CORE = "#f7d25c"
WATER = "#5b9fd6"
WATER_LIGHT = "#cfe6f5"
WATER_DEEP = "#2f6b9a"
THUNDER = "#6a4c9c"
THUNDER_DARK = "#2e2147"
GOLD = "#e0b43a"
WOOD = "#a06a3c"
WOOD_DARK = "#6b4428"
IRON = "#70757b"
STONE = "#8c8a86"


# The moved props: picture units per unit of the drawn grid, and the object scale they are shown at.
MOVED_SIZE = 600
MOVED_DRAW_SCALE = 0.3
_GRID = 180


def _moved_prop(body, defs=()):
    """A moved prop's file: the 180-grid drawing scaled up to 600, its ink edge scaled with it so the
    lines look the same once the object is shown at 0.3."""
    k = MOVED_SIZE / _GRID
    return document(MOVED_SIZE, MOVED_SIZE, [group(body, transform=f"scale({k:.4f})")], defs=defs,
                    ink_scale=k)


def wind():
    """A spiral fan of three curled blades; the streaks and the arrowhead above show the way it blows."""
    blade = "M0 0 Q-20 -24 0 -44 A44 44 0 0 1 43.3 -7.6 Q16 -12 0 0Z"
    blades = [path(blade, fill=WIND if i % 2 == 0 else WIND_LIGHT, sw=3,
                   transform=f"translate(90 112) rotate({i * 120})") for i in range(3)]
    return _moved_prop([
        circle(90, 112, 52, fill=WHITE, sw=3.5),
        *blades,
        circle(90, 112, 7, fill=INK, stroke=None),
        brush([(52, 74), (44, 50), (54, 26)], 9, taper="tail", fill=WIND_DARK),
        brush([(90, 56), (85, 38), (90, 24)], 10, taper="tail", fill=WIND_DARK),
        brush([(128, 74), (136, 50), (126, 26)], 9, taper="tail", fill=WIND_DARK),
        polygon([(90, 3), (110, 24), (90, 16), (70, 24)], fill=INK, sw=2),
    ])


def fire():
    outer = ("M90 170 C52 170 34 144 38 116 C41 96 52 86 50 66 C62 74 66 86 66 96 C68 74 78 48 90 12 "
             "C100 44 116 66 112 94 C118 86 124 76 124 62 C140 82 146 104 142 124 C138 152 118 170 90 170Z")
    mid = ("M90 160 C66 160 54 144 58 126 C60 114 66 108 68 98 C74 106 76 114 76 122 C80 104 84 84 90 60 "
           "C98 86 106 102 104 122 C110 116 114 108 116 100 C124 116 126 128 122 140 C116 154 104 160 90 160Z")
    core = "M90 156 C76 156 70 146 72 136 C74 126 82 118 90 102 C98 118 106 126 108 136 C110 146 104 156 90 156Z"
    return _moved_prop([
        shadow(90, 170, 48, 5),
        path(outer, fill=FIRE, sw=3.5),
        path(mid, fill=FIRE_MID, stroke=None),
        path(core, fill=FIRE_CORE, stroke=INK, sw=2),
        brush([(62, 130), (58, 112), (66, 98)], 3, fill=INK, opacity=0.45),
    ])


def water():
    drop = "M90 12 C104 40 134 68 134 98 C134 124 114 140 90 140 C66 140 46 124 46 98 C46 68 76 40 90 12Z"
    return _moved_prop([
        ellipse(90, 152, 76, 17, fill="none", stroke=WATER, sw=4),
        ellipse(90, 152, 52, 10, fill="none", stroke=WATER_DEEP, sw=3),
        path(drop, fill="url(#drop)", sw=3.5),
        brush([(66, 100), (64, 84), (74, 66)], 6, fill=WHITE, opacity=0.85),
        circle(72, 112, 4, fill=WHITE, stroke=None, fill_opacity=0.85),
    ], defs=[linear_gradient("drop", [(0, WATER_LIGHT), (0.55, WATER), (1, WATER_DEEP)])])


def water_channel():
    """A trough between two walls, open at both ends; the current marks point the way it pushes."""
    walls = []
    for x in (0, 136):
        walls.append(rect(x, 0, 24, 300, fill=STONE, sw=3))
        for y in range(0, 300, 50):
            walls.append(path(f"M{x} {y + 50} L{x + 24} {y + 50}", fill="none", sw=2))
        walls.append(rect(x + 4, 4, 5, 292, fill="#b3b0aa", stroke=None))
    marks = []
    for y in (70, 150, 230):
        marks.append(polyline([(56, y + 22), (80, y), (104, y + 22)], stroke=WHITE, sw=8))
        marks.append(polyline([(56, y + 22), (80, y), (104, y + 22)], stroke=INK, sw=2.5))
    waves = [brush([(38 + i * 30, 40), (46 + i * 30, 120), (38 + i * 30, 280)], 3, fill=WHITE, opacity=0.5)
             for i in range(3)]
    return document(160, 300, [
        rect(24, 0, 112, 300, fill="url(#flow)", stroke=None),
        *waves, *marks, *walls,
    ], defs=[linear_gradient("flow", [(0, "#4d8fb8"), (0.5, "#7db8d8"), (1, "#4d8fb8")], x2="100%", y2="0%")])


def _spiral(cx, cy, r0, r1, turns, phase, n=28):
    out = []
    for i in range(n + 1):
        t = i / n
        a = phase + t * turns * 2 * math.pi
        r = r0 + (r1 - r0) * t
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def thunder_in():
    """A ringed vortex: the spiral arms wind inwards to a dark eye."""
    arms = [brush(_spiral(90, 90, 66, 8, 0.8, math.radians(a)), 10, taper="tail", fill=GOLD) for a in (0, 120, 240)]
    return document(180, 180, [
        circle(90, 90, 84, fill=THUNDER, sw=3.5),
        circle(90, 90, 72, fill="url(#vortex)", stroke=GOLD, sw=4),
        *arms,
        circle(90, 90, 12, fill=INK, stroke=GOLD, sw=2.5),
        circle(90, 90, 84, fill="none", stroke=INK, sw=3.5),
    ], defs=[radial_gradient("vortex", [(0, THUNDER_DARK), (0.7, THUNDER), (1, "#8a6cc0")])])


def thunder_out():
    """A ringed burst: zigzag bolts radiate from a bright heart; the long one at the top is the way out."""
    bolts = []
    for i in range(8):
        reach = 88 if i == 0 else 72
        shape = [(-7, -40), (8, -40), (2, -53), (11, -53), (-3, -reach), (0, -61), (-9, -61)]
        bolts.append(polygon(shape, fill=GOLD, sw=2.2, transform=f"translate(90 90) rotate({i * 45})"))
    return document(180, 180, [
        circle(90, 90, 56, fill=THUNDER, sw=3.5),
        *bolts,
        circle(90, 90, 44, fill="url(#burst)", stroke=GOLD, sw=4),
        polygon([(90, 58), (104, 80), (96, 80), (100, 112), (80, 88), (88, 88), (84, 58)], fill=GOLD, sw=2),
    ], defs=[radial_gradient("burst", [(0, "#fff3c4"), (0.5, GOLD), (1, THUNDER)])])


def stake(broken):
    """A sharpened wooden stake set in the ground; broken, a charred stump with splinters."""
    base = [ellipse(35, 192, 32, 6, fill="#8b7d62", sw=2)]
    if not broken:
        body = [
            path("M14 190 L14 34 L35 4 L56 34 L56 190Z", fill=WOOD, sw=3.5),
            path("M35 4 L56 34 L45 34Z", fill=WOOD_DARK, stroke=None),
            brush([(24, 50), (22, 120), (25, 186)], 2.4, fill=WOOD_DARK),
            brush([(44, 60), (46, 130), (43, 186)], 2.4, fill=WOOD_DARK),
            rect(10, 58, 50, 10, fill="#d9c79a", sw=2.5, rx=3),
            rect(10, 74, 50, 10, fill="#d9c79a", sw=2.5, rx=3),
            brush([(16, 63), (35, 65), (54, 63)], 1.6, opacity=0.6),
        ]
    else:
        body = [
            path("M14 190 L14 124 L22 112 L27 122 L34 104 L40 118 L47 108 L56 126 L56 190Z", fill=WOOD, sw=3.5),
            path("M14 124 L22 112 L27 122 L34 104 L40 118 L47 108 L56 126 L54 136 L16 136Z", fill=INK,
                 stroke=None, fill_opacity=0.75),
            brush([(24, 140), (23, 166), (25, 186)], 2.4, fill=WOOD_DARK),
            brush([(44, 142), (46, 166), (43, 186)], 2.4, fill=WOOD_DARK),
            polygon([(0, 186), (20, 178), (22, 184)], fill=WOOD, sw=2),
            polygon([(50, 184), (70, 176), (68, 186)], fill=WOOD, sw=2),
            brush([(36, 96), (28, 76), (38, 54)], 4, fill="#8a837a", opacity=0.5),
            brush([(26, 98), (18, 84), (24, 66)], 3, fill="#8a837a", opacity=0.4),
        ]
    return document(70, 200, base + body)


def rotating_bar():
    """A carved bar turning about the pin at its middle."""
    notches = []
    for i in range(8):
        x = 22 + i * 35 if i < 4 else 138 + (i - 3) * 35
        if 120 < x < 180:
            continue
        notches.append(polygon([(x - 8, 25), (x, 13), (x + 8, 25), (x, 37)], fill="#e8c878", sw=2))
    return document(300, 50, [
        rect(3, 5, 294, 40, fill="#7a3f2a", sw=3.5, rx=16),
        rect(12, 10, 276, 6, fill="#9b5a3c", stroke=None, rx=3),
        *notches,
        brush([(16, 25), (70, 22), (120, 25)], 2, fill=INK, opacity=0.5, taper="none"),
        brush([(180, 25), (230, 28), (284, 25)], 2, fill=INK, opacity=0.5, taper="none"),
        circle(150, 25, 15, fill="#e8c878", sw=3),
        circle(150, 25, 5, fill=INK, stroke=None),
    ])


def death_zone():
    """A jagged dark pit: teeth along its lip, darkness below."""
    rim = [(0, 30)]
    for i in range(15):
        x0 = i * 20
        rim += [(x0 + 6, 8 if i % 2 == 0 else 16), (x0 + 12, 28), (x0 + 20, 30 if i % 3 else 22)]
    rim[-1] = (300, 30)
    d = "M" + " L".join(f"{x} {y}" for x, y in rim) + " L300 100 L0 100Z"
    teeth = []
    for i in range(7):
        x = 18 + i * 44
        teeth.append(polygon([(x - 9, 100), (x, 58 + (i % 3) * 9), (x + 9, 100)], fill="#6b5f6b", sw=2))
    return document(300, 100, [
        path(d, fill="url(#pit)", sw=3.5),
        *teeth,
    ], defs=[linear_gradient("pit", [(0, "#3d3340"), (0.5, "#1d1a20"), (1, "#0d0b0e")])])


def chains():
    """Five iron links in a row, laid over a prop that the player cannot move."""
    links = []
    for i in range(5):
        x = 22 + i * 39
        if i % 2 == 0:
            links += [ellipse(x, 25, 22, 14, fill="none", stroke=INK, sw=9),
                      ellipse(x, 25, 22, 14, fill="none", stroke=IRON, sw=5),
                      brush([(x - 14, 18), (x, 13), (x + 12, 16)], 2, fill="#c4c8cc", taper="both")]
        else:
            links += [rect(x - 22, 20, 44, 10, fill=IRON, sw=3, rx=5),
                      rect(x - 16, 22, 30, 3, fill="#c4c8cc", stroke=None, rx=1.5)]
    return document(200, 50, links)


def water_timer():
    """A ring of ticks around a water prop; the drop on top marks where the count starts."""
    ticks = []
    for i in range(12):
        a = i * 30
        ticks.append(rect(-3, -96, 6, 12, fill=WHITE, sw=1.8, rx=2, transform=f"translate(100 100) rotate({a})"))
    return document(200, 200, [
        circle(100, 100, 88, fill="none", stroke=INK, sw=10),
        circle(100, 100, 88, fill="none", stroke=WATER, sw=6),
        *ticks,
        path("M100 0 C105 8 111 14 111 20 C111 26 106 30 100 30 C94 30 89 26 89 20 C89 14 95 8 100 0Z",
             fill=WATER, sw=2.2),
    ])


def touch_splash():
    """An ink splash ring: what the ball leaves on a prop it touches."""
    radii = [80, 86, 74, 90, 78, 84, 72, 88, 80, 76, 92, 78, 84, 74, 88, 80]
    outer = smooth_closed(ring_points(100, 100, radii))
    inner = smooth_closed(ring_points(100, 100, [r - 20 - (i % 3) * 4 for i, r in enumerate(radii)], rotation=-80))
    dots = [circle(100 + r * math.cos(math.radians(a)), 100 + r * math.sin(math.radians(a)), s, fill=INK, stroke=None)
            for a, r, s in ((20, 97, 3), (75, 98, 2.2), (140, 96, 3.2), (200, 98, 2), (250, 97, 2.6), (310, 98, 2.2))]
    return document(200, 200, [
        path(outer + " " + inner, fill=INK, stroke=None, fill_rule="evenodd", fill_opacity=0.85),
        *dots,
    ])


def build():
    return {
        "風": wind(),
        "火": fire(),
        "水": water(),
        "水通道": water_channel(),
        "雷入": thunder_in(),
        "雷出": thunder_out(),
        "火障礙物": stake(False),
        "火障礙物_破": stake(True),
        "旋轉障礙物": rotating_bar(),
        "死亡區": death_zone(),
        "鎖鏈": chains(),
        "水計時": water_timer(),
        "觸碰": touch_splash(),
    }


# sprites.json: the moved props are drawn at 6.0 units and shown at object scale 0.3.
SIDECAR = {name: {"drawScale": MOVED_DRAW_SCALE} for name in ("風", "火", "水")}
