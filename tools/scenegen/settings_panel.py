"""The SETTINGS panel, one layout for the main menu and a level's pause panel: a plate on a
720 x 720 canvas (the HUD's own, and a canvas of its own over the menu) with a row a setting,
steppers for the aim and the volumes, switches for the rest, and "Reset progress" behind a
question. The buttons' names are the panel's commands (ui/SettingsPanel.h)."""
from lib import *


def button(*a, **kw):
    import hud  # hud builds its pause panel with this module: imported when first used
    return hud.button(*a, **kw)


def rounded(*a):
    import hud
    return hud.rounded(*a)

GREY, RED, BLUE, PLATE = "#5b6478", "#c0392b", "#2a6fb8", "#12203af4"
ROWS = [("Aim", "AIM SENSITIVITY", "stepper"), ("Music", "MUSIC", "stepper"), ("Effects", "EFFECTS", "stepper"),
        ("Vibration", "VIBRATION", "switch"), ("Graphics", "GRAPHICS", "switch"), ("LeftHanded", "LEFT-HANDED", "switch")]
TEXTS = {"Aim": "SensitivityText", "Music": "MusicText", "Effects": "EffectsText", "Vibration": "VibrationText",
         "Graphics": "GraphicsText", "LeftHanded": "LeftHandedText"}

def row(root, name, caption, kind, y):
    kids = [obj("Caption", comps=[rect(pos=(-150, 0), size=(290, 56)), text(caption, 26, "#c8d4e8", align="MiddleLeft", bold=True)])]
    if kind == "stepper":
        kids += [button(f"Settings{name}Less", "-", (90, 0), size=(64, 56), color=BLUE, font=34),
                 obj("Value", comps=[rect(pos=(185, 0), size=(120, 56)), text("", 28, "#ffffff", bold=True)]),
                 button(f"Settings{name}More", "+", (280, 0), size=(64, 56), color=BLUE, font=34)]
        value = f"{root}/Panel/Box/{name}/Value"
    else:
        kids += [button(f"Settings{name}", "", (185, 0), size=(254, 56), color=BLUE, font=28)]
        value = f"{root}/Panel/Box/{name}/Settings{name}/Label"
    return obj(name, comps=[rect(pos=(0, y), size=(640, 60))], kids=kids), value

def panel(root, return_to=None):
    """The panel's object at scene path `root` (its parent must be a 720 x 720 canvas)."""
    rows, values = [], {}
    for i, (name, caption, kind) in enumerate(ROWS):
        o, value = row(root, name, caption, kind, 190 - 68 * i)
        rows.append(o)
        values[TEXTS[name]] = value
    comp = {"type": "SettingsPanel", "Panel": f"{root}/Panel", "Confirm": f"{root}/Panel/Confirm"}
    if return_to: comp["ReturnTo"] = return_to
    comp.update(values)
    box = obj("Box", comps=[rect(size=(680, 640)), image("roundedRect", PLATE, raycast=True, params=rounded((680, 640), 28))], kids=[
        obj("Title", comps=[rect((0.5, 1), pos=(0, -46), size=(640, 56)), text("SETTINGS", 42, "#ffd23a", bold=True)]),
        *rows,
        button("SettingsReset", "RESET PROGRESS", (-150, -245), size=(290, 72), color=RED, font=26),
        button("SettingsDone", "DONE", (170, -245), size=(220, 72), color="#2f9e55", font=30)])
    confirm = obj("Confirm", active=False, comps=[full(), image("white", "#04070cc8"), {"type": "TapGuard", "seconds": 0.3}], kids=[
        obj("Box", comps=[rect(size=(600, 320)), image("roundedRect", PLATE, raycast=True, params=rounded((600, 320), 28))], kids=[
            obj("Title", comps=[rect((0.5, 1), pos=(0, -46), size=(560, 56)), text("RESET PROGRESS?", 38, "#ff8a70", bold=True)]),
            obj("Question", comps=[rect(pos=(0, 25), size=(560, 80)),
                                   text("All coins, guns, levels and best scores\nare erased. Your settings stay.", 24, "#e8eef8")]),
            button("SettingsKeep", "KEEP", (-140, -95), size=(220, 72), color=GREY, font=30),
            button("SettingsErase", "ERASE", (140, -95), size=(220, 72), color=RED, font=30)])])
    sheet = obj("Panel", active=False, comps=[full(), image("white", "#04070cb0"), {"type": "TapGuard", "seconds": 0.3}], kids=[box, confirm])
    return obj(root.split("/")[-1], comps=[full(), comp], kids=[sheet])
