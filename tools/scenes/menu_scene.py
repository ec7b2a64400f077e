#!/usr/bin/env python3
"""Writes assets/scenes/menu.json, the main menu "2 Menu", from the tables below.

    tools/scenes/menu_scene.py           write the scene
    tools/scenes/menu_scene.py --check   exit 1 when the file differs from what this writes

The layout is in canvas units of the 1080 x 1920 reference (origin bottom-left, y up). The carousel
is a slider of thirteen cards 1000 units apart, inside a holder drawn at half scale, so the centred
card fills the middle of the screen and its neighbours peek in at both edges.
"""

import sys

from scenefile import ROOT, write_or_check

OUT = ROOT / "assets" / "scenes" / "menu.json"

INK = [0.169, 0.149, 0.133, 1]
PAPER_INK = [0.937, 0.902, 0.824, 1]

NUMERALS = ["一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "十二"]
# Chapter titles: Traditional Chinese, Simplified Chinese, English, Japanese.
CHAPTER_TITLES = [
    ("寒山", "寒山", "Cold Mountain", "寒山"),
    ("雷鳴闇淵", "雷鸣暗渊", "Thunder over the Abyss", "雷鳴の闇淵"),
    ("黑暗間焰", "黑暗间焰", "Flame in the Dark", "闇に灯る炎"),
    ("深淵寧海", "深渊宁海", "Calm Sea over the Deep", "深淵の静かな海"),
    ("月竹籐楹", "月竹藤楹", "Moon, Bamboo and Pillar", "月と竹と籐の柱"),
    ("無我幻境", "无我幻境", "The Selfless Illusion", "無我の幻境"),
    ("封神魂結", "封神魂结", "Gods Sealed, Souls Bound", "封じられた神と魂"),
    ("封神魂解", "封神魂解", "The Seal Undone", "解かれた封印"),
    ("寒凍之地", "寒冻之地", "The Frozen Land", "凍てつく地"),
    ("熾炎狂沙", "炽炎狂沙", "Blazing Sand", "灼熱の砂"),
    ("地裂廢墟", "地裂废墟", "Ruins of the Split Earth", "裂けた大地の廃墟"),
    ("千載大地", "千载大地", "The Land of a Thousand Years", "千年の大地"),
]

T = {
    "heading": ("選擇章節", "选择章节", "Choose a Chapter", "章を選ぶ"),
    "story": ("碎片的故事", "碎片的故事", "The Story", "かけらの物語"),
    "story_sub": ("集齊碎片，讀一章", "集齐碎片，读一章", "Gather fragments, read on", "かけらを集めて読む"),
    "back": ("返回", "返回", "Back", "戻る"),
    "about": ("關於", "关于", "About", "概要"),
    "guide": ("玩法", "玩法", "Guide", "遊び方"),
    "settings": ("設定", "设置", "Settings", "設定"),
    "leaderboard": ("排行榜", "排行榜", "Ranking", "ランキング"),
    "achievements": ("成就", "成就", "Awards", "実績"),
    "close": ("關閉", "关闭", "Close", "閉じる"),
    "about_title": ("關於山風", "关于山风", "About Yamakaze", "山風について"),
    "about_text": (
        "山中的天狗守護著一則古老的訊息。有一天，訊息碎成了六十片，散落在十二處山水之間。\n\n"
        "把風、水、火與雷擺在天狗的路上，再摸一下天狗。牠會化作一顆球，乘著自然之力，一路滾向等待牠的神獸。\n\n"
        "每收集一章的碎片，就能讀到訊息的一段故事。慢慢來，山會等你。\n\n"
        "遊戲裡的圖畫、音樂與故事，都是我們親手做的。謝謝你來玩。",
        "山中的天狗守护着一则古老的讯息。有一天，讯息碎成了六十片，散落在十二处山水之间。\n\n"
        "把风、水、火与雷摆在天狗的路上，再摸一下天狗。它会化作一颗球，乘着自然之力，一路滚向等待它的神兽。\n\n"
        "每收集一章的碎片，就能读到讯息的一段故事。慢慢来，山会等你。\n\n"
        "游戏里的图画、音乐与故事，都是我们亲手做的。谢谢你来玩。",
        "A Tengu of the mountains keeps an old message. One day it broke into sixty fragments, scattered over "
        "twelve landscapes.\n\nSet wind, water, fire and thunder in the Tengu's way, then touch the Tengu. It "
        "becomes a ball and rolls on the forces of nature towards the creature waiting for it.\n\nGather a "
        "chapter's fragments and a part of the message can be read. Take your time: the mountain will wait.\n\n"
        "The pictures, music and story of this game were made by hand, here. Thank you for playing.",
        "山の天狗は、古い便りを守っている。ある日その便りは六十のかけらに砕け、十二の山河に散らばった。\n\n"
        "風、水、火、雷を天狗の行く道に置き、天狗にタッチしよう。天狗は球になり、自然の力に乗って、待っている神獣のもとへ転がっていく。\n\n"
        "一章ぶんのかけらを集めると、便りの物語がひとつ読める。あせらずに。山は待っていてくれる。\n\n"
        "絵も音楽も物語も、ここで手づくりしたもの。遊んでくれてありがとう。",
    ),
    "guide_title": ("玩法", "玩法", "How to Play", "遊び方"),
    "guide_v1": (
        "一、拖動風、水、火等道具，放在天狗要走的路上。\n\n二、右上的拉桿可以暫停，再拉一次就繼續。\n\n三、點一下天狗，牠會化成球滾出去。\n\n"
        "四、球碰到神獸就過關，沿路別忘了收集碎片。\n\n五、碰到翻出的人物或掉進深谷，就從頭再來。",
        "一、拖动风、水、火等道具，放在天狗要走的路上。\n\n二、右上的拉杆可以暂停，再拉一次就继续。\n\n三、点一下天狗，它会化成球滚出去。\n\n"
        "四、球碰到神兽就过关，沿路别忘了收集碎片。\n\n五、碰到翻出的人物或掉进深谷，就从头再来。",
        "1. Drag the props (wind, water, fire...) into the Tengu's way.\n\n2. The lever at the top right pauses the stage; pull it again to go on.\n\n"
        "3. Touch the Tengu: it turns into a ball and rolls off.\n\n4. Reach the goal creature to clear the stage, "
        "collecting fragments on the way.\n\n5. Touch a revealed figure or fall into the depths, and the stage starts over.",
        "一、風・水・火などの道具をドラッグして、天狗の通り道に置く。\n\n二、右上のレバーで一時停止。もう一度引けば続きから。\n\n"
        "三、天狗をタッチすると、球になって転がり出す。\n\n四、神獣に届けばクリア。途中のかけらも集めよう。\n\n"
        "五、現れた人影に触れたり谷底に落ちたりすると、やり直し。",
    ),
    "guide_v2": (
        "六十片碎片全部集齊了！\n\n每一章的故事都已打開。試著用更少的道具再過一次關，或回到故事裡，把訊息從頭讀完。",
        "六十片碎片全部集齐了！\n\n每一章的故事都已打开。试着用更少的道具再过一次关，或回到故事里，把讯息从头读完。",
        "All sixty fragments are gathered!\n\nEvery chapter of the story is open. Try the stages again with fewer "
        "props, or go back to the story and read the whole message.",
        "六十のかけらがすべてそろった！\n\nどの章の物語も開いている。もっと少ない道具でもう一度挑むか、物語に戻って便りを最初から読んでみよう。",
    ),
    "settings_title": ("設定", "设置", "Settings", "設定"),
    "language": ("語言", "语言", "Language", "言語"),
    "music": ("音樂", "音乐", "Music", "音楽"),
    "sound": ("音效", "音效", "Sound", "効果音"),
    "fragments": ("已收集碎片", "已收集碎片", "Fragments", "集めたかけら"),
    "ads_on": ("收集 50 片碎片，廣告就會關閉", "收集 50 片碎片，广告就会关闭", "Collect 50 fragments to turn ads off",
               "かけらを50個集めると広告が消えます"),
    "ads_off": ("廣告已關閉，謝謝你！", "广告已关闭，谢谢你！", "Ads are off. Thank you!", "広告はオフです。ありがとう！"),
    "reset": ("重設遊戲", "重置游戏", "Reset Game", "リセット"),
    "check": ("確定要重設嗎？\n所有進度都會清除。", "确定要重置吗？\n所有进度都会清除。", "Reset the game?\nAll progress will be erased.",
              "リセットしますか？\nすべての記録が消えます。"),
    "yes": ("重設", "重置", "Reset", "リセット"),
    "no": ("取消", "取消", "Cancel", "やめる"),
    "pop": ("廣告讓這款遊戲可以免費玩。\n集滿 50 片碎片，廣告就會關閉。", "广告让这款游戏可以免费玩。\n集满 50 片碎片，广告就会关闭。",
            "Ads keep this game free.\nOnce you collect 50 fragments, they turn off by themselves.",
            "広告のおかげで無料で遊べます。\nかけらを50個集めると、広告は自動で消えます。"),
    "ok": ("知道了", "知道了", "OK", "OK"),
    "web": ("我們的網頁", "我们的网页", "Our Web Page", "ウェブページ"),
}

# The game's web page (http or https), opened by a button of the pop-up window; empty: no button.
WEB_PAGE = ""


def rt(size, anchor=(0.5, 0.5), pivot=(0.5, 0.5), stretch=False):
    if stretch:
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                "pivot": [0.5, 0.5]}
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "sizeDelta": list(size),
            "pivot": list(pivot)}


def image(sprite=None, color=None, material=None, raycast=True, aspect=False):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if color:
        c["color"] = color
    if material:
        c["material"] = material
    if not raycast:
        c["raycastTarget"] = False
    if aspect:
        c["preserveAspect"] = True
    return c


def text(key_or_value, size, color=INK, align="MiddleCenter", face="Brush", material=None, lang=True, fit=False):
    value = T[key_or_value] if isinstance(key_or_value, str) and key_or_value in T else key_or_value
    shown = value[0] if isinstance(value, tuple) else value
    comps = [{"type": "Text", "text": shown, "fontSize": size, "color": color, "alignment": align,
              "raycastTarget": False, "face": face}]
    if fit:
        comps[0]["fitHeight"] = True
    if material:
        comps[0]["material"] = material
    if lang and isinstance(value, tuple):
        comps.append({"type": "SettingText", "settingType": 0, "text_ChineseTraditional": value[0],
                      "text_ChineseSimplified": value[1], "text_English": value[2], "text_Japanese": value[3]})
    return comps


def obj(name, comps=(), children=(), position=None, scale=None, rotation=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = list(position)
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    o["components"] = list(comps)
    if children:
        o["children"] = list(children)
    return o


def call(method, arg=None):
    c = {"target": "Scripts Menu", "method": "ConMenuX." + method}
    if arg is not None:
        c["arg"] = arg
    return c


def label(name, key, size, position, width=800, height=None, **kw):
    return obj(name, [rt((width, height or size * 2)), *text(key, size, **kw)], position=position)


def button(name, sprite, size, position, calls, caption=None, caption_size=40, material=None, rotation=None):
    kids = []
    if caption:
        kids.append(label("Label", caption, caption_size, (0, 0), width=size[0] - 40, material=material))
    return obj(name, [rt(size), image(sprite, material=material), {"type": "Button", "onClick": calls}], kids,
               position=position, rotation=rotation)


def icon(name, sprite, x, y, calls, caption):
    return obj(name, [rt((160, 160)), image(sprite), {"type": "Button", "onClick": calls}],
               [label("Caption", caption, 40, (0, -116), width=196, height=64)], position=(x, y))


# --- the carousel ----------------------------------------------------------------------------------

# A card in slider units (the holder halves them): the frame is 1100 x 1571 (the 700 x 1000 picture),
# its window 943 x 1194, centred 150 above the card's origin.
FRAME = (1100, 1571)
WINDOW = (943, 1194)
WINDOW_Y = 150
FRAME_Y = WINDOW_Y - 110
BAND_Y = FRAME_Y - FRAME[1] / 2 + 150


def card(c):
    name = f"Chapter {c:02d}"
    tc, sc, en, ja = CHAPTER_TITLES[c - 1]
    number = (f"第{NUMERALS[c - 1]}章", f"第{NUMERALS[c - 1]}章", f"Chapter {c}", f"第{NUMERALS[c - 1]}章")
    art_h = round(WINDOW[0] * 1920 / 1080 + 0.5)
    mask = [-WINDOW[0] / 2, WINDOW_Y - WINDOW[1] / 2, WINDOW[0], WINDOW[1]]
    return obj(f"Card {name}", [
        rt((WINDOW[0], art_h)),
        image(f"背景{c:02d}", material=f"Menu Card {c:02d}"),
        {"type": "Button", "onClick": [call("TouchChapterButton", name)]},
        {"type": "SpriteMask", "maskSize": mask, "maskMaterials": [f"Menu Card {c:02d}"]},
    ], [
        obj("Lock", [rt((330, 390)), image("選單鎖", raycast=False)], position=(0, WINDOW_Y)),
        # The frame takes touches too: a tap on the title band reaches the card's button above it.
        obj("Frame", [rt(FRAME), image("選單卡框")], position=(0, FRAME_Y)),
        label("Number", number, 72, (0, BAND_Y + 72), width=900, height=100, face="Plain"),
        label("Title", (tc, sc, en, ja), 108 if len(en) < 16 else 84, (0, BAND_Y - 48), width=1040, height=150),
    ], position=(1000 * c, 0), scale=[0.5, 0.5, 1])


def story():
    return obj("Card Story", [
        rt((WINDOW[0], WINDOW[1])),
        image("故事卡"),
        {"type": "Button", "onClick": [call("TouchStoryButton")]},
    ], [
        obj("Frame", [rt(FRAME), image("選單卡框")], position=(0, FRAME_Y - WINDOW_Y)),
        label("Number", "story_sub", 64, (0, BAND_Y - WINDOW_Y + 72), width=1000, height=100, face="Plain"),
        label("Title", "story", 108, (0, BAND_Y - WINDOW_Y - 48), width=1040, height=150),
    ], position=(0, WINDOW_Y), scale=[0.5, 0.5, 1])


def carousel():
    slider = obj("Slider", [rt((0, 0))], [story()] + [card(c) for c in range(1, 13)])
    return obj("Carousel", [
        rt((2160, 1800)),
        image(color=[1, 1, 1, 0]),
        {"type": "EventTrigger", "onBeginDrag": [call("BeginDragScroll", True)],
         "onEndDrag": [call("EndDragScroll", True)]},
    ], [slider], position=(0, 40), scale=[0.5, 0.5, 1])


def arrow(name, x, direction, rotation):
    return obj(name, [rt((150, 190)), {"type": "Button", "onClick": [call("TouchButtonRL", direction)]}], [
        obj("Hint", [rt((250, 250)), image("光環", raycast=False),
                     {"type": "Animator", "controller": "menu_hint"}], active=False),
        obj("Arrow", [rt((150, 190)), image("選單箭頭")], rotation=rotation),
    ], position=(x, 40))


# --- the panels -------------------------------------------------------------------------------------

FADE = "Menu Panel"


def dim():
    return obj("Dim", [rt((0, 0), stretch=True), image(color=[0.1, 0.08, 0.07, 0.55], material=FADE)])


def close(method, panel, y=-620):
    return button("Close", "按鈕", (360, 140), (0, y), [call(method, {"object": panel})], caption="close",
                  caption_size=52, material=FADE)


def panel_back(height=1500):
    return obj("Panel", [rt((900, height)), image("選單面板", material=FADE)])


def about_panel():
    path = "Canvas Menu/About Panel"
    content = obj("Content", [rt((720, 100), anchor=(0.5, 1), pivot=(0.5, 1)),
                              *text("about_text", 44, align="UpperLeft", face="Plain", material="Menu About Text",
                                    fit=True)])
    view = obj("Scroll View", [
        rt((760, 1000)),
        image(color=[1, 1, 1, 0]),
        {"type": "ScrollRect", "content": f"{path}/Scroll View/Viewport/Content",
         "viewport": f"{path}/Scroll View/Viewport", "vertical": True},
        {"type": "SpriteMask", "maskSize": [-380, -500, 760, 1000], "maskMaterials": ["Menu About Text"]},
    ], [obj("Viewport", [rt((760, 1000))], [content])], position=(0, 20))
    # child 1 of the panel object: the scroll view, whose child 0 is the viewport, child 0 of that the content
    back = dim()
    back["children"] = [panel_back()]
    return obj("About Panel", [rt((0, 0), stretch=True)], [
        back,
        view,
        obj("Frame", [rt((0, 0), stretch=True)], [
            label("Title", "about_title", 72, (0, 640), width=800, height=120, material=FADE),
            close("CloseAbout", path),
        ]),
    ], active=False)


def guide_panel():
    path = "Canvas Menu/Guide Panel"
    return obj("Guide Panel", [rt((0, 0), stretch=True)], [
        dim(),
        panel_back(),
        label("Title", "guide_title", 72, (0, 640), width=800, height=120, material=FADE),
        obj("Wizard Group", [rt((760, 1100))], [
            label("Wizard v1", "guide_v1", 46, (0, 20), width=760, height=1050, align="UpperLeft", face="Plain",
                  material=FADE),
            label("Wizard v2", "guide_v2", 50, (0, 20), width=760, height=1050, align="UpperLeft", face="Plain",
                  material=FADE),
        ]),
        close("CloseWizard", path),
    ], active=False)


def switch(name, index, y):
    return obj(name, [rt((260, 120))], [
        obj("On", [rt((260, 120)), image("選單開關_開", material=FADE),
                   {"type": "Button", "onClick": [call("TouchSettingLR", index)]}]),
        obj("Off", [rt((260, 120)), image("選單開關_關", material=FADE),
                    {"type": "Button", "onClick": [call("TouchSettingLR", index)]}], active=False),
    ], position=(190, y))


def settings_panel():
    path = "Canvas Menu/Settings Panel"
    small_arrow = lambda name, x, i, rot: obj(name, [rt((120, 120)), image("選單箭頭", material=FADE),  # noqa: E731
                                                    {"type": "Button", "onClick": [call("TouchSettingLR", i)]}],
                                              position=(x, 0), rotation=rot)
    return obj("Settings Panel", [rt((0, 0), stretch=True)], [
        dim(),
        panel_back(),
        obj("Texts", [rt((0, 0))], [
            label("Title", "settings_title", 72, (0, 640), width=800, height=120, material=FADE),
            label("Language", "language", 52, (0, 470), width=600, height=80, material=FADE),
            label("Music", "music", 52, (-190, 240), width=300, height=80, material=FADE),
            label("Sound", "sound", 52, (-190, 80), width=300, height=80, material=FADE),
        ]),
        obj("Language Switch", [rt((700, 120))], [
            obj("Name", [rt((420, 110)), *text("繁體中文", 56, face="Plain", material=FADE, lang=False)]),
            small_arrow("Previous", -300, 0, 180),
            small_arrow("Next", 300, 1, 0),
        ], position=(0, 370)),
        switch("Music Switch", 2, 240),
        switch("Sound Switch", 3, 80),
        obj("Platform", [rt((0, 0))], [obj("Google", [rt((760, 300))], [
            obj("TenguAds", [rt((760, 300)), image(color=[1, 1, 1, 0], material=FADE),
                             {"type": "Button", "onClick": [call("TouchAdsTengu")]}], [
                label("Caption", "fragments", 46, (0, 100), width=700, height=70, material=FADE),
                obj("Dialog box", [rt((320, 110)), image("按鈕", material=FADE, raycast=False)], [
                    obj("Text", [rt((300, 100)), *text("0 / 50", 56, face="Plain", material=FADE, lang=False)]),
                ], position=(0, 10)),
                label("Notice", "ads_on", 38, (0, -90), width=740, height=60, face="Plain", material=FADE),
            ]),
            obj("TenguAdsRemove", [rt((760, 200))], [
                label("Notice", "ads_off", 46, (0, 0), width=740, height=80, face="Plain", material=FADE),
            ], active=False),
        ], position=(0, -170))]),
        obj("Reset", [rt((420, 140)), image("按鈕", material=FADE),
                      {"type": "Button", "onClick": [call("TouchSettingLR", 4)]}], [
            label("Label", "reset", 52, (0, 0), width=380, height=120, material=FADE),
        ], position=(0, -430)),
        close("CloseSetting", path),
    ], active=False)


def check_window():
    return obj("Check Window", [rt((0, 0), stretch=True), image(color=[0.1, 0.08, 0.07, 0.6])], [
        obj("Panel", [rt((860, 620)), image("選單面板")], [
            label("Question", "check", 52, (0, 110), width=760, height=260, face="Plain"),
            button("Yes", "按鈕", (300, 130), (-170, -170), [call("TouchSettingLR", 6)], caption="yes",
                   caption_size=50),
            button("No", "按鈕", (300, 130), (170, -170), [call("TouchSettingLR", 5)], caption="no", caption_size=50),
        ]),
    ], active=False)


def pop_window():
    return obj("Pop Window", [rt((0, 0), stretch=True), image(color=[0.1, 0.08, 0.07, 0.6])], [
        obj("Panel", [rt((860, 800)), image("選單面板")], [
            label("Message", "pop", 46, (0, 170), width=740, height=320, face="Plain"),
            *([button("Web", "按鈕", (380, 130), (0, -110), [call("OpenWebLink", WEB_PAGE)], caption="web",
                      caption_size=44)] if WEB_PAGE else []),
            button("OK", "按鈕", (300, 130), (0, -270 if WEB_PAGE else -190), [call("CloseAdsTengu")], caption="ok",
                   caption_size=50),
        ]),
    ], active=False)


def scene():
    canvas = obj("Canvas Menu", [{"type": "Canvas", "sortingOrder": 10}, {"type": "GraphicRaycaster"}], [
        obj("Backdrop", [rt((0, 0), stretch=True), image("背景08", color=[0.9, 0.88, 0.84, 1], raycast=False)]),
        label("Heading", "heading", 84, (0, 780), width=800, height=140),
        carousel(),
        arrow("Button Left", -445, "Left", 180),
        arrow("Button Right", 445, "Right", 0),
        obj("Wizard", [rt((200, 200)), image("天狗", raycast=False, aspect=True),
                       {"type": "Animator", "controller": "menu_wizard"}], position=(380, -470)),
        obj("Back", [rt((150, 150), anchor=(0, 1)), image("選單返回"),
                     {"type": "Button", "onClick": [call("TouchBackButton")]}],
            [label("Caption", "back", 40, (0, -110), width=220, height=64)], position=(120, -130)),
        obj("Bottom Bar", [rt((1080, 300), anchor=(0.5, 0), pivot=(0.5, 0))], [
            icon("About", "選單關於", -400, 180, [call("TouchAbout", {"object": "Canvas Menu/About Panel"})], "about"),
            icon("Guide", "選單指南", -200, 180, [call("TouchWizard", {"object": "Canvas Menu/Guide Panel"})],
                 "guide"),
            icon("Settings", "選單設定", 0, 180, [call("TouchSetting", {"object": "Canvas Menu/Settings Panel"})],
                 "settings"),
            icon("Leaderboard", "選單排行", 200, 180, [call("TouchGPGS_Controller")], "leaderboard"),
            icon("Achievements", "選單成就", 400, 180, [call("TouchGPGS_Achievements")], "achievements"),
        ], position=(0, 0)),
        about_panel(),
        guide_panel(),
        settings_panel(),
        check_window(),
        pop_window(),
    ])
    cards = ["Canvas Menu/Carousel/Slider"] + ["Canvas Menu/Carousel/Slider/Card Story"] + [
        f"Canvas Menu/Carousel/Slider/Card Chapter {c:02d}" for c in range(1, 13)]
    settings = "Canvas Menu/Settings Panel"
    scripts = obj("Scripts Menu", [{
        "type": "ConMenuX",
        "mainCamera": "Main Camera",
        "menuCanvas": "Canvas Menu",
        "buttonTarget": cards,
        "buttonLeft": "Canvas Menu/Button Left",
        "buttonRight": "Canvas Menu/Button Right",
        "animatorWizard": "Canvas Menu/Wizard",
        "alphaMaterial": FADE,
        "aboutStoryTextGroup": "Canvas Menu/About Panel/Scroll View/Viewport/Content",
        "textSettingGroup": f"{settings}/Texts",
        "languageGroup": f"{settings}/Language Switch",
        "musicGroup": f"{settings}/Music Switch",
        "musicGroupEnable": f"{settings}/Music Switch/On",
        "musicGroupDisable": f"{settings}/Music Switch/Off",
        "soundGroup": f"{settings}/Sound Switch",
        "soundGroupEnable": f"{settings}/Sound Switch/On",
        "soundGroupDisable": f"{settings}/Sound Switch/Off",
        "buttonResetTheGame": f"{settings}/Reset",
        "checkWindow": "Canvas Menu/Check Window",
        "popWindow": "Canvas Menu/Pop Window",
        "saveKeysHolder": "state/save_keys_holder",
    }])
    camera = obj("Main Camera", [{"type": "Camera", "orthographicSize": 10,
                                  "backgroundColor": [0.937, 0.902, 0.824, 1]},
                                 {"type": "Physics2DRaycaster"}], position=(0, 0, -10))
    camera["tag"] = "MainCamera"
    return {"format": 1, "scene": "2 Menu", "objects": [camera, scripts, canvas]}


HEADER = ("// The main menu: the chapter carousel (story card and twelve chapter cards), the about, guide and\n"
          "// settings panels, the reset check, the pop-up window and the games-service buttons.\n"
          "// Written by tools/scenes/menu_scene.py; change that script, not this file.\n")


def main():
    return write_or_check(OUT, HEADER, scene(), "menu_scene.py", "--check" in sys.argv)


if __name__ == "__main__":
    sys.exit(main())
