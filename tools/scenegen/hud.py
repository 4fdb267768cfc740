"""The HUD template (HUD, pause, results and failure panels) and the tutorial template."""
from lib import *

PLATE = {"width": 96, "height": 64, "radius": 18}
BTN = {"width": 128, "height": 48, "radius": 22}

def rounded(size, radius_px):
    # the sprite at a quarter of the element's size, so its corners scale to radius_px on screen
    return {"width": max(8, int(size[0] / 4)), "height": max(8, int(size[1] / 4)), "radius": max(2, int(radius_px / 4))}

def button(name, label, pos, size=(300, 76), color="#2f9e55", anchor=(0.5, 0.5), font=32, active=None, sprite="roundedRect", params=None, vibrate=True):
    if params is None: params = rounded(size, 30)
    comps = [rect(anchor, pos=pos, size=size), image(sprite, color, params=params),
             {"type": "AceButton", "SelectedButtonType": "EventGenerator"}]
    if not vibrate: comps[-1]["canVibrate"] = False
    return obj(name, active=active, comps=comps, kids=[obj("Label", comps=[full(), text(label, font, "#ffffff", bold=True)])])

def counter(name, label, anchor, pos, width=170, value="0"):
    # A dark plate with a small caption and the value the HUD writes.
    return obj(name + "Box", comps=[rect(anchor, pos=pos, size=(width, 74)), image("roundedRect", "#0b1424a8", raycast=False, params=rounded((width, 74), 18))], kids=[
        obj("Caption", comps=[rect((0.5, 1), pos=(0, -15), size=(width, 22)), text(label, 17, "#b8c8e0", bold=True)]),
        obj(name, comps=[rect((0.5, 0), pos=(0, 24), size=(width, 42)), text(value, 34, "#ffffff", bold=True)])])

def box(size, kids, color="#12203ae8"):
    return obj("Box", comps=[rect(size=size), image("roundedRect", color, raycast=False, params=rounded(size, 28))], kids=kids)

def title(t, y, size=44, color="#ffffff"):
    return obj("Title", comps=[rect((0.5, 1), pos=(0, y), size=(560, 60)), text(t, size, color, bold=True)])

def labelled(name, value_text, label, pos, size=(240, 56), font=44, active=None, extra=None):
    kids = [obj("Label", comps=[rect((0.5, 1), pos=(0, 14), size=(size[0], 24)), text(label, 18, "#9fb4d4", bold=True)])]
    if extra: kids += extra
    return obj(name, active=active, comps=[rect(pos=pos, size=size), text(value_text, font, "#ffffff", bold=True)], kids=kids)

def dim():
    return image("white", "#04070ca0")

H = "HUD"
hud = obj("HUD", comps=[
    {"type": "AdServiceStartup"},
    {"type": "RestartLevel"},  # R reloads the level in a developer's game
    {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5, "sortingOrder": 0},
    {"type": "INGameUI", "HUDMenu": f"{H}/HUDPanel", "ResumeMenu": f"{H}/PausePanel", "GameEndMenu": f"{H}/ResultsPanel",
     "GameFailMenu": f"{H}/FailPanel", "CrossHair": f"{H}/CrossHair",
     "SpeakerOn": f"{H}/HUDPanel/SoundON", "SpeakerOff": f"{H}/HUDPanel/SoundOFF",
     "BulletText": f"{H}/HUDPanel/BulletsBox/Bullets", "MissCountText": f"{H}/HUDPanel/MissesBox/Misses",
     "TargetsCountText": f"{H}/HUDPanel/TargetsBox/Targets", "ScoreText": f"{H}/HUDPanel/ScoreBox/Score",
     "TimeText": f"{H}/HUDPanel/TimeBox/Time"},
], kids=[
    # The whole screen, behind everything else: a drag anywhere aims the gun. Invisible.
    obj("DragArea", comps=[full(), image("white", "#ffffff00"), {"type": "DragInput"}]),
    obj("CrossHair", active=False, comps=[rect(size=(60, 60)), image("crosshair", "#ffffff", raycast=False, params={"size": 64, "thickness": 4, "gap": 9})]),
    obj("HUDPanel", active=False, comps=[full()], kids=[
        # The counters sit under the top strip, where the studio's banner stays once the menu
        # has shown it.
        counter("Bullets", "BULLETS", (0, 1), (105, -112)),
        counter("Misses", "MISSES", (0, 1), (285, -112)),
        counter("Targets", "BOTTLES", (0.5, 1), (0, -112), value="0/0"),
        counter("Score", "SCORE", (1, 1), (-420, -112), width=200),
        counter("Time", "TIME", (1, 1), (-235, -112), width=150),
        button("Pause", "II", (-75, -50), size=(84, 84), color="#0b1424c0", anchor=(1, 1), font=36, sprite="circle", params={"size": 128, "softness": 0.04}),
        # The speaker switch: SoundOFF shows while the sound is on (a press mutes), SoundON while muted.
        button("SoundOFF", "SOUND", (-75, -150), size=(84, 84), color="#0b1424c0", anchor=(1, 1), font=16, sprite="circle", params={"size": 128, "softness": 0.04}),
        button("SoundON", "MUTED", (-75, -150), size=(84, 84), color="#7a2430c8", anchor=(1, 1), font=16, active=False, sprite="circle", params={"size": 128, "softness": 0.04}),
        # Where the right thumb rests. Its own click would drown the shot: silent.
        button("Shoot", "SHOOT", (-175, 165), size=(220, 220), color="#e0402ed8", anchor=(1, 0), font=38, sprite="circle", params={"size": 256, "softness": 0.03}, vibrate=False),
    ]),
    obj("PausePanel", active=False, comps=[full(), dim()], kids=[
        box((440, 470), [
            title("PAUSED", -30),
            button("Resume", "RESUME", (0, 60)),
            button("Restart", "RESTART", (0, -40), color="#2a6fb8"),
            button("MainMenu", "MENU", (0, -140), color="#5b6478"),
        ])]),
    obj("ResultsPanel", active=False, comps=[full(), dim(),
        {"type": "GameEnd", "finalScore": f"{H}/ResultsPanel/Container/Box/Score", "bestScore": f"{H}/ResultsPanel/Container/Box/Best",
         "ErnedCurrencyText": f"{H}/ResultsPanel/Container/Box/Coins", "LevelTime": f"{H}/ResultsPanel/Container/Box/Stats/Time",
         "TargetHit": f"{H}/ResultsPanel/Container/Box/Stats/Hits", "MissedShotText": f"{H}/ResultsPanel/Container/Box/Stats/Misses",
         "buttonGroup": f"{H}/ResultsPanel/Container/Box/Buttons", "newSticker": f"{H}/ResultsPanel/Container/Box/NewBest",
         "GameOverMenu": f"{H}/FailPanel", "SlidingObject": [f"{H}/ResultsPanel/Container/Box/Stats"],
         "NextButton": f"{H}/ResultsPanel/Container/Box/Buttons/NextLevel", "Container": f"{H}/ResultsPanel/Container"}],
        kids=[obj("Container", comps=[full()], kids=[box((640, 600), [
            title("LEVEL COMPLETE", -32, 44, "#ffd23a"),
            labelled("Score", "0", "SCORE", (-130, 150), font=52),
            labelled("Best", "0", "BEST", (130, 150), font=52),
            obj("NewBest", active=False, comps=[rect(pos=(235, 205), size=(150, 44)), image("roundedRect", "#e0402e", raycast=False, params=rounded((150, 44), 20))],
                kids=[obj("Label", comps=[full(), text("NEW BEST!", 22, "#ffffff", bold=True),
                                          {"type": "blinkingText", "targettext": [f"{H}/ResultsPanel/Container/Box/NewBest/Label"], "modulationMul": 6}])]),
            obj("Stats", comps=[rect(pos=(0, 45), size=(560, 60))], kids=[
                labelled("Time", "0s", "TIME USED", (-190, 0), size=(170, 44), font=34),  # not the time left
                labelled("Hits", "0", "BOTTLES", (0, 0), size=(170, 44), font=34),
                labelled("Misses", "0", "MISSES", (190, 0), size=(170, 44), font=34)]),
            labelled("Coins", "0", "COINS EARNED", (0, -55), size=(300, 56), font=50, extra=[
                obj("Wallet", comps=[rect(pos=(62, -42), size=(120, 28)), text("", 22, "#ffd23a", align="MiddleLeft", bold=True),
                                     {"type": "TotalCurrency", "TotalCurrencytext": f"{H}/ResultsPanel/Container/Box/Coins/Wallet"}],
                    kids=[obj("Caption", comps=[rect((0, 0.5), pos=(-10, 0), size=(200, 28), pivot=(1, 0.5)), text("TOTAL COINS", 18, "#9fb4d4", align="MiddleRight", bold=True)])])]),
            obj("Buttons", active=False, comps=[rect(pos=(0, -200), size=(600, 80))], kids=[
                button("MainMenu", "MENU", (-200, 0), size=(180, 72), color="#5b6478", font=28),
                button("Restart", "AGAIN", (0, 0), size=(180, 72), color="#2a6fb8", font=28),
                button("NextLevel", "NEXT", (200, 0), size=(180, 72), color="#2f9e55", font=28, active=False)]),
        ])])]),
    obj("FailPanel", active=False, comps=[full(), dim()], kids=[
        obj("Offer", comps=[full(),
            {"type": "WatchVideoToContinueGame", "fillmage": f"{H}/FailPanel/Offer/Box/Ring", "counter": f"{H}/FailPanel/Offer/Box/Ring/Counter",
             "gameEnd": f"{H}/FailPanel/Failed", "Watchvediomenu": f"{H}/FailPanel/Offer", "HUD": f"{H}/HUDPanel", "fromCounter": 10}],
            kids=[box((520, 520), [
                title("CONTINUE?", -32, 46, "#ffd23a"),
                obj("Hint", comps=[rect(pos=(0, 150), size=(480, 34)), text("Watch a video for more bullets and time", 22, "#c8d4e8")]),
                obj("RingBack", comps=[rect(pos=(0, 10), size=(190, 190)), image("ring", "#ffffff40", raycast=False, params={"size": 128, "thickness": 14})]),
                obj("Ring", comps=[rect(pos=(0, 10), size=(190, 190)), image("ring", "#ffd23a", raycast=False, params={"size": 128, "thickness": 14},
                                   imageType="Filled", fillMethod="Radial360", fillOrigin=2, fillClockwise=False, fillAmount=0)],
                    kids=[obj("Counter", comps=[full(), text("10", 72, "#ffffff", bold=True)])]),
                button("WatchVideo", "WATCH VIDEO", (0, -165), size=(340, 80), color="#2f9e55"),
            ])]),
        obj("Failed", active=False, comps=[full(), {"type": "GameFail", "Message": f"{H}/FailPanel/Failed/Box/Message"},
                                           {"type": "AceUIFadeOutNIn", "fadeType": "FadeIn", "TimeDuration": 0.35}], kids=[
            box((520, 440), [
                title("LEVEL FAILED", -32, 46, "#ff6a50"),
                obj("Message", comps=[rect(pos=(0, 85), size=(480, 50)), text("", 36, "#ffffff", bold=True)]),
                button("Restart", "TRY AGAIN", (0, -30), color="#2a6fb8"),
                button("MainMenu", "MENU", (0, -130), color="#5b6478"),
            ])]),
    ]),
])

tutorial = obj("Tutorial", comps=[
    {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5, "sortingOrder": 5},
    {"type": "Tutorial", "TutoContainer": "Tutorial/Instructions"}], kids=[
    obj("Instructions", active=False, comps=[full(), image("white", "#04070c90")], kids=[
        box((760, 420), [
            title("HOW TO PLAY", -30, 46, "#ffd23a"),
            obj("Aim", comps=[rect(pos=(0, 75), size=(700, 40)), text("Drag anywhere to aim the gun", 30)]),
            obj("Fire", comps=[rect(pos=(0, 25), size=(700, 40)), text("Tap SHOOT (or press space) to fire", 30)]),
            obj("Goal", comps=[rect(pos=(0, -30), size=(700, 60)), text("Break every bottle before the bullets or the time run out", 24, "#c8d4e8")]),
            obj("Start", comps=[rect(pos=(0, -130), size=(700, 50)), text("Tap to start", 38, "#ffffff", bold=True),
                                {"type": "blinkingText", "targettext": ["Tutorial/Instructions/Box/Start"], "modulationMul": 4}]),
        ])])])

if __name__ == "__main__":
    print(write_template("HUD", hud))
    print(write_template("Tutorial", tutorial))
