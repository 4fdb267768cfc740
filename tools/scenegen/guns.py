"""The gun templates, one for each gun of assets/guns.json: the model, its muzzle flash and shells,
the recoil, the camera and the tuning."""
from lib import *

# Per gun: name, the model's points (muzzle, eject), camera offset from the hand, the recoil, the
# moving part's own kick, and the tuning.
POINTS = {  # muzzle, eject (from the mesh library)
    0: ((0, 0.035, 0.161), (0.015, 0.045, 0.060)),
    1: ((0, 0.040, 0.215), (0.025, 0.030, 0.030)),
    2: ((0, 0.040, 0.290), (0.022, 0.045, 0.080)),
    3: ((0, 0.050, 0.640), (0.022, 0.040, 0.050)),
    4: ((0, 0.040, 0.600), (0.022, 0.045, 0.090)),
    5: ((0, 0.035, 0.840), (0.020, 0.045, 0.030)),
    6: ((0, 0.042, 0.235), (0.020, 0.050, 0.080)),
    7: ((0, 0.045, 0.630), (0.025, 0.050, 0.060)),
    8: ((0, 0.020, 0.560), (0.060, -0.030, 0.050)),
    9: ((0, 0.035, 0.300), (0.030, 0.050, 0.020)),
}

# index: (camera offset, kick back (m), kick up (deg), clip length, cadence, sensitivity, sway,
#         flash size, flash colour, shell colour, extra tracks)
GUNS = {
    0: dict(cam=(-0.147, 0.100, -0.403), back=0.035, up=9, length=0.16, cadence=0.22, sens=95, sway=0.03,
            flash=0.10, extra=[("slide", "position", [[0, 0, 0, 0], [0.03, 0, 0, -0.03], [0.1, 0, 0, 0]])]),
    1: dict(cam=(-0.147, 0.105, -0.414), back=0.045, up=14, length=0.24, cadence=0.45, sens=90, sway=0.035,
            flash=0.13, extra=[("cylinder", "rotation", [[0, 0, 0, 0], [0.12, 0, 0, 60], [0.24, 0, 0, 60]])]),
    2: dict(cam=(-0.168, 0.115, -0.470), back=0.02, up=4, length=0.09, cadence=0.09, sens=100, sway=0.04,
            flash=0.09, extra=[]),
    3: dict(cam=(-0.179, 0.125, -0.493), back=0.07, up=12, length=0.42, cadence=0.7, sens=85, sway=0.05,
            flash=0.2, extra=[("pump", "position", [[0, 0, 0, 0], [0.14, 0, 0, 0], [0.24, 0, 0, -0.09], [0.36, 0, 0, 0]])]),
    4: dict(cam=(-0.179, 0.125, -0.493), back=0.035, up=5, length=0.14, cadence=0.28, sens=85, sway=0.03,
            flash=0.12, extra=[]),
    5: dict(fov=42, cam=(-0.189, 0.135, -0.560), back=0.06, up=8, length=0.5, cadence=1.0, sens=60, sway=0.02,
            flash=0.14, extra=[]),
    6: dict(cam=(-0.147, 0.110, -0.414), back=0.05, up=16, length=0.28, cadence=0.5, sens=90, sway=0.035,
            flash=0.15, extra=[("slide", "position", [[0, 0, 0, 0], [0.03, 0, 0, -0.035], [0.12, 0, 0, 0]])]),
    7: dict(cam=(-0.179, 0.125, -0.493), back=0.08, up=14, length=0.4, cadence=0.6, sens=85, sway=0.045,
            flash=0.2, extra=[]),
    8: dict(cam=(-0.263, 0.200, -0.616), back=0.012, up=1.5, length=0.2, cadence=0.06, sens=75, sway=0.07,
            flash=0.12, extra=[("barrel", "rotation", [[0, 0, 0, 0], [0.2, 0, 0, 180]])]),
    9: dict(cam=(-0.168, 0.115, -0.470), back=0.02, up=5, length=0.2, cadence=0.16, sens=100, sway=0.025,
            flash=0.12, flashColor=[0.4, 0.9, 1, 1], flashEnd=[0.2, 0.4, 1, 0],
            extra=[("rings", "scale", [[0, 1, 1, 1], [0.05, 1.3, 1.3, 1.0], [0.2, 1, 1, 1]])]),
}

# Every gun turns as far as the levels need (the bottles stand within 28 degrees of straight
# ahead and 12 degrees of level): yaw, then pitch (negative is up).
X_LIMITS = [-40, 40]
# The least the gun's camera sees across (degrees): a portrait or square screen widens its view
# upwards and downwards instead of losing the bottles at the sides (levels.py keeps them within).
MIN_ACROSS = 64
Y_LIMITS = [-25, 20]

def gun_template(i):
    if i not in GUNS or i not in POINTS:
        raise SystemExit(f"guns.py: no tuning for gun {i} ({gun_names()[i]}) of assets/guns.json")
    g = GUNS[i]
    muzzle, eject = POINTS[i]
    name = f"Gun{i}"
    L = g["length"]
    kick = 0.3 * L
    tracks = [
        {"path": "Model", "property": "position", "keys": [[0, 0, 0, 0], [round(kick, 3), 0, round(g["back"] * 0.15, 4), -g["back"]], [L, 0, 0, 0]]},
        {"path": "Model", "property": "rotation", "keys": [[0, 0, 0, 0], [round(kick, 3), -g["up"], 0, 0], [L, 0, 0, 0]]},
    ]
    for part, prop, keys in g["extra"]:
        tracks.append({"path": f"Model/{part}", "property": prop, "keys": keys})
    flash = {"type": "ParticleSystem", "startColor": g.get("flashColor", [1, 0.9, 0.55, 1]), "endColor": g.get("flashEnd", [1, 0.45, 0.1, 0]),
             "startSize": round(g["flash"] * 0.7, 3), "endSize": round(g["flash"] * 1.1, 3), "startSpeed": 0.4, "lifetime": 0.06,
             "coneAngle": 5, "maxParticles": 6, "worldSpace": False, "additive": True}
    shell = {"type": "ParticleSystem", "startColor": [0.85, 0.66, 0.25, 1], "endColor": [0.7, 0.5, 0.2, 1],
             "startSize": 0.014, "endSize": 0.014, "startSpeed": 1.6, "lifetime": 0.7, "coneAngle": 20,
             "gravity": [0, -9.8, 0], "maxParticles": 12, "worldSpace": True, "additive": False}
    if gun_names()[i] == "Blaster":  # the blaster vents sparks, not brass
        shell.update({"startColor": [0.5, 0.9, 1, 1], "endColor": [0.2, 0.5, 1, 0], "additive": True, "gravity": [0, 0.5, 0], "lifetime": 0.3})
    return obj(name, tag="Player", comps=[
        {"type": "PlayerGunController", "GunPosition1": f"{name}/Model/muzzle", "ShootAnim": name,
         "MuzzleFlash": f"{name}/Model/MuzzleFlash", "BulletShell": f"{name}/Model/ShellEject",
         "playerCam": f"{name}/GunCamera",
         "timeBetweenEachFiring": g["cadence"], "XRotationLimits": X_LIMITS, "YRotationLimits": Y_LIMITS,
         "MouseSensitivity": g["sens"], "RemapNoise": g["sway"]},
        # The model framed by the screen's shape: clear of the bottles at every aim and of SHOOT.
        {"type": "GunFraming", "view": f"{name}/GunCamera", "model": f"{name}/Model"},
        {"type": "Animator", "defaultState": "Idle", "clips": {"Shoot": {"length": L, "wrapMode": "Once", "tracks": tracks}}},
    ], kids=[
        obj("Model", comps=[model("gun", index=i)], kids=[
            obj("MuzzleFlash", pos=muzzle, comps=[flash]),
            # shells fly out to the right and up
            obj("ShellEject", pos=eject, rot=(-50, 80, 0), comps=[shell]),
        ]),
        obj("GunCamera", tag="Player", pos=g["cam"], comps=[{"type": "Camera", "fieldOfView": g.get("fov", 50), "minHorizontalFieldOfView": MIN_ACROSS, "nearClipPlane": 0.1, "farClipPlane": 600}, {"type": "QualityManager"}]),
    ])

if __name__ == "__main__":
    for i, name in enumerate(gun_templates()):
        print(write_template(name, gun_template(i)))
