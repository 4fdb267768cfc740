"""The HUD template (HUD, pause, results and failure panels) and the tutorial template.

Both canvases are 720 x 720 units and expand along the longer side of the screen (Canvas
"expand"): a layout kept inside that square reads at 16:9, 21:9, 4:3, 1:1 and upright 9:16
alike, and at 1280 x 720 a unit is a pixel. The HUD's counters hang from the top corners and the
middle, under the studio's banner (at most 576 x 56 units in the middle of the top edge, in every
shape), so a wider screen only spreads them out.

No button of a panel stands where a button of what came just before it stood (the HUD's SHOOT,
pause and sound buttons, the continue offer, the failure screen, the house ad's buttons), so a
late tap on the old one cannot press the new one; and every panel takes no tap for its first
0.4 s (TapGuard)."""
from lib import *
import settings_panel

REF = [720, 720]
BTN_FONT = 30

def canvas(order):
    return {"type": "Canvas", "referenceResolution": REF, "expand": True, "sortingOrder": order}

def guard():
    return {"type": "TapGuard", "seconds": 0.4}

def rounded(size, radius_px):
    # the sprite at a quarter of the element's size, so its corners scale to radius_px on screen
    return {"width": max(8, int(size[0] / 4)), "height": max(8, int(size[1] / 4)), "radius": max(2, int(radius_px / 4))}

def button(name, label, pos, size=(300, 76), color="#2f9e55", anchor=(0.5, 0.5), font=32, active=None, sprite="roundedRect", params=None, vibrate=True):
    if params is None: params = rounded(size, 30)
    comps = [rect(anchor, pos=pos, size=size), image(sprite, color, params=params),
             {"type": "AceButton", "SelectedButtonType": "EventGenerator"}]
    if not vibrate: comps[-1]["canVibrate"] = False
    return obj(name, active=active, comps=comps, kids=[obj("Label", comps=[full(), text(label, font, "#ffffff", bold=True)])])

def round_button(name, label, anchor, pos, size, color, font, active=None, vibrate=True, narrow=None):
    b = button(name, label, pos, size=(size, size), color=color, anchor=anchor, font=font, active=active, sprite="circle",
               params={"size": 128, "softness": 0.04}, vibrate=vibrate)
    if narrow: b["components"].insert(1, {"type": "NarrowLayout", "maxWidth": narrow[0], "anchoredPosition": list(narrow[1])})
    return b

def counter(name, label, anchor, pos, width=130, value="0"):
    # A dark plate with a small caption and the value the HUD writes.
    return obj(name + "Box", comps=[rect(anchor, pos=pos, size=(width, 74)), image("roundedRect", "#0b1424a8", raycast=False, params=rounded((width, 74), 18))], kids=[
        obj("Caption", comps=[rect((0.5, 1), pos=(0, -14), size=(width - 8, 22)), text(label, 16, "#b8c8e0", bold=True)]),
        obj(name, comps=[rect((0.5, 0), pos=(0, 22), size=(width - 8, 40)), text(value, 32, "#ffffff", bold=True)])])

def box(size, kids, pos=(0, 0), color="#12203ae8"):
    return obj("Box", comps=[rect(pos=pos, size=size), image("roundedRect", color, raycast=False, params=rounded(size, 28))], kids=kids)

def title(t, width, size=44, color="#ffffff"):
    # Kept clear of the plate's top edge.
    return obj("Title", comps=[rect((0.5, 1), pos=(0, -52), size=(width - 40, 60)), text(t, size, color, bold=True)])

def line(name, t, pos, width, font, color="#ffffff", bold=False, active=None, height=None, comps=None):
    c = [rect(pos=pos, size=(width, height or int(font * 1.5))), text(t, font, color, bold=bold)]
    if comps: c += comps
    return obj(name, active=active, comps=c)

def labelled(name, value_text, label, pos, size=(240, 56), font=44, label_font=18, active=None, extra=None):
    kids = [obj("Label", comps=[rect((0.5, 1), pos=(0, 14), size=(size[0], 24)), text(label, label_font, "#9fb4d4", bold=True)])]
    if extra: kids += extra
    return obj(name, active=active, comps=[rect(pos=pos, size=size), text(value_text, font, "#ffffff", bold=True)], kids=kids)

def save_notice(path, where):
    # "Progress can't be saved: ..." while the store cannot write, hidden otherwise (SaveNotice).
    return obj("SaveNotice", comps=[where, {"type": "SaveNotice", "box": f"{path}/Box", "message": f"{path}/Box/Message"}], kids=[
        obj("Box", active=False, comps=[full(), image("roundedRect", "#5a1a14e0", raycast=False, params=rounded((860, 40), 14))], kids=[
            obj("Message", comps=[full(), text("", 20, "#ffd8c8", bold=True)])])])

def dim():
    return image("white", "#04070ca0")

H = "HUD"
R = f"{H}/ResultsPanel/Container/Box"
O = f"{H}/FailPanel/Offer/Box"
F = f"{H}/FailPanel/Failed/Box"
DARK = "#0b1424c0"
# The banner takes 576 units in the middle of the top edge: a corner button 76 across with its
# margins fits beside it only on a canvas at least 576 + 2 * 96 units wide.
def narrow_corner(x):
    return (770, (x, -270))

# Where the buttons stand, in units from the middle of the 720 x 720 square (in the HUD's SHOOT
# corner of a square screen nothing may stand below y = -110 right of x = 100):
#   HUD            SHOOT in the lower right corner, pause in the upper right, sound in the upper left
#   pause panel    RESUME 140, RESTART 50 in a column, SETTINGS and MENU side by side at -40
#   settings       over the pause panel, which it hides while it shows (tools/scenegen/settings.py)
#   continue offer WATCH VIDEO -70, NO THANKS -150
#   failure        TRY AGAIN and MENU side by side at 20
#   results        MENU, AGAIN and NEXT side by side at -180
#   house ads      MORE GAMES 150, the close button at the upper right under the pause button
#                  (above it where a narrow screen moves the pause button under the counters)
hud = obj("HUD", comps=[
    {"type": "AdServiceStartup"},
    {"type": "RestartLevel"},  # R reloads the level in a developer's game
    canvas(0),
    {"type": "INGameUI", "HUDMenu": f"{H}/HUDPanel", "ResumeMenu": f"{H}/PausePanel", "GameEndMenu": f"{H}/ResultsPanel",
     "GameFailMenu": f"{H}/FailPanel", "CrossHair": f"{H}/CrossHair",
     "SpeakerOn": f"{H}/HUDPanel/SoundON", "SpeakerOff": f"{H}/HUDPanel/SoundOFF",
     "BulletText": f"{H}/HUDPanel/BulletsBox/Bullets", "MissCountText": f"{H}/HUDPanel/MissesBox/Misses",
     "TargetsCountText": f"{H}/HUDPanel/TargetsBox/Targets", "ScoreText": f"{H}/HUDPanel/ScoreBox/Score",
     "TimeText": f"{H}/HUDPanel/TimeBox/Time"},
    {"type": "LeftHandedLayout", "mirrored": [f"{H}/HUDPanel/{b}" for b in ("Shoot", "Pause", "SoundOFF", "SoundON")]},
], kids=[
    # The whole screen, behind everything else: a drag anywhere aims the gun. Invisible.
    obj("DragArea", comps=[full(), image("white", "#ffffff00"), {"type": "DragInput"}]),
    obj("CrossHair", active=False, comps=[rect(size=(60, 60)), image("crosshair", "#ffffff", raycast=False, params={"size": 64, "thickness": 4, "gap": 9})]),
    obj("HUDPanel", active=False, comps=[full()], kids=[
        # Five counters in a row under the top strip: two from the left, one in the middle, two
        # from the right; they fit side by side on the narrowest side of the square.
        counter("Bullets", "BULLETS", (0, 1), (75, -128)),
        counter("Misses", "MISSES", (0, 1), (213, -128)),
        counter("Targets", "BOTTLES", (0.5, 1), (0, -128), value="0/0"),
        counter("Score", "SCORE", (1, 1), (-213, -128)),
        counter("Time", "TIME", (1, 1), (-75, -128)),
        # Beside the banner, in the top corners; where the screen is too narrow for that (upright,
        # square), under the counters, clear of a house ad's close button.
        round_button("Pause", "II", (1, 1), (-48, -46), 76, DARK, 32, narrow=narrow_corner(-48)),
        # The speaker switch: SoundOFF shows while the sound is on (a press mutes), SoundON while muted.
        round_button("SoundOFF", "SOUND", (0, 1), (48, -46), 76, DARK, 15, narrow=narrow_corner(48)),
        round_button("SoundON", "MUTED", (0, 1), (48, -46), 76, "#7a2430c8", 15, active=False, narrow=narrow_corner(48)),
        # Where the right thumb rests. Its own click would drown the shot: silent.
        round_button("Shoot", "SHOOT", (1, 0), (-160, 150), 200, "#e0402ed8", 36, vibrate=False),
    ]),
    obj("PausePanel", active=False, comps=[full(), dim(), guard()], kids=[
        box((440, 400), pos=(0, 80), kids=[
            title("PAUSED", 440),
            button("Resume", "RESUME", (0, 60)),
            button("Restart", "RESTART", (0, -30), color="#2a6fb8"),
            button("OpenSettings", "SETTINGS", (-100, -120), size=(190, 76), color="#7a5aa8", font=28),
            button("MainMenu", "MENU", (100, -120), size=(190, 76), color="#5b6478", font=28),
        ])]),
    obj("ResultsPanel", active=False, comps=[full(), dim(), guard(),
        {"type": "GameEnd", "finalScore": f"{R}/Score", "bestScore": f"{R}/Best",
         "ErnedCurrencyText": f"{R}/Coins", "LevelTime": f"{R}/Stats/Time",
         "TargetHit": f"{R}/Stats/Hits", "MissedShotText": f"{R}/Stats/Misses",
         "buttonGroup": f"{R}/Buttons", "newSticker": f"{R}/NewBest",
         "GameOverMenu": f"{H}/FailPanel", "SlidingObject": [f"{R}/Stats"],
         "NextButton": f"{R}/Buttons/NextLevel", "Container": f"{H}/ResultsPanel/Container",
         "coinsPunch": f"{R}/CoinsPunch", "CoinsSum": f"{R}/CoinsSum", "Stars": [f"{R}/Stars/Star{k}" for k in range(1, 4)],
         "StarSlots": [f"{R}/Stars/Slot{k}" for k in range(1, 4)], "StarRule": f"{R}/StarRule",
         "WatchButton": f"{R}/Buttons/WatchRun", "Title": f"{R}/Title"}],
        kids=[obj("Container", comps=[full()], kids=[box((640, 640), pos=(0, 10), kids=[
            title("LEVEL COMPLETE", 640, 42, "#ffd23a"),
            # The stars of this win over three dim places, and the rule that gives them.
            obj("Stars", comps=[rect(pos=(0, 200), size=(200, 60))], kids=[
                *[obj(f"Slot{k}", active=False, comps=[rect(pos=(-60 + 60 * (k - 1), 0), size=(56, 60)), text("\u2605", 44, "#ffffff40", bold=True)]) for k in range(1, 4)],
                *[obj(f"Star{k}", active=False, comps=[rect(pos=(-60 + 60 * (k - 1), 0), size=(56, 60)), text("\u2605", 44, "#ffd23a", bold=True)]) for k in range(1, 4)]]),
            line("StarRule", "", (0, 160), 600, 20, "#c8d4e8"),
            labelled("Score", "0", "SCORE", (-150, 73), size=(260, 60), font=48),
            labelled("Best", "0", "BEST", (150, 73), size=(260, 60), font=48),
            # Under the best score, clear of its label.
            obj("NewBest", active=False, comps=[rect(pos=(150, 27), size=(150, 32)), image("roundedRect", "#e0402e", raycast=False, params=rounded((150, 32), 16))],
                kids=[obj("Label", comps=[full(), text("NEW BEST!", 18, "#ffffff", bold=True)])]),
            obj("Stats", comps=[rect(pos=(0, -45), size=(600, 40))], kids=[
                labelled("Time", "0s", "TIME USED", (-200, 0), size=(180, 40), font=30, label_font=16),  # not the time left
                labelled("Hits", "0", "BOTTLES", (0, 0), size=(180, 40), font=30, label_font=16),
                labelled("Misses", "0", "MISSES", (200, 0), size=(180, 40), font=30, label_font=16)]),
            labelled("Coins", "0", "COINS EARNED", (0, -130), size=(240, 58), font=46, extra=[
                obj("Wallet", comps=[rect(pos=(62, -46), size=(120, 28)), text("", 22, "#ffd23a", align="MiddleLeft", bold=True, shrinkToFit=True),
                                     {"type": "TotalCurrency", "TotalCurrencytext": f"{R}/Coins/Wallet"}],
                    kids=[obj("Caption", comps=[rect((0, 0.5), pos=(-10, 0), size=(200, 28), pivot=(1, 0.5)), text("TOTAL COINS", 18, "#9fb4d4", align="MiddleRight", bold=True)])])]),
            # How the coins were made, in the player's own figures, between the wallet and the buttons.
            line("CoinsSum", "", (0, -206), 600, 19, "#c8d4e8", bold=True, height=26),
            # "+N" punches up beside the coins when they are paid.
            obj("CoinsPunch", comps=[rect(pos=(215, -130), size=(170, 44)), text(" ", 30, "#ffd23a", bold=True),
                                    {"type": "AceTweener", "selectedType": "Scale", "PlayTweenOnStart": False, "useScaleAmount": False,
                                     "tweenBegin": [1.8, 1.8, 1], "tweenFinish": [1, 1, 1], "timetoFinishTween": 0.35, "ease": "EaseOutBack"},
                                    {"type": "CoinsUiPunch", "ui": f"{R}/CoinsPunch"}]),
            # In one row, centred on the buttons that show: WATCH only where the level has a kept run.
            obj("Buttons", active=False, comps=[rect(pos=(0, -265), size=(608, 80)), guard(),
                                                {"type": "GridLayoutGroup", "cellSize": [146, 72], "spacing": [8, 0], "constraintCount": 4}], kids=[
                button("MainMenu", "MENU", (0, 0), size=(146, 72), color="#5b6478", font=28),
                button("Restart", "AGAIN", (0, 0), size=(146, 72), color="#2a6fb8", font=28),
                button("WatchRun", "WATCH", (0, 0), size=(146, 72), color="#7a5aa8", font=28, active=False),
                button("NextLevel", "NEXT", (0, 0), size=(146, 72), color="#2f9e55", font=28, active=False)]),
        ]), save_notice(f"{H}/ResultsPanel/Container/SaveNotice", rect(pos=(0, -340), size=(860, 40)))])]),
    obj("FailPanel", active=False, comps=[full(), dim()], kids=[
        obj("Offer", comps=[full(), guard(),
            {"type": "WatchVideoToContinueGame", "fillmage": f"{O}/Ring", "counter": f"{O}/Ring/Counter",
             "gameEnd": f"{H}/FailPanel/Failed", "Watchvediomenu": f"{H}/FailPanel/Offer", "HUD": f"{H}/HUDPanel", "fromCounter": 10,
             "reasonText": f"{O}/Reason", "rewardText": f"{O}/Reward", "continueUsedNote": f"{F}/ContinueUsed"}],
            kids=[box((560, 500), pos=(0, 50), kids=[
                title("CONTINUE?", 560, 44, "#ffd23a"),
                line("Reason", "", (0, 142), 520, 30, "#ff8a70", bold=True),
                obj("RingBack", comps=[rect(pos=(0, 40), size=(150, 150)), image("ring", "#ffffff40", raycast=False, params={"size": 128, "thickness": 14})]),
                obj("Ring", comps=[rect(pos=(0, 40), size=(150, 150)), image("ring", "#ffd23a", raycast=False, params={"size": 128, "thickness": 14},
                                   imageType="Filled", fillMethod="Radial360", fillOrigin=2, fillClockwise=False, fillAmount=0)],
                    kids=[obj("Counter", comps=[full(), text("10", 60, "#ffffff", bold=True)])]),
                line("Reward", "", (0, -62), 520, 24, "#c8d4e8"),
                button("WatchVideo", "WATCH VIDEO", (0, -120), size=(300, 72), font=BTN_FONT),
                button("NoThanks", "NO THANKS", (0, -200), size=(190, 56), color="#5b6478", font=22),
            ])]),
        obj("Failed", active=False, comps=[full(), guard(), {"type": "GameFail", "Message": f"{F}/Message"},
                                           {"type": "AceUIFadeOutNIn", "fadeType": "FadeIn", "TimeDuration": 0.35}], kids=[
            box((560, 380), pos=(0, 110), kids=[
                title("LEVEL FAILED", 560, 44, "#ff6a50"),
                line("Message", "", (0, 75), 520, 36, bold=True),
                line("ContinueUsed", "You have used this level's continue", (0, 25), 520, 22, "#c8d4e8", active=False),
                button("Restart", "TRY AGAIN", (-115, -90), size=(210, 72), color="#2a6fb8", font=28),
                button("MainMenu", "MENU", (115, -90), size=(210, 72), color="#5b6478", font=28),
            ])]),
    ]),
    settings_panel.panel("HUD/Settings", return_to=f"{H}/PausePanel"),
])

# Over a watched replay, above the HUD and the start cue: one row under the counters, clear of
# the corner buttons that a narrow screen moves under them, and of SHOOT in either hand.
P = "ReplayOverlay/Row"
replay_overlay = obj("ReplayOverlay", comps=[canvas(20), {"type": "ReplayOverlay", "Row": P, "SkipButton": f"{P}/ReplaySkip"}], kids=[
    obj("Row", comps=[rect((0.5, 1), pos=(0, -200), size=(600, 60))], kids=[
        button("ReplaySkip", "SKIP \u25b6\u25b6", (-205, 0), size=(150, 56), color="#2a6fb8", font=24),
        obj("Tag", comps=[rect(pos=(0, 0), size=(180, 50)), image("roundedRect", "#e0402ee0", raycast=False, params=rounded((180, 50), 20))], kids=[
            obj("Label", comps=[full(), text("REPLAY", 30, "#ffffff", bold=True)])]),
        button("ReplayExit", "EXIT", (205, 0), size=(150, 56), color="#5b6478", font=24)])])

tutorial = obj("Tutorial", comps=[canvas(5), {"type": "Tutorial", "TutoContainer": "Tutorial/Instructions", "StartCue": "Tutorial/StartCue"}], kids=[
    # Every start without the instructions: a small plate under the cross-hair that lets the
    # level show through; it takes no tap itself, so the tap also lands on the aim area.
    obj("StartCue", active=False, comps=[rect(pos=(0, -230), size=(300, 64)), image("roundedRect", "#0b1424c0", raycast=False, params=rounded((300, 64), 24))], kids=[
        obj("Label", comps=[full(), text("Tap to start", 34, "#ffffff", bold=True),
                            {"type": "blinkingText", "targettext": ["Tutorial/StartCue/Label"], "modulationMul": 4}])]),
    obj("Instructions", active=False, comps=[full(), image("white", "#04070c90")], kids=[
        box((680, 440), [
            title("HOW TO PLAY", 680, 44, "#ffd23a"),
            line("Aim", "Drag anywhere to aim the gun", (0, 75), 640, 28),
            line("Fire", "Tap SHOOT (or press space) to fire", (0, 30), 640, 28),
            line("Goal", "Break every bottle before the bullets\nor the time run out", (0, -35), 640, 24, "#c8d4e8", height=64),
            line("Start", "Tap to start", (0, -135), 640, 38, bold=True,
                 comps=[{"type": "blinkingText", "targettext": ["Tutorial/Instructions/Box/Start"], "modulationMul": 4}]),
        ])])])

if __name__ == "__main__":
    print(write_template("HUD", hud))
    print(write_template("Tutorial", tutorial))
    print(write_template("ReplayOverlay", replay_overlay))
