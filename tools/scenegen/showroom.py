"""The Showroom: one of each made-by-code thing, lit, animated and with UI over it."""
from lib import *
import math

def circle_keys(radius, height, length, n=12):
    keys = []
    for i in range(n + 1):
        a = 2 * math.pi * i / n
        keys.append([round(length * i / n, 3), round(radius * math.sin(a), 3), round(height + 0.25 * math.sin(2 * a), 3), round(radius * math.cos(a), 3)])
    return keys

def spin_keys(length, axis=1):
    ks = []
    for i in range(5):
        v = [0, 0, 0]; v[axis] = 90 * i
        ks.append([round(length * i / 4, 3)] + v)
    return ks

def main():
    print(write_scene("Showroom", OBJECTS))

OBJECTS = [
    settings(fog=True, fogColor="#c4d6e8", fogStart=25, fogEnd=90, skyTop="#2f6fd0", skyHorizon="#bcd8f0", skyBottom="#6f7a60"),
    light(rot=(48, -35, 0), intensity=1.15),
    obj("Main Camera", pos=(0, 1.6, -3.7), rot=(13, 0, 0), tag="MainCamera",
        comps=[{"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.05, "farClipPlane": 400}]),
    obj("Ground", comps=[model("ground", size=80, color="#6f9a4a", texture="grass", tile=3, cells=8, seed=3)]),
    # The centre piece: a table with three bottles.
    obj("Table", pos=(0, 0, 0), comps=[model("table", width=1.3, depth=0.7)]),
    obj("WineBottle", pos=(-0.42, 0.75, 0), comps=[mesh("bottle", {"shape": "wine", "color": "#3c8a4cd0"}, transparent=True)]),
    obj("SodaBottle", pos=(0.0, 0.75, 0.05), comps=[mesh("bottle", {"shape": "soda", "color": "#b04a2ad0"}, transparent=True)]),
    obj("PotionBottle", pos=(0.42, 0.75, -0.05), comps=[mesh("bottle", {"shape": "potion", "color": "#6a3ac8d0"}, transparent=True)]),
    # A gun on a stand, turned to show its side.
    obj("Crate", pos=(-1.9, 0, 0.4), rot=(0, 15, 0), comps=[model("crate", size=0.8)]),
    obj("Gun", pos=(-1.9, 1.05, 0.35), rot=(0, -70, 0), scale=2.2, comps=[model("gun", index=3)]),
    obj("Tree", pos=(3.6, 0, 5.5), comps=[model("tree", height=6, seed=2, style="round")]),
    obj("Pine", pos=(-4.2, 0, 7.5), comps=[model("tree", height=7, seed=5, style="pine")]),
    obj("Rock", pos=(2.9, 0, 1.2), rot=(0, 30, 0), comps=[model("rock", size=0.8, seed=4)]),
    obj("Fence", pos=(0, 0, 3.2), comps=[model("fence", length=8, height=1)]),
    # A spectator cheering, facing the camera.
    obj("Spectator", pos=(1.75, 0, 0.6), rot=(0, 195, 0),
        comps=[model("spectator", seed=3),
               {"type": "Animation", "clip": "applause", "playAutomatically": True, "wrapMode": "Loop",
                "clips": {"applause": {"procedural": "spectator", "clip": "applause"}}}]),
    # A fountain of sparks that never stops.
    obj("Sparks", pos=(-1.9, 0.82, 0.4), rot=(-90, 0, 0),
        comps=[{"type": "ParticleSystem", "playOnAwake": True, "rateOverTime": 45, "maxParticles": 96, "lifetime": 1.1,
                "startSpeed": 3.2, "coneAngle": 18, "gravity": [0, -5, 0], "startSize": 0.07, "endSize": 0.02,
                "startColor": [1, 0.85, 0.35, 1], "endColor": [1, 0.3, 0.05, 0], "worldSpace": True, "additive": True}]),
    # Something flying in a loop, leaving a trail.
    obj("FlightPath", pos=(0, 0, 1.4), kids=[
        obj("Flyer", pos=(0, 1.3, 1.5),
            comps=[mesh("crate", {"size": 0.22, "color": "#f0c040"}),
                   {"type": "TrailRenderer", "time": 0.9, "startWidth": 0.2, "endWidth": 0.0, "minVertexDistance": 0.04,
                    "startColor": [0.4, 0.9, 1, 0.9], "endColor": [0.2, 0.4, 1, 0], "additive": True},
                   {"type": "Animation", "clip": "loop", "playAutomatically": True, "wrapMode": "Loop",
                    "clips": {"loop": {"length": 4, "tracks": [
                        {"path": "", "property": "position", "keys": circle_keys(1.5, 1.3, 4)},
                        {"path": "", "property": "rotation", "keys": spin_keys(4)}]}}}])]),
    obj("Music", comps=[{"type": "AudioSource", "clip": "BG_Music1", "volume": 0.4, "loop": True, "playOnAwake": True}]),
    obj("Birds", comps=[{"type": "AudioSource", "clip": "ForestAmbient", "volume": 0.3, "loop": True, "playOnAwake": True}]),
    # The UI over it.
    obj("Canvas", comps=[{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}], kids=[
        obj("TitlePlate", comps=[rect((0.5, 1), pos=(0, -52), size=(780, 72)), image("roundedRect", "#10203ab0", raycast=False, params={"width": 128, "height": 64, "radius": 20})], kids=[
            obj("Title", comps=[full(), text("GLASS RANGE  Showroom", 38, "#ffffff", bold=True)])]),
        obj("Caption", comps=[rect((0, 0), pos=(24, 20), size=(640, 40), pivot=(0, 0)), text("Meshes, textures and sounds are all made by code", 24, "#f0f4ff", align="LowerLeft")]),
        obj("Badge", comps=[rect((1, 1), pos=(-80, -80), size=(110, 110)), image("circle", "#e04030", raycast=False, params={"size": 128, "softness": 0.05})], kids=[
            obj("BadgeText", comps=[full(), text("8", 54, "#ffffff", bold=True)])]),
        obj("TimerBack", comps=[rect((1, 0), pos=(-90, 90), size=(130, 130)), image("ring", "#ffffff50", raycast=False, params={"size": 128, "thickness": 14})]),
        obj("TimerFill", comps=[rect((1, 0), pos=(-90, 90), size=(130, 130)), image("ring", "#ffd23a", raycast=False, params={"size": 128, "thickness": 14},
                                                                                     imageType="Filled", fillMethod="Radial360", fillAmount=0.65, fillOrigin=2, fillClockwise=True)], kids=[
            obj("TimerText", comps=[full(), text("13", 44, "#ffffff", bold=True)])]),
        obj("CrossHair", comps=[rect(size=(56, 56)), image("crosshair", "#ffffff", raycast=False, params={"size": 64, "thickness": 4, "gap": 8})]),
    ]),
]

if __name__ == "__main__":
    main()
