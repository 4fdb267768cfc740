"""The road into the game: the splash, the start-up scene with the privacy notice, and the main
menu with its panels over a 3D backdrop of the range.

Every canvas here is 900 x 900 units and expands along the longer side of the screen (Canvas
"expand"), so a layout kept inside that square reads at 16:9, 4:3, 21:9 and upright 9:16 alike.
The top 90 units stay free for the banner."""
from lib import *
from hud import button, rounded, save_notice
import settings_panel

REF = [900, 900]
INK = "#0b1424"
PLATE = "#12203ae8"
GREEN, BLUE, GREY, AMBER, RED = "#2f9e55", "#2a6fb8", "#5b6478", "#d99a1e", "#c0392b"
TITLE = "GLASS RANGE"

def canvas(kids, order=0):
    return obj("Canvas", comps=[{"type": "Canvas", "referenceResolution": REF, "expand": True, "sortingOrder": order}], kids=kids)

def label(name, t, pos, size, font=30, color="#ffffff", anchor=(0.5, 0.5), bold=True, align=None):
    return obj(name, comps=[rect(anchor, pos=pos, size=size), text(t, font, color, align=align, bold=bold)])

def one_line(o):
    # The label's text drawn smaller where it would not fit its rectangle on one line.
    for c in o["components"]:
        if c["type"] == "Text": c["shrinkToFit"] = True
    return o

def plate(name, size, pos=(0, 0), kids=None, color=PLATE, anchor=(0.5, 0.5), raycast=False):
    return obj(name, comps=[rect(anchor, pos=pos, size=size), image("roundedRect", color, raycast=raycast, params=rounded(size, 28))], kids=kids)

def slide(path, out_x=0.0, out_y=0.0, time=0.45, ease="EaseOutBack", **kw):
    # A UI slide: a panel at anchored (0, 0) comes in from (100 out_x, 100 out_y).
    c = {"type": "AceTweener", "selectedType": "Position", "rect": path, "OutX": out_x, "OutY": out_y,
         "timetoFinishTween": time, "ease": ease}
    c.update(kw)
    return c

def panel(name, group, kids, active=False, out_x=25.0, out_y=0.0, extra=None, dim=False):
    path = f"Canvas/{name}"
    comps = [full()]
    if dim: comps.append(image("white", "#04070cb0"))
    comps.append(slide(path, out_x, out_y, ScriptName=group))
    if extra: comps += extra
    return obj(name, active=active, comps=comps, kids=kids)

def box_panel(title_text, size, kids, title_color="#ffd23a"):
    # A plate a little below the centre, clear of the top bar.
    return plate("Box", size, (0, -40), [label("Title", title_text, (0, size[1] / 2 - 50), (size[0] - 40, 60), 44, title_color)] + kids)

def camera(anim=True):
    # An upright phone sees as far sideways as a square screen: the gun on display keeps clear of
    # the plates beside it, and the table and the crate stay in view.
    comps = [{"type": "Camera", "fieldOfView": 55, "minHorizontalFieldOfView": 55, "nearClipPlane": 0.05, "farClipPlane": 300}]
    if anim:
        keys = [[0, 0, 1.65, -4.2], [4, 0.25, 1.72, -4.1], [8, 0, 1.65, -4.2], [12, -0.25, 1.6, -4.1], [16, 0, 1.65, -4.2]]
        comps.append({"type": "Animation", "clip": "sway", "playAutomatically": True, "wrapMode": "Loop",
                      "clips": {"sway": {"length": 16, "tracks": [{"path": "", "property": "position", "keys": keys}]}}})
    return obj("Main Camera", pos=(0, 1.65, -4.2), rot=(8, 0, 0), tag="MainCamera", comps=comps)

def spin(length=12):
    keys = [[round(length * i / 4, 3), 0, 90 * i, 0] for i in range(5)]
    return {"type": "Animation", "clip": "spin", "playAutomatically": True, "wrapMode": "Loop",
            "clips": {"spin": {"length": length, "tracks": [{"path": "", "property": "rotation", "keys": keys}]}}}

def guns(scale):
    # One model per gun; SelectedGunDisplay shows the one the player plays with.
    return [obj(f"Gun{i}", active=(i == 0), scale=scale, comps=[model("gun", index=i)]) for i in range(10)]

def gun_display(name, pos, scale, prefix, active=True, length=12):
    return obj(name, pos=pos, active=active, comps=[{"type": "SelectedGunDisplay", "guns": [f"{prefix}/Turntable/Gun{i}" for i in range(10)]}], kids=[
        obj("Turntable", comps=[spin(length)], kids=guns(scale))])

def stage_fit(stage):
    # The gun on display keeps to the free space between the gun selection's plates.
    p = "Canvas/PlayerSelectionPanel"
    stage["components"].append({"type": "GunStageFit", "viewCamera": "Main Camera",
                                "guns": [f"GunStage/Turntable/Gun{i}" for i in range(10)],
                                "keepClearOf": [f"{p}/Info", f"{p}/PricePlate", f"{p}/VideoPanel", f"{p}/ChannelLink", f"{p}/FreeCoin"],
                                "ceiling": f"{p}/TitlePlate", "floor": f"{p}/Thumb0"})
    return stage

def thumb_studio():
    # Out of sight under the ground: each gun on a stand of its own with the camera that draws it
    # into its thumbnail, once, when the menu loads.
    stands = [obj(f"Stand{i}", pos=(3 * i, 0, 0), kids=[
        obj("Gun", comps=[model("gun", index=i)]),
        obj("Camera", comps=[{"type": "Camera", "enabled": False, "targetTexture": f"GunThumb{i}", "targetSize": [160, 160],
                              "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 0], "fieldOfView": 30}])]) for i in range(10)]
    return obj("GunThumbStudio", pos=(0, -60, 0), comps=[{"type": "GunThumbnails",
                                                          "cameras": [f"GunThumbStudio/Stand{i}/Camera" for i in range(10)],
                                                          "guns": [f"GunThumbStudio/Stand{i}/Gun" for i in range(10)]}], kids=stands)

def backdrop():
    # The range at dusk: a table of bottles on the left, the player's gun on a crate on the right.
    bottles = [("wine", "#3c8a4cd0"), ("soda", "#b04a2ad0"), ("beer", "#8a5a20d0"), ("potion", "#6a3ac8d0"), ("whisky", "#c08a30d0")]
    out = [
        settings(fog=True, fogColor="#e6b890", fogStart=20, fogEnd=80, skyTop="#30407a", skyHorizon="#f0b070", skyBottom="#5a5040"),
        light(rot=(30, -50, 0), color="#ffe2c0", intensity=1.1, ambient="#5a5668"),
        camera(),
        # Out past the fog's end, so a wide screen's corners see no edge of the meadow.
        obj("Ground", comps=[model("ground", size=240, color="#7a9a4a", texture="grass", tile=3, cells=16, seed=7)]),
        obj("Fence", pos=(0, 0, 5.5), comps=[model("fence", length=14, height=1)]),
        obj("Tree1", pos=(-5.5, 0, 9), comps=[model("tree", height=7, seed=5, style="pine")]),
        obj("Tree2", pos=(4.8, 0, 10), comps=[model("tree", height=6, seed=2, style="round")]),
        obj("Tree3", pos=(9, 0, 14), comps=[model("tree", height=8, seed=9, style="pine")]),
        obj("Rock", pos=(3.4, 0, 3.2), rot=(0, 30, 0), comps=[model("rock", size=0.7, seed=4)]),
        obj("BottleTable", pos=(-1.75, 0, 1.1), rot=(0, 12, 0), comps=[model("table", width=1.5, depth=0.7)], kids=[
            obj(f"Bottle{i + 1}", pos=(-0.56 + 0.28 * i, 0.75, 0.04 * (i % 2)), comps=[mesh("bottle", {"shape": s, "color": c}, transparent=True)])
            for i, (s, c) in enumerate(bottles)]),
        obj("GunCrate", pos=(1.8, 0, 1.0), rot=(0, -20, 0), comps=[model("crate", size=0.8)]),
        gun_display("MenuGun", (1.8, 1.1, 1.0), 2.0, "MenuGun"),
        # Shown while the gun selection is open: the gun large, in front of the camera.
        stage_fit(gun_display("GunStage", (0, 1.4, -2.4), 1.5, "GunStage", active=False, length=8)),
        thumb_studio(),
    ]
    return out

# --- The splash ------------------------------------------------------------------------------
def splash():
    return [
        obj("Main Camera", tag="MainCamera", comps=[{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": "#0b1424"}]),
        obj("Splash", comps=[{"type": "SplashScreen", "LoadingBar": "Canvas/Bar/Fill", "prepareClips": ["MainMenuMusic"]}]),
        canvas([
            obj("Background", comps=[full(), image("white", INK, raycast=False)]),
            label("Title", TITLE, (0, 60), (820, 110), 84),
            label("Tagline", "Three ranges. One steady hand.", (0, -10), (820, 44), 28, "#9fb4d4", bold=False),
            plate("Bar", (520, 26), (0, -120), color="#ffffff30", kids=[
                obj("Fill", comps=[full(), image("white", "#ffd23a", raycast=False, imageType="Filled", fillMethod="Horizontal", fillAmount=0)])]),
        ]),
    ]

# --- The start-up scene ----------------------------------------------------------------------
def startup():
    policy = [
        "Glass Range keeps your progress (coins, guns, levels) on this device only.",
        "The game shows ads from our own studio; no ad network receives your data.",
        "Tap PRIVACY POLICY to read the whole policy in your browser.",
    ]
    # Behind the screen's plates, a small corner of the range: drawing its kinds of surface here
    # (sky, lit, textured, see-through) gets the graphics driver ready for the menu that follows.
    warm = [
        settings(fog=True, fogColor="#e6b890", fogStart=20, fogEnd=80, skyTop="#30407a", skyHorizon="#f0b070", skyBottom="#5a5040"),
        light(rot=(30, -50, 0), color="#ffe2c0", intensity=1.1, ambient="#5a5668"),
        obj("Main Camera", pos=(0, 1.2, -2.5), rot=(10, 0, 0), tag="MainCamera", comps=[{"type": "Camera", "fieldOfView": 55}]),
        obj("Ground", comps=[model("ground", size=20, color="#7a9a4a", texture="grass", tile=3, cells=4, seed=7)]),
        obj("Crate", pos=(0.6, 0, 0.5), comps=[model("crate", size=0.6)]),
        obj("Table", pos=(-0.6, 0, 0.5), comps=[model("table", width=0.8, depth=0.5)]),
        obj("Bottle", pos=(-0.6, 0.75, 0.5), comps=[mesh("bottle", {"shape": "wine", "color": "#3c8a4cd0"}, transparent=True)]),
        obj("Gun", pos=(0.6, 0.75, 0.5), scale=1.5, comps=[model("gun", index=0)]),
        obj("Tree", pos=(2.5, 0, 5), comps=[model("tree", height=5, seed=5, style="pine")]),
    ]
    return warm + [
        obj("StartUp", comps=[{"type": "LoadingScript", "loading": "Canvas/Loading/BarFrame/Bar", "Privacy": "Canvas/Privacy",
                               "loadingScreen": "Canvas/Overlay"}]),
        canvas([
            obj("Background", comps=[full(), image("white", INK, raycast=False)]),
            obj("Loading", comps=[full()], kids=[
                label("Title", TITLE, (0, 60), (820, 110), 84),
                plate("BarFrame", (520, 26), (0, -120), color="#ffffff30", kids=[
                    # Grows along x from the left edge while the menu loads.
                    obj("Bar", scale=(0, 1, 1), comps=[rect((0, 0), (1, 1), (0, 0), (0, 0), pivot=(0, 0.5)), image("white", "#ffd23a", raycast=False)])]),
                label("Hint", "Loading the range...", (0, -170), (600, 36), 24, "#9fb4d4", bold=False),
            ]),
            obj("Privacy", comps=[full(), image("white", "#04070cc0")], kids=[
                plate("Box", (820, 600), (0, -20), [
                    label("Title", "YOUR PRIVACY", (0, 240), (760, 60), 44, "#ffd23a"),
                    *[label(f"Line{i + 1}", t, (0, 140 - 80 * i), (740, 76), 25, "#e8eef8", bold=False) for i, t in enumerate(policy)],
                    obj("PolicyLink", comps=[rect(pos=(0, -150), size=(360, 64)), image("roundedRect", BLUE, params=rounded((360, 64), 26)),
                                             {"type": "AceButton"},
                                             {"type": "ButtonCallbacks", "onPress": [{"object": "StartUp", "component": "LoadingScript", "method": "PolicyLink"}]}],
                        kids=[obj("Label", comps=[full(), text("PRIVACY POLICY", 26, "#ffffff", bold=True)])]),
                    obj("Accept", comps=[rect(pos=(0, -240), size=(360, 84)), image("roundedRect", GREEN, params=rounded((360, 84), 30)),
                                         {"type": "AceButton"},
                                         {"type": "ButtonCallbacks", "onPress": [{"object": "StartUp", "component": "LoadingScript", "method": "WaitforLoad"}]}],
                        kids=[obj("Label", comps=[full(), text("ACCEPT", 36, "#ffffff", bold=True)])]),
                ])]),
            # Covers the notice for the scene's first two seconds.
            obj("Overlay", comps=[full(), image("white", INK)], kids=[
                label("Title", TITLE, (0, 60), (820, 110), 84),
                label("Tagline", "Three ranges. One steady hand.", (0, -10), (820, 44), 28, "#9fb4d4", bold=False)]),
        ]),
    ]

# --- The main menu ---------------------------------------------------------------------------
CREDITS = [
    ("SDL2, SDL2_mixer, SDL2_ttf", "zlib licence"),
    ("libepoxy", "MIT licence"),
    ("GLM", "MIT licence"),
    ("Bullet Physics", "zlib licence"),
    ("SQLite", "public domain"),
    ("libcurl", "curl licence (MIT style)"),
    ("pugixml", "MIT licence"),
    ("nlohmann/json", "MIT licence"),
    ("stb", "public domain / MIT licence"),
    ("DejaVu fonts", "Bitstream Vera licence"),
]

GROUPS = [("MainMenu", "MainMenuPanel"), ("PlayerSelection", "PlayerSelectionPanel"), ("LevelSelection", "LevelSelectionPanel"),
          ("ControllerSelection", "ControllerSelectionPanel"), ("CreditMenu", "CreditPanel"), ("ExitMenu", "ExitPanel"),
          ("FreeCurrency", "FreeCoinsPanel"), ("Store", "StorePanel"), ("TotalCurrency", "TopBar/Coins"), ("Loading", "LoadingPanel"),
          ("PlayerSelectBuy", "PurchacePopUp"), ("PlayerSelectInfficient", "InsufficientFundPopUp"),
          ("InsufficientPopUp", "StoreInsufficientPopUp")]

PLACES = [("Forest", "FOREST"), ("Street", "STREET"), ("Airport", "AIRPORT")]
LEVELS_A_PAGE = 15
LEVEL_PANEL = "Canvas/LevelSelectionPanel/Box"

def level_button(place, i, pos):
    # Named after its scene; locked until the level before it was won. A level whose scene is not
    # in the build shows SOON (the game checks the scene list when the menu opens).
    name = f"{place}Level{i}"
    path = f"{LEVEL_PANEL}/Pages/{place}/{name}"
    size = (104, 104)
    lock = obj("Lock", comps=[full(), image("roundedRect", "#0b1424d8", raycast=False, params=rounded(size, 30))], kids=[
        obj("Shackle", comps=[rect(pos=(0, 14), size=(40, 40)), image("ring", "#c8d2e0", raycast=False, params={"size": 128, "thickness": 22})]),
        obj("Body", comps=[rect(pos=(0, -12), size=(52, 38)), image("roundedRect", "#c8d2e0", raycast=False, params=rounded((52, 38), 8))])])
    return obj(name, comps=[rect(pos=pos, size=size), image("roundedRect", GREEN, params=rounded(size, 30)),
                            {"type": "AceButton", "SelectedButtonType": "EventGenerator"},
                            {"type": "UnlockLevel", "LockImage": f"{path}/Lock", "PreLevelName": f"{place}Level{i - 1}" if i > 1 else "",
                             "Number": f"{path}/Number", "BestScore": f"{path}/Best", "ComingSoon": f"{path}/Soon",
                             "Stars": [f"{path}/Stars/Star{k}" for k in range(1, 4)]}], kids=[
        obj("Number", comps=[rect((0, 0), (1, 1), (0, 12), (0, 0)), text(str(i), 40, "#ffffff", bold=True)]),
        # The level's best stars, along the top of the tile.
        obj("Stars", comps=[rect((0.5, 1), pos=(0, -14), size=(90, 22))], kids=[
            obj(f"Star{k}", active=False, comps=[rect(pos=(-26 + 26 * (k - 1), 0), size=(24, 22)), text("\u2605", 20, "#ffd23a", bold=True)])
            for k in range(1, 4)]),
        obj("Best", comps=[rect((0.5, 0), pos=(0, 18), size=(100, 24)), text("0", 18, "#ffe7a0", bold=True)]),
        lock,
        obj("Soon", active=False, comps=[full(), image("roundedRect", "#3a4456f0", raycast=False, params=rounded(size, 30))], kids=[
            label("Label", "SOON", (0, 0), (100, 40), 22, "#9fb4d4")]),
        watch_badge(50)])

def watch_badge(size):
    # WATCH the level's kept best run: a round badge on the tile's upper right corner, shown only
    # where there is one; it names itself after its tile's level.
    return obj("Watch", comps=[rect((1, 1), pos=(size * 0.14, size * 0.14), size=(size, size)), image("circle", "#7a5aa8", params={"size": 64, "softness": 0.06}),
                               {"type": "AceButton", "SelectedButtonType": "EventGenerator"}, {"type": "LevelWatchButton"}], kids=[
        obj("Label", comps=[full(), text("\u25b6", int(size * 0.5), "#ffffff", bold=True)])])

def level_pages():
    pages = []
    for place, _ in PLACES:
        kids = [level_button(place, i + 1, (-260 + 130 * (i % 5), 92 - 112 * (i // 5))) for i in range(LEVELS_A_PAGE)]
        pages.append(obj(place, active=(place == "Forest"), comps=[full()], kids=kids))
    return obj("Pages", comps=[full()], kids=pages)

# The star levels: each rewarded video completes the next numbered level with three stars.
STAR_PANEL = "Canvas/LevelSelectionPanel/VideoUnlock"
STAR_LEVELS = 9  # Level_1 and the eight after it

def star_level(n):
    # A numbered level button: its number, a lock until the level before it has stars, and three
    # stars. The copies that LevelButtonCreator makes follow their own parts.
    path = f"{STAR_PANEL}/Box/Levels/Level_{n}"
    size = (84, 84)
    return obj(f"Level_{n}", comps=[rect(size=size), {"type": "LevelObject"},
                                    {"type": "LevelUnLocker", "lockButton": f"{path}/Lock", "levelCount": f"{path}/Count",
                                     "buttonImage": f"{path}/Image", "Stars": [f"{path}/Stars/Star{k}" for k in range(1, 4)]}], kids=[
        # Takes the level's name when shown, and taps once the level is open.
        obj("Image", comps=[full(), image("roundedRect", BLUE, raycast=False, params=rounded(size, 24)),
                            {"type": "AceButton", "SelectedButtonType": "EventGenerator"}]),
        obj("Count", comps=[rect((0, 0), (1, 1), (0, 10), (0, 0)), text(str(n), 34, "#ffffff", bold=True)]),
        obj("Stars", comps=[rect((0.5, 0), pos=(0, 14), size=(84, 24))], kids=[
            obj(f"Star{k}", active=False, comps=[rect(pos=(-24 + 24 * (k - 1), 0), size=(26, 26)), text("\u2605", 24, "#ffd23a", bold=True)])
            for k in range(1, 4)]),
        # Takes the tap of a locked level, which says which level to win.
        obj("Lock", comps=[full(), image("roundedRect", "#0b1424d8", raycast=True, params=rounded(size, 24))], kids=[
            obj("Shackle", comps=[rect(pos=(0, 10), size=(32, 32)), image("ring", "#c8d2e0", raycast=False, params={"size": 128, "thickness": 22})]),
            obj("Body", comps=[rect(pos=(0, -10), size=(42, 30)), image("roundedRect", "#c8d2e0", raycast=False, params=rounded((42, 30), 8))])]),
        watch_badge(44)])

def star_panel():
    # Over the level selection, inside its panel so it slides with it.
    box = f"{STAR_PANEL}/Box"
    return obj("VideoUnlock", active=False, comps=[full(), image("white", "#04070cb0"),
                                                     {"type": "videoUnlockLevel", "infoText": f"{box}/Info", "buttonText": f"{box}/watchVideoLevel/Label",
                                                      "LevelSelMenu": "Canvas/LevelSelectionPanel"}], kids=[
        plate("Box", (760, 480), (0, -40), [
            label("Title", "CHALLENGES", (0, 190), (700, 60), 44, "#ffd23a"),
            label("Info", "Watch a video: ##### gets three stars.", (0, 130), (700, 44), 26, "#e8eef8", bold=False),
            obj("Levels", comps=[rect(pos=(0, 10), size=(560, 200)),
                                 {"type": "GridLayoutGroup", "cellSize": [84, 84], "spacing": [22, 22], "constraintCount": 5},
                                 {"type": "LevelButtonCreator", "FirstButton": f"{box}/Levels/Level_1", "ObjToCreateCount": STAR_LEVELS}],
                kids=[star_level(1)]),
            button("watchVideoLevel", "Watch Video ", (-140, -170), size=(300, 80), color=AMBER, font=28),
            button("backToLevelSelection", "BACK", (170, -170), size=(220, 80), color=GREY)], color="#12203aff", raycast=True)])

def main_menu_panel():
    col = [("Play", "PLAY", 40, (440, 104), GREEN, 50), ("Store", "STORE", -70, (400, 76), BLUE, 32),
           ("FreeCoins", "FREE COINS", -160, (400, 76), AMBER, 32), ("Credit", "CREDITS", -250, (400, 76), GREY, 32),
           ("Exit", "EXIT", -340, (400, 76), RED, 32)]
    return panel("MainMenuPanel", "MainMenu", active=True, out_x=-25, kids=[
        label("Title", TITLE, (0, -215), (860, 96), 78, anchor=(0.5, 1)),
        # Bold white over the dusk sky: a thin cream line faded into it.
        label("Tagline", "Break every bottle. Beat the clock.", (0, -280), (800, 40), 26, "#ffffff", anchor=(0.5, 1)),
        *[glossy(button(n, l, (0, y), size=s, color=c, font=f), c) for n, l, y, s, c, f in col],
        # Under the promotion's squares, across the whole width.
        save_notice("Canvas/MainMenuPanel/SaveNotice", rect((0.5, 0), pos=(0, 26), size=(860, 40))),
    ] + promotion())

def shade(color, k):
    # The colour lightened (k > 0, towards white) or darkened (k < 0, towards black).
    rgb = [int(color[i:i + 2], 16) for i in (1, 3, 5)]
    rgb = [round(c + (255 - c) * k) if k > 0 else round(c * (1 + k)) for c in rgb]
    return "#" + "".join(f"{c:02x}" for c in rgb)

def glossy(b, color):
    # The main menu's big buttons shade from a lighter top to a darker bottom.
    b["components"].append({"type": "Gradient", "topColor": shade(color, 0.22), "bottomColor": shade(color, -0.22)})
    return b

def top_bar():
    circle = {"size": 128, "softness": 0.04}
    return obj("TopBar", comps=[full()], kids=[
        obj("Coins", comps=[rect((0, 1), pos=(150, -130), size=(250, 70)), image("roundedRect", "#0b1424c8", raycast=False, params=rounded((250, 70), 22)),
                            {"type": "AceTweener", "selectedType": "UIPosition", "ScriptName": "TotalCurrency"}], kids=[
            obj("Coin", comps=[rect((0, 0.5), pos=(38, 0), size=(44, 44)), image("circle", "#ffd23a", raycast=False, params=circle)], kids=[
                label("Mark", "$", (0, 0), (44, 44), 28, "#8a5a00")]),
            # A balance of millions stays on one line, smaller.
            one_line(obj("Amount", comps=[rect((0, 0), (1, 1), (30, 0), (-80, 0)), text("0", 36, "#ffffff", bold=True),
                                          {"type": "TotalCurrency", "TotalCurrencytext": "Canvas/TopBar/Coins/Amount"}]))]),
        # Beside the speaker: the settings, open from every panel of the menu.
        button("OpenSettings", "SETTINGS", (-205, -130), size=(140, 70), color="#0b1424c8", anchor=(1, 1), font=20),
        obj("Sound", comps=[rect((1, 1), pos=(-80, -130), size=(84, 84)),
                            {"type": "MenuSoundSwitch", "SpeakerOn": "Canvas/TopBar/Sound/SoundON", "SpeakerOff": "Canvas/TopBar/Sound/SoundOFF"}], kids=[
            button("SoundOFF", "SOUND", (0, 0), size=(84, 84), color="#0b1424c8", font=16, sprite="circle", params=circle),
            button("SoundON", "MUTED", (0, 0), size=(84, 84), color="#7a2430c8", font=16, active=False, sprite="circle", params=circle)]),
    ])

def panels():
    credit_rows = [label(f"Lib{i + 1}", f"{lib}  -  {lic}", (0, 145 - 35 * i), (740, 34), 22, "#e8eef8", bold=False)
                   for i, (lib, lic) in enumerate(CREDITS)]
    return [
        gun_panel(),
        panel("LevelSelectionPanel", "LevelSelection", extra=[{
            "type": "LevelSelection", "Levels": [f"{LEVEL_PANEL}/Pages/{p}" for p, _ in PLACES], "LevelNames": [t for _, t in PLACES],
            "LevelTypeText": f"{LEVEL_PANEL}/PageName", "LoadingScene": "Canvas/ControllerSelectionPanel",
            "StarTotal": f"{LEVEL_PANEL}/StarTotal"}, {"type": "AllLevelsUnlock"}], kids=[
            box_panel("CHOOSE A LEVEL", (820, 600), [
                # The page's name and arrows, a little above the first row of levels.
                label("PageName", "FOREST", (0, 190), (300, 44), 32, "#9fb4d4"),
                button("LPrevious", "<", (-250, 190), size=(76, 60), color=BLUE, font=36),
                button("LNext", ">", (250, 190), size=(76, 60), color=BLUE, font=36),
                level_pages(),
                button("LevelSelectionBack", "BACK", (0, -245), size=(240, 72), color=GREY),
                # The stars won over every level, of the most there are.
                label("StarTotal", "", (-270, -245), (200, 60), 28, "#ffd23a"),
                opens(button("StarLevels", "CHALLENGES", (270, -245), size=(180, 72), color=AMBER, font=22), STAR_PANEL)]),
            star_panel()]),
        panel("ControllerSelectionPanel", "ControllerSelection", extra=[{
            "type": "ControllerSelection", "LoadingScreen": "Canvas/LoadingPanel",
            "TiltButton": "Canvas/ControllerSelectionPanel/Box/TiltMode", "TiltNote": "Canvas/ControllerSelectionPanel/Box/TiltNote"}], kids=[
            box_panel("HOW DO YOU AIM?", (760, 520), [
                button("TouchMode", "DRAG TO AIM", (0, 80), size=(420, 84), color=GREEN, font=34),
                button("TiltMode", "TILT TO AIM", (0, -20), size=(420, 84), color=BLUE, font=34),
                # Shown (and the tilt choice greyed) while the device reports no motion sensor.
                label("TiltNote", "needs a motion sensor", (0, -84), (420, 34), 24, "#c8d4e8", bold=False),
                button("ControlSelectionBack", "BACK", (0, -160), size=(240, 72), color=GREY)])]),
        panel("CreditPanel", "CreditMenu", extra=[{"type": "CreditScene"}], kids=[box_panel("CREDITS", (820, 600), [
            label("Made", "Made by the Glass Range studio with these libraries:", (0, 190), (760, 34), 24, "#9fb4d4", bold=False),
            *credit_rows,
            button("CreditsBack", "BACK", (0, -240), size=(240, 72), color=GREY)])]),
        panel("ExitPanel", "ExitMenu", out_x=0, out_y=30, dim=True, extra=[{"type": "ExitScript", "TotalCoin": "Canvas/TopBar/Coins"}], kids=[
            box_panel("LEAVE THE RANGE?", (640, 360), [
                label("Question", "Your progress is saved.", (0, 30), (580, 40), 28, "#e8eef8", bold=False),
                button("No", "NO", (-130, -90), size=(220, 80), color=GREEN),
                button("Yes", "YES", (130, -90), size=(220, 80), color=RED)])]),
        panel("FreeCoinsPanel", "FreeCurrency", extra=[{"type": "WatchVideoToGetCoins", "FreeCoinAmount": 5000,
                                                         "VideoAvailable": "Canvas/FreeCoinsPanel/Box/Video",
                                                         "NoAvailable": "Canvas/FreeCoinsPanel/Box/NoVideo"}], kids=[box_panel("FREE COINS", (720, 440), [
            obj("Video", comps=[full()], kids=[
                label("Offer", "Watch a short video, get 5000 coins.", (0, 70), (640, 60), 28, "#e8eef8", bold=False),
                calls(button("WatchCoinsVideo", "WATCH VIDEO", (0, -20), size=(300, 84), color=AMBER, font=30), "requestVideo",
                      "Canvas/FreeCoinsPanel", "WatchVideoToGetCoins")]),
            obj("NoVideo", active=False, comps=[full()], kids=[
                label("Offer", "No video right now. Try again later.", (0, 40), (640, 60), 26, "#e8eef8", bold=False)]),
            button("WatchVideoBack", "BACK", (0, -140), size=(240, 72), color=GREY)])]),
        store_panel(),
        # The loading step: slides up, the spinner turns, and after a second the level loads.
        panel("LoadingPanel", "Loading", out_x=0, out_y=-30, dim=True, kids=[box_panel("LOADING", (560, 360), [
            obj("Spinner", comps=[rect(pos=(0, -30), size=(140, 140)), image("ring", "#ffd23a", raycast=False, params={"size": 128, "thickness": 16},
                                  imageType="Filled", fillMethod="Radial360", fillAmount=0.75, fillOrigin=2),
                                  {"type": "LoadingRotate"},
                                  {"type": "AceTweener", "selectedType": "UIPosition", "ScriptName": "LoadingSpinner", "timetoFinishTween": 1.0,
                                   "completeAction": [{"object": "MenuSystem", "component": "Loading", "method": "loadLevel"}]}])])]),
    ]

# Per gun: price in coins, stat bars (power, accuracy, fire rate) and two lines of text.
GUN_SHOP = [
    (0, (0.35, 0.60, 0.55), "A steady sidearm", "Six rounds, quick to aim"),
    (300, (0.55, 0.55, 0.35), "Heavy six-shooter", "Hits hard, kicks harder"),
    (600, (0.40, 0.45, 0.90), "Compact and fast", "Sprays the whole table"),
    (1000, (0.85, 0.35, 0.25), "Pump-action", "One blast, many bottles"),
    (1500, (0.65, 0.80, 0.50), "Hunting rifle", "Long and true"),
    (2500, (0.80, 0.95, 0.20), "Scoped sniper", "For the far shelves"),
    (3500, (0.90, 0.60, 0.30), "Big-bore magnum", "Glass does not stand a chance"),
    (5000, (0.95, 0.40, 0.30), "Double barrel", "Two shells, one breath"),
    (7500, (0.70, 0.40, 1.00), "Minigun", "Never stops spinning"),
    (10000, (0.85, 0.85, 0.80), "Range blaster", "The last word in glass"),
]
GUN_PANEL = "Canvas/PlayerSelectionPanel"

def calls(b, method, obj_path=GUN_PANEL, component="PlayerSelectionMenu"):
    b["components"].append({"type": "ButtonCallbacks", "onPress": [{"object": obj_path, "component": component, "method": method}]})
    return b

def gun_panel():
    # A frame around the gun stage, which turns the gun on display in the middle: its name and
    # stat bars on the left, its price and video unlock on the right, the ten guns along the
    # bottom (the ring marks the one on display), and BACK / SELECT (or BUY) below them.
    names = gun_names()
    stats = ["POWER", "ACCURACY", "FIRE RATE"]
    bars = []
    for k, cap in enumerate(stats):
        y = 40 - 62 * k
        bars.append(label(f"Stat{k}", cap, (0, y + 18), (220, 26), 18, "#9fb4d4", align="MiddleLeft"))
        bars.append(obj(f"Bar{k}", comps=[rect(pos=(0, y - 6), size=(220, 16)), image("roundedRect", "#ffffff30", raycast=False, params=rounded((220, 16), 8))], kids=[
            obj("Fill", comps=[full(), image("white", "#ffd23a", raycast=False, imageType="Filled", fillMethod="Horizontal", fillAmount=0.5)])]))
    info = plate("Info", (260, 330), (-310, 10), [
        # On one line whatever the name: a long one is drawn smaller.
        *[one_line(label(f"Name{i}", names[i].upper(), (0, 130), (240, 40), 28, "#ffd23a")) | {"active": i == 0} for i in range(len(names))],
        label("Line1", "", (0, 92), (240, 28), 19, "#e8eef8", bold=False),
        *bars,
        label("Line2", "", (0, -140), (240, 28), 19, "#e8eef8", bold=False)])
    price = plate("PricePlate", (260, 110), (310, 120), [
        label("Caption", "PRICE", (0, 28), (240, 26), 18, "#9fb4d4"),
        label("Price", "0", (0, -14), (240, 44), 36, "#ffffff")])
    video = plate("VideoPanel", (260, 170), (310, -40), [
        label("Count", "", (0, 40), (240, 60), 20, "#e8eef8", bold=False),
        button("WatchGunVideo", "WATCH VIDEO", (0, -40), size=(220, 64), color=AMBER, font=24)]) | {"active": False}
    channel = calls(button("ChannelLink", "OUR CHANNEL +100000", (310, -170), size=(260, 56), color=RED, font=18), "goToYouTubeChannel")
    # Under the gun's card: the free-coins panel, whose back returns here.
    free = button("FreeCoin", "FREE COINS", (-310, -177), size=(240, 44), color=AMBER, font=20)
    thumbs = []
    for i in range(len(names)):
        x = -378 + 84 * i
        t = calls(button(f"Thumb{i}", str(i + 1), (x, 215), size=(72, 72), color=BLUE, anchor=(0.5, 0), font=28), f"OnNext{i}")
        t["children"][0] = obj("Label", comps=[rect((0, 0), pos=(14, 13), size=(26, 22)), text(str(i + 1), 15, "#ffffff", bold=True)])
        # The gun's own model over its number (the number shows where nothing draws the model),
        # a lock while it is not owned, and the ring on the gun on display.
        t["children"].append(obj("Model", comps=[rect((0, 0), (1, 1), (0, 0), (-4, -4)), image("", "#ffffff", raycast=False) | {"renderTexture": f"GunThumb{i}"}]))
        t["children"].append(obj("Lock", active=(i != 0), comps=[rect((1, 1), pos=(-13, -13), size=(22, 24))], kids=[
            obj("Shackle", comps=[rect((0.5, 1), pos=(0, -7), size=(14, 14)), image("ring", "#e8eef8", raycast=False, params={"size": 64, "thickness": 10})]),
            obj("Body", comps=[rect((0.5, 0), pos=(0, 7), size=(20, 14)), image("roundedRect", "#d99a1e", raycast=False, params=rounded((20, 14), 4))])]))
        t["children"].append(obj("Ring", active=(i == 0), comps=[full(), image("ring", "#ffd23a", raycast=False, params={"size": 128, "thickness": 12})]))
        thumbs.append(t)
    shop = {"type": "PlayerSelectionMenu",
            "AllPlayers": [{"playerObject": f"GunStage/Turntable/Gun{i}", "playerInfo": f"{GUN_PANEL}/Info/Name{i}", "price": GUN_SHOP[i][0],
                            "percentage": list(GUN_SHOP[i][1]), "info": [GUN_SHOP[i][2], GUN_SHOP[i][3]]} for i in range(len(names))],
            "priceText": f"{GUN_PANEL}/PricePlate/Price", "popUpPriceText": "Canvas/PurchacePopUp/Box/Question",
            "infoTexts": [f"{GUN_PANEL}/Info/Line1", f"{GUN_PANEL}/Info/Line2"],
            "FillImages": [f"{GUN_PANEL}/Info/Bar{k}/Fill" for k in range(len(stats))],
            "selectButtonText": f"{GUN_PANEL}/Select/Label", "SelectionMenu": f"{GUN_PANEL}/Info",
            "PurchacePopUp": "Canvas/PurchacePopUp", "InsufficientFundPopUp": "Canvas/InsufficientFundPopUp",
            "LevelSelect": "Canvas/LevelSelectionPanel", "WatchVideoObj": f"{GUN_PANEL}/VideoPanel",
            "gunSelectionRing": [f"{GUN_PANEL}/Thumb{i}/Ring" for i in range(len(names))],
            "videoad_count_text": f"{GUN_PANEL}/VideoPanel/Count", "youTubeBtn": f"{GUN_PANEL}/ChannelLink",
            "FreeCoinObj": "Canvas/FreeCoinsPanel", "buyFlash": "Canvas/BuyFlash",
            "gunLocks": [f"{GUN_PANEL}/Thumb{i}/Lock" for i in range(len(names))]}
    return panel("PlayerSelectionPanel", "PlayerSelection", extra=[shop], kids=[
        plate("TitlePlate", (600, 80), (0, -225), [label("Title", "CHOOSE YOUR GUN", (0, 0), (580, 60), 40, "#ffd23a")], anchor=(0.5, 1)),
        info, price, video, channel, free, *thumbs,
        button("PlayerSelectionBack", "BACK", (-150, 110), size=(240, 80), color=GREY, anchor=(0.5, 0)),
        button("Select", "select", (150, 110), size=(240, 80), color=GREEN, anchor=(0.5, 0)),
    ])

# The store's upgrades: object name (the saved key), title, what a level gives, costs by level.
UPGRADES = [("BulletUpgrade", "MORE BULLETS", "+1 bullet a level", [500, 1000, 2000, 4000, 8000]),
            ("TimeUpgrade", "MORE TIME", "+3 seconds a level", [500, 1000, 2000, 4000, 8000]),
            ("SteadyUpgrade", "STEADY HAND", "15% less sway a level", [800, 1600, 3200, 6400, 12800])]

def store_panel():
    rows = []
    for r, (name, title, gives, costs) in enumerate(UPGRADES):
        path = f"Canvas/StorePanel/Box/{name}"
        rows.append(obj(name, comps=[rect(pos=(0, 120 - 125 * r), size=(720, 110)),
                                     {"type": "StoreUpgradeHandler", "purchaseCurrency": costs,
                                      "ProgressFillAmount": [0, 0.2, 0.4, 0.6, 0.8, 1.0], "ProgressFill": f"{path}/Bar/Fill",
                                      "CurrentUpgradeCurrency": f"{path}/Buy{name}/Cost", "BuyButtonName": f"Buy{name}",
                                      "NoCurrenPopUp": "Canvas/StoreInsufficientPopUp", "OnCompleteDisableObject": f"{path}/Buy{name}",
                                      "onCompleteStringText": f"{path}/Gives", "stringToWriteOnComplete": "Complete!"}], kids=[
            label("Title", title, (-190, 25), (320, 40), 28, "#ffd23a", align="MiddleLeft"),
            label("Gives", gives, (-190, -8), (320, 30), 20, "#e8eef8", align="MiddleLeft", bold=False),
            obj("Bar", comps=[rect(pos=(-190, -38), size=(320, 16)), image("roundedRect", "#ffffff30", raycast=False, params=rounded((320, 16), 8))], kids=[
                obj("Fill", comps=[full(), image("white", "#ffd23a", raycast=False, imageType="Filled", fillMethod="Horizontal", fillAmount=0)])]),
            obj(f"Buy{name}", comps=[rect(pos=(220, 0), size=(220, 84)), image("roundedRect", GREEN, params=rounded((220, 84), 30)),
                                    {"type": "AceButton", "SelectedButtonType": "EventGenerator"}], kids=[
                obj("Caption", comps=[rect((0.5, 1), pos=(0, -22), size=(200, 30)), text("BUY", 22, "#ffffff", bold=True)]),
                obj("Cost", comps=[rect((0.5, 0), pos=(0, 24), size=(200, 36)), text("0", 30, "#ffffff", bold=True)])])]))
    return panel("StorePanel", "Store", extra=[{"type": "StoreMenuScript"}], kids=[box_panel("STORE", (820, 560), rows + [
        button("StoreBack", "BACK", (0, -225), size=(240, 72), color=GREY)])])

def gun_popups():
    return [
        panel("PurchacePopUp", "PlayerSelectBuy", out_x=0, out_y=30, dim=True, kids=[box_panel("BUY THIS GUN?", (640, 360), [
            label("Question", "", (0, 30), (580, 60), 28, "#e8eef8", bold=False),
            button("PYes", "BUY", (-130, -90), size=(220, 80), color=GREEN),
            button("PNo", "NO", (130, -90), size=(220, 80), color=GREY)])]),
        panel("InsufficientFundPopUp", "PlayerSelectInfficient", out_x=0, out_y=30, dim=True, kids=[box_panel("NOT ENOUGH COINS", (640, 360), [
            label("Question", "Win more levels or watch videos for coins.", (0, 30), (580, 70), 26, "#e8eef8", bold=False),
            button("backToplayerMenu", "OK", (-130, -90), size=(220, 80), color=GREEN),
            button("GetCoins", "GET COINS", (130, -90), size=(220, 80), color=AMBER, font=28)])]),
        panel("StoreInsufficientPopUp", "InsufficientPopUp", out_x=0, out_y=30, dim=True, kids=[box_panel("NOT ENOUGH COINS", (640, 360), [
            label("Question", "Win more levels or watch videos for coins.", (0, 30), (580, 70), 26, "#e8eef8", bold=False),
            button("ok", "OK", (0, -90), size=(220, 80), color=GREEN)])]),
    ]

def popup(name, title_text, message_name, message, buttons, extra=()):
    # A dimmed screen with a plate in the middle; its buttons are named after their commands.
    # The dimming fades in each time the popup opens (on the game clock: menus never pause).
    return obj(name, active=False, comps=[full(), image("white", "#04070cb0"),
                                          {"type": "FadeEffectHandler", "_fademode": "FadeIn", "fadeAmount": 0.69, "fadeTime": 0.25}], kids=[
        plate(name + "Panel", (640, 380), (0, -20), [
            label("Title", title_text, (0, 120), (600, 56), 40, "#ffd23a"),
            label(message_name, message, (0, 30), (580, 110), 26, "#e8eef8", bold=False),
            *[button(n, l, (x, -110), size=(180, 80), color=c) for n, l, x, c in buttons], *extra], raycast=True)])

def promotion():
    # The studio's promotion (ReadXML puts the feed's pictures into these two images) and the
    # rate, share and free-coins popups (ExternalPromoHandling). The cross-promotion picture
    # shows only once it has come; the download-now square keeps its plain face until then.
    corner = (200, 200)
    return [
        obj("CrossPopUp", active=False, comps=[rect((1, 0), pos=(-140, 150), size=corner)], kids=[
            obj("CrossPromo", comps=[full(), image("roundedRect", "#ffffff", params=rounded(corner, 24)),
                                     {"type": "AceButton", "SelectedButtonType": "EventGenerator", "canVibrate": False}])]),
        # Until the feed's picture comes the square shows the studio's own face (a tint and a
        # word); ReadXML turns the tint white, so that the picture shows in its own colours, and
        # hides the face.
        obj("downloadOtherGame", comps=[rect((0, 0), pos=(140, 150), size=corner), image("roundedRect", "#2a4a7a", params=rounded(corner, 24)),
                                        {"type": "AceButton", "SelectedButtonType": "EventGenerator", "canVibrate": False}], kids=[
            obj("Face", comps=[full()], kids=[label("Title", "NEW", (0, 44), (190, 50), 40, "#ffd23a"),
                              label("Line", "GAMES SOON", (0, 4), (190, 34), 22, "#e8eef8")]),
            plate("Caption", (200, 48), (0, -76), [label("Label", "FROM THE STUDIO", (0, 0), (196, 44), 18, "#ffd23a")], color="#0b1424d8")]),
        button("moregames", "MORE GAMES", (140, 290), size=(200, 56), color=GREY, anchor=(0, 0), font=20, vibrate=False),
        button("BTN_FreeCoins", "GIFT", (-140, 290), size=(200, 56), color=AMBER, anchor=(1, 0), font=22, vibrate=False),
        opens(button("OfferButton", "RATE & SHARE", (-140, 360), size=(200, 56), color=BLUE, anchor=(1, 0), font=20, vibrate=False),
              "Canvas/RateUsPopUp"),
    ]

def opens(b, target, closes=None):
    # The button's own action shows `target` (and hides `closes`) besides broadcasting its name.
    for c in b["components"]:
        if c["type"] == "AceButton":
            c["SelectedButtonType"] = "TargetActiveDeactiveParent" if closes else "TargetActiveOnly"
            c["ObjectToActivate"] = target
            if closes: c["ObjectToDeActivate"] = closes
    return b

def popups():
    return [
        popup("RateUsPopUp", "ENJOYING THE RANGE?", "RateText", "", [("RateUs", "RATE", -200, GREEN), ("CloseRate", "LATER", 200, GREY)],
              [opens(button("ToShare", "SHARE", (0, -110), size=(180, 80), color=BLUE), "Canvas/SharePopUp", "Canvas/RateUsPopUp")]),
        popup("SharePopUp", "TELL YOUR FRIENDS", "ShareText", "Share the range: the link goes to your clipboard.",
              [("ShareFB", "SHARE", -130, GREEN)], [opens(button("CloseShare", "LATER", (130, -110), size=(180, 80), color=GREY),
                                                            "Canvas/MainMenuPanel", "Canvas/SharePopUp")]),
        popup("RewardPopUp", "A GIFT OF COINS", "RewardText", "Watch a short video for free coins.",
              [("RewardWatch", "WATCH", -130, AMBER), ("RewardClose", "CLOSE", 130, GREY)]),
        label("LinkCopiedNote", "Link copied", (0, 120), (400, 50), 28, "#ffffff", anchor=(0.5, 0)) | {"active": False},
    ]

def notice_board():
    # Why a tap did nothing ("Couldn't open the browser", "Win Forest 2 to unlock"), over
    # everything for two seconds, low on the screen where no panel's buttons are.
    return obj("Notice", comps=[full(), {"type": "NoticeBoard", "label": "Canvas/Notice/Plate/Label", "plate": "Canvas/Notice/Plate"}], kids=[
        plate("Plate", (560, 64), (0, 60), [label("Label", "", (0, 0), (540, 56), 26, "#ffffff")], color="#0b1424e8", anchor=(0.5, 0))])

def buy_flash():
    # A bought gun's flash: over everything, taking no tap, faded out by the gun selection.
    return obj("BuyFlash", active=False, comps=[full(), image("white", "#fff4c8b0", raycast=False)])

def main_menu():
    groups = [{"MenuName": g, "tweens": [f"Canvas/{p}"]} for g, p in GROUPS]
    system = obj("MenuSystem", comps=[
        {"type": "Menus"},
        {"type": "MenusTweenHolder", "MenuTweens": groups},
        {"type": "ReadXML", "game_id": 7, "crossImageSprite": "Canvas/MainMenuPanel/CrossPopUp/CrossPromo",
         "donwloadNowImageSprite": "Canvas/MainMenuPanel/downloadOtherGame", "CrossPopUp": "Canvas/MainMenuPanel/CrossPopUp"},
        {"type": "ExternalPromoHandling", "Mainmenu": "Canvas/MainMenuPanel", "gunSelection": "Canvas/PlayerSelectionPanel", "Camera2d": "GunStage",
         "SharePopUp": "Canvas/SharePopUp", "RateUsPopUp": "Canvas/RateUsPopUp", "OfferButton": "Canvas/MainMenuPanel/OfferButton",
         "RewardPopUp": "Canvas/RewardPopUp", "rateme_text": "Canvas/RateUsPopUp/RateUsPopUpPanel/RateText",
         "LinkCopiedNote": "Canvas/LinkCopiedNote", "crossImageSprite": "Canvas/MainMenuPanel/CrossPopUp/CrossPromo"},
        {"type": "MainMenu", "GunSelection": "Canvas/PlayerSelectionPanel", "Credit": "Canvas/CreditPanel", "ExitMenu": "Canvas/ExitPanel",
         "FreeCoinObj": "Canvas/FreeCoinsPanel", "StoreObj": "Canvas/StorePanel",
         "PlayerSelectionScript": {"object": GUN_PANEL, "component": "PlayerSelectionMenu"}},
        {"type": "MenuBackButton", "Camera2d": "GunStage", "StarLevels": {"object": STAR_PANEL, "component": "videoUnlockLevel"}},
        {"type": "Loading", "LoadingPanel": "Canvas/LoadingPanel"},
        {"type": "RestartLevel"},
    ])
    # The ad service first, so its bridge hears the screens' questions (and the banner can load).
    ads = obj("Ads", comps=[{"type": "AdServiceStartup"}])
    # The settings over everything else, on a canvas of the HUD's size so that one layout serves both.
    settings_canvas = obj("SettingsCanvas", comps=[{"type": "Canvas", "referenceResolution": [720, 720], "expand": True, "sortingOrder": 20}],
                          kids=[settings_panel.panel("SettingsCanvas/Settings")])
    return [ads] + backdrop() + [copy("SoundController", "SoundController"), system,
                         canvas([top_bar(), main_menu_panel()] + panels() + gun_popups() + popups() + [notice_board(), buy_flash()]), settings_canvas]

def main():
    print(write_scene("Splash", splash()))
    print(write_scene("Startup", startup()))
    print(write_scene("MainMenu", main_menu()))

if __name__ == "__main__":
    main()
