"""The main menu: the chapter card frame (its window shows the chapter's backdrop, clipped by the
card's mask), the lock, the story card, the carousel arrows, the round icon buttons, the settings
switch plates and the menu's paper panel."""

import math

from palette import CHAPTERS, UI_ACCENT, UI_GOLD
from svgkit import INK, PAPER, VERMILION, WHITE, brush, circle, document, grain_defs, ink_line, path, polygon, rect

# The card: 700 x 1000 units, its window 600 x 760 from (50, 50); the lower band carries the
# chapter's number and title (texts of the scene).
CARD_W, CARD_H = 700, 1000
WIN_X, WIN_Y, WIN_W, WIN_H = 50, 50, 600, 760


def card_frame():
    """Paper around a window: the outer edge and the window cut out with the even-odd rule."""
    outer = f"M4 4 H{CARD_W - 4} V{CARD_H - 4} H4 Z"
    hole = f"M{WIN_X} {WIN_Y} H{WIN_X + WIN_W} V{WIN_Y + WIN_H} H{WIN_X} Z"
    corners = []
    for x, y, sx, sy in ((18, 18, 1, 1), (CARD_W - 18, 18, -1, 1), (18, CARD_H - 18, 1, -1),
                         (CARD_W - 18, CARD_H - 18, -1, -1)):
        corners.append(ink_line([(x, y + 40 * sy), (x, y), (x + 40 * sx, y)], 7, x * 3 + y, taper="none",
                                fill=UI_ACCENT, step=4))
    return document(CARD_W, CARD_H, [
        f'<path d="{outer} {hole}" fill="{PAPER}" fill-rule="evenodd"/>',
        f'<path d="{outer} {hole}" fill="url(#grain)" fill-rule="evenodd"/>',
        rect(4, 4, CARD_W - 8, CARD_H - 8, fill="none", sw=6, rx=10),
        rect(WIN_X, WIN_Y, WIN_W, WIN_H, fill="none", sw=5),
        brush([(120, 900), (350, 912), (580, 900)], 3, fill=INK, opacity=0.18),
        *corners,
    ], defs=grain_defs("grain", 41), finish=None)


def lock():
    """A plain iron lock with a paper charm, shown over a locked chapter's darkened window."""
    return document(220, 260, [
        path("M60 120 V80 Q60 30 110 30 Q160 30 160 80 V120", fill="none", stroke="#9a948c", sw=16),
        rect(34, 112, 152, 126, fill="#6a655f", sw=6, rx=18),
        rect(48, 126, 124, 98, fill="none", stroke="#8c867e", sw=2.5, rx=10),
        circle(110, 164, 14, fill=INK, stroke=None),
        polygon([(104, 170), (116, 170), (120, 204), (100, 204)], fill=INK, stroke=None),
    ])


def story_card():
    """The story card's picture: a scroll half open on paper, a small vermilion seal."""
    body = [rect(0, 0, WIN_W, WIN_H, fill="#e8dcc2", stroke=None)]
    for i in range(7):
        y = 120 + i * 80
        body.append(brush([(90, y), (300, y + 8), (510, y)], 5 + (i % 3), fill=INK, opacity=0.12))
    body += [
        rect(110, 170, 380, 420, fill=PAPER, sw=5, rx=6),
        rect(110, 170, 380, 420, fill="url(#grain)", stroke=None, rx=6),
        rect(80, 150, 440, 34, fill="#8a5a32", sw=4, rx=14),
        rect(80, 576, 440, 34, fill="#8a5a32", sw=4, rx=14),
    ]
    for i in range(5):
        x = 420 - i * 60
        body.append(brush([(x, 230), (x + 6, 380), (x - 2, 530)], 9, fill=INK, opacity=0.75))
    body += [
        rect(150, 470, 64, 64, fill=VERMILION, stroke=None, rx=6),
        path("M162 510 L182 484 L202 510 M170 522 H194", fill="none", stroke=PAPER, sw=5),
    ]
    return document(WIN_W, WIN_H, body, defs=grain_defs("grain", 43), finish="paper")


def arrow():
    """The carousel arrow, pointing right; the left one is the same picture turned."""
    return document(160, 200, [
        circle(80, 100, 74, fill=PAPER, sw=5),
        circle(80, 100, 64, fill="none", stroke=UI_ACCENT, sw=3),
        path("M62 56 L112 100 L62 144", fill="none", stroke=INK, sw=16),
    ])


def _icon_plate(glyph, seed):
    return document(180, 180, [
        circle(90, 90, 82, fill=PAPER, sw=6),
        circle(90, 90, 82, fill="url(#grain)", stroke=None),
        circle(90, 90, 70, fill="none", stroke=UI_ACCENT, sw=3),
        *glyph,
    ], defs=grain_defs("grain", seed), finish=None)


def icon_back():
    return _icon_plate([path("M112 50 L66 90 L112 130", fill="none", stroke=INK, sw=16),
                        path("M70 90 H132", fill="none", stroke=INK, sw=12)], 51)


def icon_about():
    """A scroll: what the game is about."""
    return _icon_plate([rect(56, 50, 68, 80, fill=WHITE, sw=5, rx=4),
                        rect(48, 44, 84, 14, fill="#8a5a32", sw=4, rx=6),
                        rect(48, 124, 84, 14, fill="#8a5a32", sw=4, rx=6),
                        path("M70 76 H110 M70 92 H110 M70 108 H98", fill="none", stroke=INK, sw=5)], 52)


def icon_guide():
    """An open book: how to play."""
    return _icon_plate([path("M40 58 Q66 48 90 62 V136 Q66 122 40 132 Z", fill=WHITE, sw=5),
                        path("M140 58 Q114 48 90 62 V136 Q114 122 140 132 Z", fill=WHITE, sw=5),
                        path("M54 80 Q68 74 80 80 M54 100 Q68 94 80 100 M100 80 Q112 74 126 80",
                             fill="none", stroke=INK, sw=4)], 53)


def icon_settings():
    """A folding fan: the settings."""
    ribs = [path(f"M90 128 L{90 + 66 * math.cos(math.radians(a)):.1f} {128 - 66 * math.sin(math.radians(a)):.1f}",
                 fill="none", stroke=INK, sw=3.5) for a in range(30, 151, 24)]
    return _icon_plate([path("M90 128 L33 95 A66 66 0 0 1 147 95 Z", fill=UI_GOLD, sw=5), *ribs,
                        circle(90, 128, 8, fill=INK, stroke=None)], 54)


def icon_leaderboard():
    """Three steps of a podium."""
    return _icon_plate([rect(40, 96, 32, 44, fill=WHITE, sw=5), rect(74, 64, 32, 76, fill=UI_GOLD, sw=5),
                        rect(108, 84, 32, 56, fill=WHITE, sw=5)], 55)


def icon_achievements():
    """A hanging medal on a cord."""
    return _icon_plate([path("M66 36 L90 86 L114 36", fill="none", stroke=UI_ACCENT, sw=10),
                        circle(90, 110, 30, fill=UI_GOLD, sw=5),
                        polygon([(90, 92), (96, 106), (110, 108), (99, 117), (102, 131), (90, 124), (78, 131),
                                 (81, 117), (70, 108), (84, 106)], fill=PAPER, stroke=None)], 56)


def switch_plate(on):
    """The music and sound switch: a lacquered plate, lit (on) or in grey ink (off)."""
    fill = UI_ACCENT if on else "#9a948c"
    knob = 190 if on else 70
    return document(260, 120, [
        rect(6, 10, 248, 100, fill=fill, sw=5, rx=50),
        rect(20, 22, 220, 76, fill="none", stroke=WHITE, sw=2, rx=38, opacity=0.5),
        circle(knob, 60, 40, fill=PAPER, sw=5),
    ])


def menu_panel():
    """The paper panel behind the about, guide and settings pages (900 x 1500)."""
    corners = []
    for x, y, sx, sy in ((20, 20, 1, 1), (880, 20, -1, 1), (20, 1480, 1, -1), (880, 1480, -1, -1)):
        corners.append(ink_line([(x, y + 60 * sy), (x, y), (x + 60 * sx, y)], 8, x + y * 3, taper="none",
                                fill=UI_ACCENT, step=4))
    return document(900, 1500, [
        rect(6, 6, 888, 1488, fill=PAPER, sw=7, rx=22),
        rect(6, 6, 888, 1488, fill="url(#grain)", stroke=None, rx=22),
        rect(34, 34, 832, 1432, fill="none", stroke=INK, sw=1.6, rx=14, opacity=0.5),
        *corners,
    ], defs=grain_defs("grain", 57), finish=None)


def build():
    return {
        "選單卡框": card_frame(),
        "選單鎖": lock(),
        "故事卡": story_card(),
        "選單箭頭": arrow(),
        "選單返回": icon_back(),
        "選單關於": icon_about(),
        "選單指南": icon_guide(),
        "選單設定": icon_settings(),
        "選單排行": icon_leaderboard(),
        "選單成就": icon_achievements(),
        "選單開關_開": switch_plate(True),
        "選單開關_關": switch_plate(False),
        "選單面板": menu_panel(),
    }
