#!/usr/bin/env python3
"""Writes assets/scenes/story_cg.json, the story reader "3 Story CG", from the tables below.

    tools/scenes/story_cg_scene.py           write the scene
    tools/scenes/story_cg_scene.py --check   exit 1 when the file differs from what this writes

The chapter's picture fills the screen (a world sprite, 11.25 x 20 units). Over it, on the canvas
(1080 x 1920 units, origin bottom-left), a paper panel holds the chapter's page in a scroll view;
the two buttons sit above the panel, in the world, so that the main camera's 2D raycaster gates
them together with the picture. The pages' texts are left empty here: each page fills itself from
assets/text/story/<language>.json when it is first shown.
"""

import sys

from scenefile import ROOT, write_or_check

OUT = ROOT / "assets" / "scenes" / "story_cg.json"

LANGUAGES = ["ChineseTraditional", "ChineseSimplified", "English", "Japanese"]
CHAPTERS = 12
SCRIPTS = "Scripts Story CG"
CANVAS = "Canvas Story CG"
TEXT_MATERIAL = "Story Text"  # the text layer: its alpha fades the panel, the view's mask clips the page

INK = [0.169, 0.149, 0.133, 1]
VERMILION = [0.659, 0.196, 0.165, 1]
PAPER = [0.957, 0.929, 0.867, 0.93]

# The panel, in canvas units: centred, leaving the top strip to the buttons.
PANEL = (980, 1580)
PANEL_Y = -120  # from the canvas centre
PAGE_WIDTH = 860
TITLE_SIZE = {"ChineseTraditional": 80, "ChineseSimplified": 80, "English": 66, "Japanese": 72}
BODY_SIZE = 44
BODY_SPACING = 1.45
BODY_TOP = 300  # from the page's top to the first line of the text

# The buttons, in world units (camera half-height 10, half-width 5.625).
BUTTON_Y = 8.55
LABELS = {
    "picture": ("只看圖", "只看图", "Picture", "絵だけ見る"),
}


def rt(size, anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "sizeDelta": list(size),
            "pivot": list(pivot)}


def obj(name, comps=(), children=(), position=None, active=True, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = list(position)
    o["components"] = list(comps)
    if children:
        o["children"] = list(children)
    return o


def call(arg):
    return [{"target": SCRIPTS, "method": "ConStoryCG.TouchReelButton", "arg": arg}]


def text(language, size, color, align, face, **extra):
    c = {"type": "Text", "language": language, "fontSize": size, "color": color, "alignment": align, "face": face,
         "material": TEXT_MATERIAL, "raycastTarget": False}
    c.update(extra)
    return c


def page(language, chapter):
    top = (0.5, 1)
    path = f"{CANVAS}/Scroll View/Viewport/{language}/Chapter {chapter:02d}"
    return obj(f"Chapter {chapter:02d}", [
        rt((PAGE_WIDTH, BODY_TOP + 400), anchor=top, pivot=top),
        {"type": "StoryPage", "language": language, "chapter": chapter, "title": f"{path}/Title",
         "subtitle": f"{path}/Subtitle", "body": f"{path}/Body"},
    ], [
        obj("Title", [rt((PAGE_WIDTH, 120), anchor=top, pivot=top),
                      text(language, TITLE_SIZE[language], INK, "UpperCenter", "Brush")], position=(0, -56)),
        obj("Subtitle", [rt((PAGE_WIDTH, 64), anchor=top, pivot=top),
                         text(language, 42, VERMILION, "UpperCenter", "Plain")], position=(0, -186)),
        obj("Rule", [rt((240, 4), anchor=top, pivot=top),
                     {"type": "Image", "color": INK, "material": TEXT_MATERIAL, "raycastTarget": False}],
            position=(0, -264)),
        obj("Body", [rt((PAGE_WIDTH, 400), anchor=top, pivot=top),
                     text(language, BODY_SIZE, INK, "UpperLeft", "Plain", lineSpacing=BODY_SPACING, fitHeight=True)],
            position=(0, -BODY_TOP)),
    ], active=False)


EDGE = 30  # canvas units of paper band at the panel's top and bottom


def edge(name, y, side):
    w = PANEL[0]
    line = obj("Rule", [rt((w - 40, 5)), {"type": "Image", "color": INK, "material": TEXT_MATERIAL,
                                           "raycastTarget": False}], position=(0, side * (EDGE / 2 - 3)))
    return obj(name, [rt((w, EDGE)), {"type": "Image", "color": PAPER, "material": TEXT_MATERIAL,
                                       "raycastTarget": False}], [line], position=(0, y))


def canvas():
    w, h = PANEL
    view = obj("Scroll View", [
        rt(PANEL),
        {"type": "Image", "color": PAPER, "material": TEXT_MATERIAL},
        {"type": "ScrollRect", "content": f"{CANVAS}/Scroll View/Viewport/ChineseTraditional/Chapter 01",
         "viewport": f"{CANVAS}/Scroll View/Viewport", "vertical": True, "horizontal": False},
        {"type": "SpriteMask", "maskSize": [-w / 2, -h / 2, w, h], "maskMaterials": [TEXT_MATERIAL]},
    ], [
        obj("Viewport", [rt(PANEL)], [obj(lang, [], [page(lang, c) for c in range(1, CHAPTERS + 1)])
                                      for lang in LANGUAGES]),
        # Paper bands along the panel's top and bottom edges, over the page as it scrolls by, so that
        # a line leaves the view under the paper a little before the edge; an ink rule on each.
        edge("Edge Top", h / 2 - EDGE / 2, 1),
        edge("Edge Bottom", -h / 2 + EDGE / 2, -1),
    ], position=(0, PANEL_Y))
    return obj(CANVAS, [{"type": "Canvas", "sortingOrder": 10}, {"type": "GraphicRaycaster"}], [view])


def world_button(name, sprite, size, x, arg, label=None):
    kids = []
    if label:
        tc, sc, en, ja = LABELS[label]
        kids.append(obj("Label", [
            {"type": "TextMesh", "text": tc, "fontSize": 44, "anchor": "MiddleCenter", "alignment": "Center",
             "color": INK, "face": "Brush", "sortingOrder": 50},
            {"type": "SettingText", "settingType": 1, "text_ChineseTraditional": tc, "text_ChineseSimplified": sc,
             "text_English": en, "text_Japanese": ja},
        ], position=(0, 0.02, 0)))
    return obj(name, [
        {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": 40},
        {"type": "BoxCollider2D", "size": list(size)},
        {"type": "EventTrigger", "onClick": call(arg)},
    ], kids, position=(x, BUTTON_Y, 0))


def scene():
    camera = obj("Main Camera", [{"type": "Camera", "orthographicSize": 10,
                                  "backgroundColor": [0.937, 0.902, 0.824, 1]},
                                 {"type": "Physics2DRaycaster"}], position=(0, 0, -10), tag="MainCamera")
    picture = obj("Picture", [
        {"type": "SpriteRenderer", "sprite": "story_cg_01", "sortingOrder": -100},
        {"type": "BoxCollider2D", "size": [11.25, 20], "enabled": False},
        {"type": "EventTrigger", "onClick": call("TextMode")},
    ])
    back = world_button("Button Back", "選單返回", (1.8, 1.8), -4.45, "ReelBack")
    switch = world_button("Button Picture", "按鈕", (3.0, 1.3), 3.85, "PictureMode", label="picture")
    view = f"{CANVAS}/Scroll View"
    scripts = obj(SCRIPTS, [{
        "type": "ConStoryCG",
        "scrollView": view,
        "text_ChineseTraditional": f"{view}/Viewport/ChineseTraditional",
        "text_ChineseSimplified": f"{view}/Viewport/ChineseSimplified",
        "text_English": f"{view}/Viewport/English",
        "text_Japanese": f"{view}/Viewport/Japanese",
        "buttonBackReel": "Button Back",
        "buttonTextSwitchReel": "Button Picture",
        "picture": "Picture",
        "spriteCG": [f"story_cg_{c:02d}" for c in range(1, CHAPTERS + 1)],
        "alphaMaterial": TEXT_MATERIAL,
        "mainCamera": "Main Camera",
    }])
    return {"format": 1, "scene": "3 Story CG", "objects": [camera, scripts, picture, back, switch, canvas()]}


HEADER = ("// The story reader: the chapter's picture, its page in the saved language in a scroll view on a\n"
          "// paper panel, the back and picture-mode buttons; touching the picture in picture mode returns.\n"
          "// Written by tools/scenes/story_cg_scene.py; change that script, not this file.\n")


def main():
    return write_or_check(OUT, HEADER, scene(), "story_cg_scene.py", "--check" in sys.argv)


if __name__ == "__main__":
    sys.exit(main())
