#!/usr/bin/env python3
"""Writes assets/scenes/story.json, the story browser "3 Story", from the tables below.

    tools/scenes/story_scene.py           write the scene
    tools/scenes/story_scene.py --check   exit 1 when the file differs from what this writes

The twelve chapter cards stand in the world on a slider, 160 slider units apart. The slider's
holder ("Card Band") is drawn at scale 0.05, so a card is 8 world units from the next: the centred
card fills the middle of the 11.25-unit-wide screen and its neighbours peek in at both edges. Each
card is put back to scale 1 in the world (scale 20 in the slider), so everything below a card is in
world units. The arrows, back button, Tengu, speech bubble and windows are on the canvas, in canvas
units of the 1080 x 1920 reference (96 to a world unit, origin at the centre).
"""

import math
import sys

from menu_scene import CHAPTER_TITLES, NUMERALS
from scenefile import ROOT, write_or_check

OUT = ROOT / "assets" / "scenes" / "story.json"
STORY_ART = ROOT / "assets" / "art" / "story"

INK = [0.169, 0.149, 0.133, 1]
SCRIPTS = "Scripts Story"
CANVAS = "Canvas Story"
BAND = "Card Band"
SLIDER = f"{BAND}/Slider"

SPACING = 160          # slider units between two cards
BAND_SCALE = 0.05      # slider units to world units
BAND_Y = -30.0         # the holder sits low, so its touch area's centre is far from every card's
CARD_Y = 1.4           # world height of a card's picture centre
PICTURE_SCALE = 0.46   # the 11.25 x 20 chapter picture in the card's 5.2 x 9.2 window
TITLE_Y = 7.3          # the chapter's number and title above the frame
PLATE_Y = -5.1         # the plate of marks under the picture
RING_Y = PLATE_Y - 0.08
RING = 1.05
MARK_SCALE = 0.62
LINK_SCALE_X = 0.75

T = {
    "heading": ("碎片的故事", "碎片的故事", "The Story", "かけらの物語"),
    "back": ("返回", "返回", "Back", "戻る"),
    "turn_text": ("這一章的碎片還沒有集齊。\n要回到這一章，把缺的碎片找回來嗎？",
                  "这一章的碎片还没有集齐。\n要回到这一章，把缺的碎片找回来吗？",
                  "This chapter's fragments are not all gathered yet.\nGo back to the chapter and find the missing ones?",
                  "この章のかけらはまだそろっていない。\nこの章に戻って、足りないかけらを探しに行く？"),
    "turn": ("前往", "前往", "Go", "行く"),
    "close": ("關閉", "关闭", "Close", "閉じる"),
    "tips_text": ("還沒有走到這一章。\n先過完前面的關卡，這條路就會打開。",
                  "还没有走到这一章。\n先过完前面的关卡，这条路就会打开。",
                  "You have not reached this chapter yet.\nClear the stages before it and the way will open.",
                  "この章にはまだたどり着いていない。\n前の関を越えれば、道は開ける。"),
    "ok": ("知道了", "知道了", "OK", "OK"),
}


def picture_sprite(c):
    """The chapter's picture; the stage backdrop until the chapter picture has been drawn."""
    name = f"story_cg_{c:02d}"
    return name if (STORY_ART / f"{name}.svg").exists() else f"背景{c:02d}"


def rt(size, anchor=(0.5, 0.5), pivot=(0.5, 0.5), stretch=False):
    if stretch:
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                "pivot": [0.5, 0.5]}
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "sizeDelta": list(size),
            "pivot": list(pivot)}


def image(sprite=None, color=None, raycast=True, aspect=False):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if color:
        c["color"] = color
    if not raycast:
        c["raycastTarget"] = False
    if aspect:
        c["preserveAspect"] = True
    return c


def text(value, size, color=INK, align="MiddleCenter", face="Brush"):
    shown = value[0] if isinstance(value, tuple) else value
    comps = [{"type": "Text", "text": shown, "fontSize": size, "color": color, "alignment": align,
              "raycastTarget": False, "face": face}]
    if isinstance(value, tuple):
        comps.append({"type": "SettingText", "settingType": 0, "text_ChineseTraditional": value[0],
                      "text_ChineseSimplified": value[1], "text_English": value[2], "text_Japanese": value[3]})
    return comps


def obj(name, comps=(), children=(), position=None, scale=None, rotation=None, active=True, layer=None):
    o = {"name": name}
    if not active:
        o["active"] = False
    if layer is not None:
        o["layer"] = layer
    if position is not None:
        o["position"] = [round(v, 4) for v in position]
    if rotation is not None:
        o["rotation"] = round(rotation, 3)
    if scale is not None:
        o["scale"] = scale
    o["components"] = list(comps)
    if children:
        o["children"] = list(children)
    return o


def call(method, arg=None):
    c = {"target": SCRIPTS, "method": "ConStory." + method}
    if arg is not None:
        c["arg"] = arg
    return c


def sprite(name, order, color=None):
    c = {"type": "SpriteRenderer", "sprite": name, "sortingOrder": order}
    if color:
        c["color"] = color
    return c


def label(name, key, size, position, width=800, height=None, **kw):
    return obj(name, [rt((width, height or size * 2)), *text(T.get(key, key), size, **kw)], position=position)


def button(name, size, position, calls, caption):
    return obj(name, [rt(size), image("按鈕"), {"type": "Button", "onClick": calls}],
               [label("Label", caption, 50, (0, 0), width=size[0] - 40)], position=position)


# --- the cards -------------------------------------------------------------------------------------


def ring(k):
    """Socket k of the ring (stage k + 1), stage 1 at the top, then clockwise."""
    a = math.radians(72 * k)
    return RING * math.sin(a), RING_Y + RING * math.cos(a)


def card(c):
    name = f"Chapter {c:02d}"
    d = c - 1
    marks = [obj(f"Mark {k + 1}", [sprite(f"碎片{5 * d + k + 1:02d}", 5)], position=ring(k),
                 scale=[MARK_SCALE, MARK_SCALE, 1], active=False) for k in range(5)]
    links = []
    for k in range(5):
        (x1, y1), (x2, y2) = ring(k), ring((k + 1) % 5)
        angle = math.degrees(math.atan2(y2 - y1, x2 - x1))
        links.append(obj(f"Link {k + 1}", [sprite("story_link", 4, color=[0.55, 0.5, 0.45, 0.25]),
                                           {"type": "Animator", "controller": "story_link"}],
                         position=((x1 + x2) / 2, (y1 + y2) / 2), rotation=angle, scale=[LINK_SCALE_X, 1, 1]))
    touch = f"{SLIDER}/{name}/Touch"
    tc, sc, en, ja = CHAPTER_TITLES[d]
    n = NUMERALS[d]
    title = (f"第{n}章\n{tc}", f"第{n}章\n{sc}", f"Chapter {c}\n{en}", f"第{n}章\n{ja}")
    return obj(name, [], [
        obj("Plate", [sprite("story_plate", 3)], position=(0, PLATE_Y)),
        obj("Picture", [sprite(picture_sprite(c), 0), {"type": "Animator", "controller": "story_card"}], [
            obj("Seal", [sprite("story_seal", 1)], active=False),
        ], position=(0, CARD_Y), scale=[PICTURE_SCALE, PICTURE_SCALE, 1]),
        obj("Marks", [], marks),
        obj("Links", [], links),
        obj("Touch", [sprite("story_frame", 2), {"type": "BoxCollider2D", "size": [6.0, 10.0]},
                      {"type": "EventTrigger", "onClick": [call("TouchChapterButton", {"object": touch})]}],
            position=(0, CARD_Y)),
        obj("Title", [{"type": "TextMesh", "text": title[0], "fontSize": 60 if len(en) < 20 else 50,
                       "anchor": "MiddleCenter", "alignment": "Center", "color": "#2b2622", "face": "Brush",
                       "sortingOrder": 6},
                      {"type": "SettingText", "settingType": 1, "text_ChineseTraditional": title[0],
                       "text_ChineseSimplified": title[1], "text_English": title[2], "text_Japanese": title[3]}],
            position=(0, TITLE_Y)),
    ], position=(SPACING * d, -BAND_Y / BAND_SCALE, 0), scale=[1 / BAND_SCALE, 1 / BAND_SCALE, 1])


def band():
    # The holder's own collider takes the drags that begin between the cards or on a card (a card's
    # touch control handles only clicks, so its drags reach the holder).
    slider = obj("Slider", [], [card(c) for c in range(1, 13)], position=(0, 0, 15))
    return obj(BAND, [{"type": "BoxCollider2D", "size": [14 / BAND_SCALE, 2 * (10 - BAND_Y) / BAND_SCALE]},
                      {"type": "EventTrigger", "onBeginDrag": [call("BeginDragScroll", True)],
                       "onEndDrag": [call("EndDragScroll", True)]}],
               [slider], position=(0, BAND_Y, 0), scale=[BAND_SCALE, BAND_SCALE, 1])


# --- the canvas -------------------------------------------------------------------------------------


def hint(name, size, position=(0, 0), active=False):
    return obj(name, [rt((size, size)), image("story_hint", raycast=False),
                      {"type": "Animator", "controller": "menu_hint"}], position=position, active=active)


def arrow(name, x, direction, rotation):
    return obj(name, [rt((150, 190)), {"type": "Button", "onClick": [call("TouchMainButton", direction)]}], [
        hint("Hint", 230),
        obj("Arrow", [rt((150, 190)), image("選單箭頭")], rotation=rotation),
    ], position=(x, CARD_Y * 96))


def dim():
    return obj("Dim", [rt((0, 0), stretch=True), image(color=[0.1, 0.08, 0.07, 0.6])])


def window(name, message, buttons):
    return obj(name, [rt((0, 0), stretch=True)], [
        dim(),
        obj("Panel", [rt((860, 640)), image("story_window")], [
            label("Message", message, 42, (0, 100), width=780, height=300, face="Plain"),
            *buttons,
        ]),
    ], active=False)


def canvas():
    return obj(CANVAS, [{"type": "Canvas", "sortingOrder": 10}, {"type": "GraphicRaycaster"}], [
        label("Heading", "heading", 84, (0, 860), width=800, height=130),
        obj("Back", [rt((150, 150), anchor=(0, 1)), image("選單返回"),
                     {"type": "Button", "onClick": [call("TouchMainButton", "MainBack")]}],
            [label("Caption", "back", 40, (0, -110), width=220, height=64)], position=(110, -120)),
        arrow("Button Left", -472, "Left", 180),
        arrow("Button Right", 472, "Right", 0),
        hint("Chapter Hint", 360, position=(0, CARD_Y * 96)),
        hint("Tengu Hint", 300, position=(-370, -790)),
        obj("BOOK", [rt((220, 300)), image("天狗_立", aspect=True), {"type": "Animator", "controller": "story_tengu"},
                     {"type": "Button", "onClick": [call("TouchMainButton", "Tengu")]}], position=(-370, -790)),
        obj("Bubble", [rt((620, 270)), image("story_bubble", raycast=False)], [
            obj("Text", [rt((500, 160)), *text("", 34, face="Plain"),
                         {"type": "RecordTenguText"}], position=(24, 22)),
        ], position=(150, -790), active=False),
        window("Turn Window", "turn_text", [
            button("Turn", (300, 130), (-170, -180), [call("TurnSceneWindowFun", "turn")], "turn"),
            button("Close", (300, 130), (170, -180), [call("TurnSceneWindowFun", "close")], "close"),
        ]),
        window("Tips Window", "tips_text", [
            button("OK", (300, 130), (0, -180), [call("ChapterTipsWindowFun")], "ok"),
        ]),
    ])


def scene():
    cards = [f"{SLIDER}/Chapter {c:02d}" for c in range(1, 13)]
    scripts = obj(SCRIPTS, [{
        "type": "ConStory",
        "mainCamera": "Main Camera",
        "canvasCameraRaycaster": "Canvas Camera",
        "mainCameraRaycaster": "Main Camera",
        "canvasRaycaster": CANVAS,
        "silderChapter": SLIDER,
        "chapterUI": cards,
        "rightButton": f"{CANVAS}/Button Right",
        "leftButton": f"{CANVAS}/Button Left",
        "reelObject": "Reel",
        "tenguText": f"{CANVAS}/Bubble",
        "turnSceneWindow": f"{CANVAS}/Turn Window",
        "chapterTipsWindow": f"{CANVAS}/Tips Window",
        "tenguPrompt": f"{CANVAS}/Tengu Hint",
        "chapterButtonPrompt": f"{CANVAS}/Chapter Hint",
        "saveKeysHolder": "state/save_keys_holder",
    }])
    camera = obj("Main Camera", [{"type": "Camera", "orthographicSize": 10,
                                  "backgroundColor": [0.937, 0.902, 0.824, 1]},
                                 {"type": "Physics2DRaycaster"}], position=(0, 0, -10))
    camera["tag"] = "MainCamera"
    # The interface camera's raycaster sees only the interface layer; the canvas's own raycaster
    # takes the canvas controls.
    canvas_camera = obj("Canvas Camera", [{"type": "Camera", "orthographicSize": 10, "depth": 1},
                                          {"type": "Physics2DRaycaster", "eventMask": 32}], position=(0, 0, -10))
    backdrop = obj("Backdrop", [sprite("背景01", -20, color=[0.93, 0.9, 0.84, 0.55])], position=(0, 0, 50))
    reel = obj("Reel", [sprite("story_reel", 30), {"type": "Animator", "controller": "story_reel"}],
               position=(0, CARD_Y, -1), active=False)
    return {"format": 1, "scene": "3 Story",
            "objects": [camera, canvas_camera, scripts, backdrop, band(), reel, canvas()]}


HEADER = ("// The story browser: the slider of the twelve chapter cards (picture, fragment marks, links, touch\n"
          "// control), the arrows, the back button, the Tengu with its speech bubble, the scroll shown\n"
          "// before the reader opens and the two windows of a closed chapter.\n"
          "// Written by tools/scenes/story_scene.py; change that script, not this file.\n")


def main():
    return write_or_check(OUT, HEADER, scene(), "story_scene.py", "--check" in sys.argv)


if __name__ == "__main__":
    sys.exit(main())
