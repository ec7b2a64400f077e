"""The twelve chapters' colours, from the content direction's table.

sky: top and bottom of the backdrop's sky; far, near: the two layers of land; accent: the one strong
colour of the chapter (never vermilion: that is kept for the fragment, the seal and the face); light: its highlight (fragment glow, foam, moonlight).
"""

CHAPTERS = [
    # 1 cold mountain: pale snow peaks, ink grey; its one vermilion is the fragment, the accent is indigo
    dict(sky=("#e9e5dc", "#cfd4d6"), far="#aeb3b6", near="#6f7377", accent="#3f5a7a", light="#ffffff"),
    # 2 thunder over the dark abyss: violet night, gold lightning
    dict(sky=("#241a3d", "#4a3470"), far="#3a2a5c", near="#1d1530", accent="#e0b43a", light="#fff0b0"),
    # 3 flame in darkness: charcoal, ember orange
    dict(sky=("#1e1c1c", "#3d3331"), far="#35302e", near="#201d1c", accent="#e2662a", light="#ffc070"),
    # 4 calm sea over the abyss: deep teal, foam white
    dict(sky=("#cfe3df", "#5f9c9c"), far="#2f7a7c", near="#1f5f66", accent="#e9f2ee", light="#ffffff"),
    # 5 moon, bamboo, rattan, pillar: indigo, bamboo green, moon silver
    dict(sky=("#1f2550", "#3d4a80"), far="#2e3466", near="#2c4a30", accent="#5f8f4e", light="#dfe2ea"),
    # 6 the selfless illusion: mist pink, mirror blue
    dict(sky=("#f4dfe2", "#e2b9c1"), far="#c9a3b4", near="#8fb3d4", accent="#6f95c0", light="#ffffff"),
    # 7 the gods sealed: temple red, gold seals
    dict(sky=("#f0d9c0", "#d99a7a"), far="#a84a3a", near="#6e2a22", accent="#d6a63a", light="#fff2c8"),
    # 8 the seal undone: dawn gold, white
    dict(sky=("#fff6e0", "#f0c878"), far="#e6b65e", near="#c99240", accent="#ffffff", light="#fffbef"),
    # 9 the frozen land: ice blue, white
    dict(sky=("#f4fafd", "#a9d2e6"), far="#9cc8e0", near="#5f9cc0", accent="#ffffff", light="#ffffff"),
    # 10 blazing sand: ochre, sand, a sun-burnt sienna
    dict(sky=("#f6e2b4", "#e2b46a"), far="#d9a55a", near="#b9803a", accent="#9c5a2c", light="#fff0c8"),
    # 11 ruins of the split earth: rust, stone grey
    dict(sky=("#d9cfc6", "#a7928a"), far="#8a7d77", near="#5e524d", accent="#9a4d2e", light="#f0e0d0"),
    # 12 the land of a thousand years: every colour of the journey
    dict(sky=("#fbf3df", "#cfe0ea"), far="#8fb3a4", near="#5f7f5a", accent="#d6a63a", light="#ffffff"),
]

# The stage menu's own accent (lever knob, panel corners, title frame): the first chapter's accent, so
# that vermilion stays the fragment's, the seal's and the Tengu's face's alone.
UI_ACCENT = CHAPTERS[0]["accent"]
UI_GOLD = "#c79a3e"

# The fragment colours of each chapter: body, facet highlight, glow. Chosen to stand out from the
# chapter's backdrop; where the chapter's own colour would sink into it, the fragment takes vermilion.
FRAGMENT = [
    ("#d9472b", "#f6b3a2", "#ff8a6a"),
    ("#e0b43a", "#fff0b0", "#ffe070"),
    ("#e2662a", "#ffc070", "#ff9a40"),
    ("#3fa6a6", "#c8f0ec", "#8ff0e8"),
    ("#8fa6c8", "#eef2fa", "#c8d8ff"),
    ("#d98aa8", "#fbe0ea", "#ffb8d0"),
    ("#e0a82a", "#fff2c8", "#ffe08a"),  # gold seal: a red one would be lost on the temple red
    ("#d9472b", "#f6b3a2", "#ffd08a"),  # vermilion: a gold one would be lost in the dawn
    ("#6fb6e0", "#eaf8ff", "#b0e8ff"),
    ("#c8402e", "#f6e2b4", "#ffb060"),
    ("#d9472b", "#f6b3a2", "#ffa070"),  # vermilion: rust would be lost on the rust and stone
    ("#7a5fc0", "#f0e8ff", "#ffffff"),
]
