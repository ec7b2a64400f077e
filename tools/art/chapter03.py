"""Chapter 3, flame in darkness: the ground and ledges of a burnt-out mountain, and the chapter's
goal creature, a fox of embers, and the stages' own backdrop.

Everything here sits on the charcoal backdrop 背景03, so the shapes keep a light ash rim or an ember
glow along their tops where the plain pictures would sink into the dark. The ground and the ledge
keep the sizes of 地面_雪 and 岩台 (their prefabs' boxes follow the picture); 神獸03 keeps the size
and centre of 神獸, so the goal's circle still covers its body.
"""

import math
import random

import scenery
from palette import CHAPTERS
from svgkit import INK, WHITE, brush, circle, document, ellipse, ink_line, mix, path, polygon, radial_gradient, shadow

EMBER = CHAPTERS[2]["accent"]
GLOW = CHAPTERS[2]["light"]
CHAR = "#4a403c"  # burnt rock, lighter than the backdrop's near land
CHAR_DARK = "#342d2a"
ASH = "#b9aea4"  # the ash crust on top of rock
FUR = "#e9dcc8"  # the fox's pale ash-white coat
FUR_SHADE = "#c9b59a"


def _ragged(rng, x0, x1, y, step, jitter):
    return [(x, y + rng.uniform(-jitter, jitter)) for x in range(x0, x1 + 1, step)]


def ground():
    """A slab of cooled lava: dark rock split by glowing cracks, under a crust of grey ash."""
    rng = random.Random(31)
    top = _ragged(rng, 0, 600, 28, 20, 4)
    crust = "M0 40 " + " ".join(f"L{x} {y:.1f}" for x, y in top) + " L600 42"
    for x in range(580, -1, -40):
        crust += f" Q{x + 10} {46 + rng.uniform(0, 6):.1f} {x} 42"
    cracks = []
    for i in range(6):
        x = 50 + i * 100 + rng.uniform(-20, 20)
        pts = [(x, 46), (x + rng.uniform(-14, 14), 62), (x + rng.uniform(-18, 18), 78), (x + rng.uniform(-10, 10), 96)]
        cracks.append(brush(pts, 6, fill=EMBER, opacity=0.85))
        cracks.append(brush(pts, 2.2, fill=GLOW, opacity=0.9))
    stones = []
    for i in range(8):
        sx = 40 + i * 74 + rng.uniform(-10, 10)
        stones.append(ellipse(sx, 70 + rng.uniform(-6, 12), 12 + rng.uniform(0, 8), 5 + rng.uniform(0, 3),
                              fill=CHAR_DARK, sw=2))
    return document(600, 100, [
        path("M0 30 L600 30 L600 100 L0 100Z", fill=CHAR, stroke=None),
        *stones,
        *cracks,
        path(crust + "Z", fill=ASH, sw=3),
        brush([(16, 32), (220, 29), (420, 33)], 3, fill=WHITE, opacity=0.45),
    ])


def ledge():
    """A ledge of burnt rock: an ash-grey top, a charred body and one ember seam."""
    return document(300, 60, [
        path("M6 12 L40 4 L110 8 L160 2 L230 7 L294 10 L298 40 L270 56 L190 52 L120 58 L50 54 L4 44Z",
             fill=CHAR, sw=3.5),
        path("M6 12 L40 4 L110 8 L160 2 L230 7 L294 10 L292 20 L6 22Z", fill=ASH, stroke=None),
        brush([(30, 38), (110, 34), (170, 40), (250, 36)], 5, fill=EMBER, opacity=0.8),
        brush([(40, 38), (110, 35), (168, 40), (240, 37)], 1.8, fill=GLOW, opacity=0.9),
        brush([(70, 24), (80, 36), (74, 50)], 2.4, opacity=0.6),
        brush([(206, 24), (220, 40), (226, 52)], 2.4, opacity=0.6),
        path("M6 12 L40 4 L110 8 L160 2 L230 7 L294 10", fill="none", sw=3.5),
    ])


def _flame(base, tip, width, seed, fill, inner=None):
    """One tongue of flame from base to tip, bending as a brush shape; with an inner light tongue."""
    (bx, by), (tx, ty) = base, tip
    dx, dy = tx - bx, ty - by
    length = math.hypot(dx, dy)
    nx, ny = -dy / length, dx / length
    rng = random.Random(seed)
    bend = rng.uniform(-0.25, 0.25) * length
    mx, my = bx + dx * 0.55 + nx * bend, by + dy * 0.55 + ny * bend
    half = width / 2
    d = (f"M{bx + nx * half:.1f} {by + ny * half:.1f} "
         f"Q{mx + nx * half * 0.8:.1f} {my + ny * half * 0.8:.1f} {tx:.1f} {ty:.1f} "
         f"Q{mx - nx * half * 0.8:.1f} {my - ny * half * 0.8:.1f} {bx - nx * half:.1f} {by - ny * half:.1f}Z")
    out = [path(d, fill=fill, sw=2.4)]
    if inner:
        ix, iy = bx + dx * 0.2, by + dy * 0.2
        jx, jy = bx + dx * 0.75 + nx * bend * 0.6, by + dy * 0.75 + ny * bend * 0.6
        out.append(brush([(ix, iy), (mx * 0.5 + ix * 0.5, my * 0.5 + iy * 0.5), (jx, jy)], width * 0.28,
                         taper="tail", fill=inner, opacity=0.9))
    return out


def fox():
    """The goal creature of chapter 3: a fox of embers sitting with its face to the left, its coat ash-white,
    three flame tails raised behind it, a flame for a mane and a glowing bead at its throat."""
    tails = []
    for i, (tip, w) in enumerate((((206, 40), 34), ((196, 20), 30), ((178, 30), 28))):
        tails += _flame((170, 140), tip, w, 70 + i, EMBER, GLOW)
    mane = []
    for i in range(5):
        a = math.radians(-150 + i * 28)
        bx, by = 92 + 24 * math.cos(a), 84 + 24 * math.sin(a)
        tx, ty = 92 + 52 * math.cos(a), 84 + 48 * math.sin(a)
        mane += _flame((bx, by), (tx, ty), 18, 80 + i, mix(EMBER, GLOW, 0.25), GLOW)
    legs = []
    for x in (70, 98):
        legs += [path(f"M{x - 2} 122 C{x + 2} 144 {x - 2} 166 {x} 184 L{x + 18} 184 C{x + 20} 166 {x + 16} 144 "
                      f"{x + 20} 122Z", fill=FUR, sw=3),
                 ellipse(x + 8, 186, 13, 6, fill=FUR, sw=2.6),
                 brush([(x + 3, 187), (x + 5, 181), (x + 7, 187)], 1.6),
                 brush([(x + 10, 187), (x + 12, 181), (x + 14, 187)], 1.6)]
    return document(220, 200, [
        shadow(128, 192, 84, 5),
        circle(120, 110, 86, fill=EMBER, stroke=None, fill_opacity=0.12),
        *tails,
        ellipse(144, 152, 46, 36, fill=FUR, sw=3.2),
        ellipse(162, 180, 24, 9, fill=FUR, sw=2.8),
        brush([(130, 140), (150, 128), (176, 138)], 6, fill=FUR_SHADE, opacity=0.8),
        ellipse(102, 126, 32, 38, fill=FUR, sw=3.2),
        *legs,
        *mane,
        # the head: a long muzzle to the left, two pointed ears
        polygon([(70, 56), (78, 20), (94, 50)], fill=FUR, sw=2.6),
        polygon([(76, 48), (80, 30), (88, 46)], fill=EMBER, stroke=None),
        polygon([(96, 54), (114, 24), (118, 60)], fill=FUR, sw=2.6),
        polygon([(102, 52), (112, 34), (114, 56)], fill=EMBER, stroke=None),
        path("M62 66 C70 50 104 48 116 66 C122 84 110 100 92 102 C78 102 62 96 44 90 C32 86 28 80 36 78 "
             "C46 76 54 74 62 66Z", fill=FUR, sw=3.2),
        brush([(40, 84), (60, 92), (84, 96)], 3, fill=FUR_SHADE, opacity=0.8),
        ellipse(36, 80, 5, 4, fill=INK, stroke=None),
        brush([(66, 68), (74, 64), (84, 68)], 3.2),
        ellipse(75, 70, 5, 3, fill=EMBER, stroke=None),
        brush([(86, 58), (98, 54)], 3, fill=EMBER, opacity=0.9),
        circle(94, 112, 7, fill=GLOW, sw=2.2),
        circle(94, 112, 3, fill=EMBER, stroke=None),
        ink_line([(120, 104), (134, 98), (146, 104)], 2.4, 91, opacity=0.5),
    ])


def backdrop():
    """The stages' backdrop: the charcoal land under an ember glow, as the chapter's card shows it, but
    with the fire kept inside the rock, as glowing seams, so that no flame in the picture can
    be taken for the fire prop the player moves. Embers still drift up, small and thin."""
    c = CHAPTERS[2]
    W, H = scenery.W, scenery.H
    rng = random.Random(3 * 7919 + 1)
    body, defs = [], []
    shapes, grad = scenery.sky(c)
    body.extend(shapes if isinstance(shapes, list) else [shapes])
    defs.append(grad)
    far = scenery.ridge(rng, 1050, 180, peaks=2.5)
    near = scenery.ridge(rng, 1350, 140, peaks=3.5)
    body.append(circle(560, 1000, 560, fill="url(#glow)", stroke=None))
    defs.append(radial_gradient("glow", [(0, c["accent"], 0.7), (0.5, c["accent"], 0.25), (1, c["accent"], 0)]))
    body.append(scenery.land(far, c["far"], stroke=INK, sw=5))
    body += scenery.slope_strokes(far, rng, fill=c["accent"], opacity=0.3)
    body.append(scenery.land(near, c["near"], stroke=INK, sw=6))
    # seams of ember running down the near slopes from their crests
    for x, y in near[3::6]:
        pts = [(x, y + 10)]
        for _ in range(4):
            px, py = pts[-1]
            pts.append((px + rng.uniform(-40, 40), py + rng.uniform(50, 90)))
        body.append(brush(pts, 9, fill=c["accent"], opacity=0.75))
        body.append(brush(pts, 3, fill=c["light"], opacity=0.85))
    for _ in range(30):
        x, y = rng.uniform(0, W), rng.uniform(400, 1500)
        body.append(brush([(x, y), (x + rng.uniform(-10, 10), y - 14), (x + rng.uniform(-6, 6), y - 30)], 6,
                          fill=rng.choice([c["accent"], c["light"]]), opacity=0.8))
    frame, floor = scenery.paper_edge()
    body += frame
    defs.append(floor)
    return document(W, H, body, defs=defs, finish="paper", grain=((0.93, 0.9, 0.82), 0.55))


def build():
    return {
        "地面03": ground(),
        "岩台03": ledge(),
        "神獸03": fox(),
        "背景03_關卡": backdrop(),
    }
