"""The level scenes: an environment per place, and a bottle layout per level."""
from lib import *
import math, random

ENV = 8          # props and ground: the aim ray stops on them, bullets fly through them
SPAWN = (0, 1.45, 0)
EYE = (-0.16, 1.57, -0.42)   # about where the gun's camera sits at spawn
GUNS = gun_templates()
CLIP_NAMES = ["idle", "applause", "applause2", "celebration", "celebration2", "celebration3"]
CLIPS = {n: {"procedural": "spectator", "clip": n} for n in CLIP_NAMES}
BOTTLE_H = {"wine": 0.30, "beer": 0.23, "soda": 0.25, "flask": 0.22, "milk": 0.24, "whisky": 0.27, "potion": 0.16}

class Level:
    def __init__(self, name):
        self.name = name
        self.env = []
        self.bottles = []
        self.crowd = []
        self.counts = {}

    def uid(self, base):
        n = self.counts.get(base, 0) + 1
        self.counts[base] = n
        return f"{base}{n}"

    def prop(self, kind, pos, rot=0, collider=None, name=None, **params):
        comps = [model(kind, **params)]
        if collider: comps.append(collider)
        o = obj(name or self.uid(kind.capitalize()), pos=pos, rot=(0, rot, 0) if rot else None, layer=ENV, comps=comps)
        self.env.append(o)
        return o

    # Props that bottles stand on; each returns the height of its top.
    def table(self, pos, rot=0, width=1.2, depth=0.8, height=0.75, **kw):
        self.prop("table", pos, rot, box((0, height / 2, 0), (width, height, depth)), width=width, depth=depth, height=height, **kw)
        return pos[1] + height

    def crate(self, pos, rot=0, size=0.8, **kw):
        self.prop("crate", pos, rot, box((0, size / 2, 0), (size, size, size)), size=size, **kw)
        return pos[1] + size

    def barrel(self, pos, rot=0, height=0.9, radius=0.3, **kw):
        self.prop("barrel", pos, rot, box((0, height / 2, 0), (radius * 2, height, radius * 2)), height=height, radius=radius, **kw)
        return pos[1] + height

    def wall(self, pos, rot=0, length=4, height=1.2, thickness=0.3, **kw):
        top = height + 0.08
        self.prop("wall", pos, rot, box((0, top / 2, 0), (length + 0.06, top, thickness + 0.08)), length=length, height=height, thickness=thickness, **kw)
        return pos[1] + top

    def bottle(self, pos, shape="wine", yaw=None):
        n = len(self.bottles) + 1
        h = BOTTLE_H[shape]
        ov = {"Visual": {"MeshRenderer": {"meshParams": {"shape": shape, "color": "#ffffffd8"}}}}
        if shape != "wine":
            ov[""] = {"CapsuleCollider": {"center": [0, round(h / 2, 3), 0], "height": round(max(h, 0.15), 3)}}
        # Tagged in the data: the HUD counts the tagged bottles when play begins, which can be
        # before the bottles' own start hooks have tagged them.
        o = copy("Bottle", name=f"Bottle{n}", pos=pos, rot=(0, yaw if yaw is not None else (n * 47) % 360, 0), overrides=ov)
        o["tag"] = "Target"
        self.bottles.append(o)

    def spectator(self, pos, face, seed, **params):
        n = len(self.crowd) + 1
        self.crowd.append(obj(f"Spectator{n}", pos=pos, rot=(0, face, 0), comps=[
            model("spectator", seed=seed, **params),
            {"type": "Animation", "clip": "idle", "playAutomatically": True, "wrapMode": "Loop", "clips": CLIPS}]))

    def ground(self, size, color, texture, tile=4, cells=8, seed=0, pos=(0, 0, 0), name="Ground", collider=True):
        comps = [model("ground", size=size, color=color, texture=texture, tile=tile, cells=cells, seed=seed)]
        if collider: comps.append(box((0, -0.5, 0), (size, 1, size)))
        self.env.append(obj(name, pos=pos, layer=ENV, comps=comps))

    def check_reach(self, xlim=(-40, 40), ylim=(-25, 20), margin=8):
        for b in self.bottles:
            x, y, z = b["position"]
            y += 0.12
            dx, dy, dz = x - EYE[0], y - EYE[1], z - EYE[2]
            yaw = math.degrees(math.atan2(dx, dz))
            pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
            ok = xlim[0] + margin <= yaw <= xlim[1] - margin and ylim[0] + margin <= pitch <= ylim[1] - margin
            print(f"  {self.name} {b['name']}: yaw {yaw:6.1f} pitch {pitch:5.1f} dist {math.hypot(dx, dz):5.1f} {'ok' if ok else 'OUT OF REACH'}")
            assert ok

    def write(self, sky, light_rot, light_color, ambient, intensity=1.1):
        objs = [
            obj("Directional Light", rot=light_rot, comps=[{"type": "Light", "color": light_color, "intensity": intensity, "ambient": ambient}]),
            obj("RenderSettings", comps=[dict({"type": "RenderSettings"}, **sky)]),
            obj("GameController", comps=[{"type": "GameController", "GameUI": "HUD", "SoundControllerObj": "SoundController", "Players": GUNS}]),
            obj("spwanPoint", pos=SPAWN),
            obj("BulletPool", comps=[{"type": "PoolManager", "NoOfObjectsToBeCreated": 30, "ObjectTemplate": "PlayerBullet", "NameToAppend": "Bullet"}]),
            copy("HUD", name="HUD"),
            copy("Tutorial", name="Tutorial", overrides={"": {"Tutorial": {"HudMenu": "HUD"}}}),
            obj("Environment", kids=self.env),
            obj("Targets", kids=self.bottles),
            obj("Audience", comps=[{"type": "Audience", "names": CLIP_NAMES}], kids=self.crowd),
        ]
        self.check_reach()
        return write_scene(self.name, objs)


def scatter(rng, n, ok, rmin, rmax):
    pts = []
    tries = 0
    while len(pts) < n and tries < 5000:
        tries += 1
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(rmin, rmax)
        x, z = r * math.sin(a), r * math.cos(a)
        if ok(x, z) and all((x - p[0]) ** 2 + (z - p[1]) ** 2 > 9 for p in pts):
            pts.append((x, z))
    return pts

# ------------------------------------------------------------------------------------------
# Forest: a clearing with a wooden range, trees all around, rocks, a crowd by the fences.
def forest(name, layout, seed):
    L = Level(name)
    rng = random.Random(seed)
    L.ground(200, "#5e8e3c", "grass", tile=3, cells=10, seed=seed)
    # the range: a back fence and two side fences
    for x in (-8, -4, 0, 4, 8):
        L.prop("fence", (x, 0, 16), 0, box((0, 0.55, 0), (4, 1.1, 0.12)), length=4, height=1.1)
    for z in (2, 6, 10, 14):
        L.prop("fence", (-10, 0, z), 90, box((0, 0.55, 0), (4, 1.1, 0.12)), length=4, height=1.1)
        L.prop("fence", (10, 0, z), 90, box((0, 0.55, 0), (4, 1.1, 0.12)), length=4, height=1.1)
    layout(L)
    # trees: a wall of forest behind and beside the clearing
    for i, (x, z) in enumerate(scatter(rng, 50, lambda x, z: (abs(x) > 13 or z > 20 or z < -6), 14, 80)):
        style = "pine" if rng.random() < 0.6 else "round"
        L.prop("tree", (x, 0, z), rng.randint(0, 359), None, height=round(rng.uniform(5, 10), 1), seed=i, style=style)
    for i, (x, z) in enumerate(scatter(rng, 18, lambda x, z: abs(x) > 11 or z > 17, 8, 40)):
        L.prop("rock", (x, 0, z), rng.randint(0, 359), None, size=round(rng.uniform(0.5, 1.6), 2), seed=i)
    # the crowd, outside the side fences and behind the back fence
    seeds = iter(range(seed * 10, seed * 10 + 40))
    for z in (4, 7.5, 11):
        L.spectator((-11.6, 0, z), 90, next(seeds))
        L.spectator((11.6, 0, z + 1), -90, next(seeds))
    for x in (-8.5, -6.8, 6.5, 8.4):
        L.spectator((x, 0, 17.6), 180, next(seeds))
    return L.write(
        {"fog": True, "fogColor": "#c6dbea", "fogStart": 35, "fogEnd": 150,
         "skyTop": "#3b7fd9", "skyHorizon": "#cde4f4", "skyBottom": "#5a6b4a"},
        (45, -35, 0), "#fff1d6", "#58606e", 1.15)

def forest1(L):
    t1 = L.table((-2.4, 0, 7), 6)
    L.bottle((-2.85, t1, 7.0), "wine"); L.bottle((-1.95, t1, 7.1), "beer")
    t2 = L.table((2.2, 0, 8.5), -10)
    L.bottle((2.2, t2, 8.5), "soda")
    c = L.crate((0.3, 0, 11), 8); c = L.crate((0.3, c, 11), 27, size=0.7)
    L.bottle((0.3, c, 11), "whisky")
    b = L.barrel((-4.6, 0, 11.5))
    L.bottle((-4.6, b, 11.5), "milk")
    c = L.crate((4.8, 0, 12), -15)
    L.bottle((4.8, c, 12), "flask")

def forest2(L):
    t1 = L.table((-1.2, 0, 8), 0, width=1.6)
    L.bottle((-1.75, t1, 8), "beer"); L.bottle((-0.65, t1, 8.05), "potion")
    c = L.crate((-4.4, 0, 9.5), 12); c = L.crate((-4.4, c, 9.5), -10, size=0.7)
    L.bottle((-4.4, c, 9.5), "wine")
    b = L.barrel((2.4, 0, 10))
    L.bottle((2.4, b, 10), "whisky")
    c = L.crate((5.4, 0, 13.5), 30)
    L.bottle((5.4, c, 13.5), "soda")
    t2 = L.table((0.6, 0, 13.2), 5)
    L.bottle((0.2, t2, 13.2), "milk"); L.bottle((1.0, t2, 13.25), "flask")
    c = L.crate((-2.6, 0, 14.2), -5, size=0.9)
    L.bottle((-2.6, c, 14.2), "beer")

# ------------------------------------------------------------------------------------------
# Street: a closed road between buildings, cars parked along it, lamps, barriers and crates.
def street(name, layout, seed):
    L = Level(name)
    rng = random.Random(seed)
    L.ground(200, "#7a7973", "concrete", tile=2.5, cells=8, seed=seed)
    # the road: asphalt slabs from behind the player to the buildings at the end of the street
    for k, z in enumerate(range(-15, 76, 10)):
        L.env.append(obj(f"Road{k + 1}", pos=(0, 0.015, z), layer=ENV, comps=[model("ground", size=10, color="#8c8e92", texture="asphalt", tile=3, cells=2, seed=k)]))
    for k, z in enumerate(range(-12, 70, 7)):  # the dashed centre line
        L.env.append(obj(f"Dash{k + 1}", pos=(0, 0.03, z), scale=(0.14, 1, 3), layer=ENV, comps=[model("ground", size=1, color="#e8e6dc", cells=1)]))
    palette = ["#b5654a", "#c9b48a", "#8f9aa6", "#d2c7b0", "#7d8c6a", "#a8766a", "#c0c4c8", "#9b8bb0"]
    for side, face in ((-1, 90), (1, -90)):
        for k, z in enumerate((-6, 6, 18, 30, 42, 54)):
            h = rng.choice([9, 12, 15, 18, 21, 24])
            L.prop("building", (side * 12.5, 0, z), face, box((0, h / 2, 0), (11, h, 9)),
                   width=11, depth=9, height=h, color=rng.choice(palette), windowColor=rng.choice(["#9cc4e4", "#c8dcec", "#7fa6c8"]),
                   roofColor="#5a5552")
    for k, x in enumerate((-16, 0, 16)):
        h = [18, 27, 15][k]
        L.prop("building", (x, 0, 70), 0, box((0, h / 2, 0), (16, h, 10)), width=16, depth=10, height=h, color=palette[k + 2])
    carcol = ["#c8302a", "#2a5bc8", "#e8e4dc", "#2b2b2e", "#e0b030", "#3c8a50"]
    for k, (x, z) in enumerate(((-3.8, 17), (-3.8, 23), (3.8, 19.5), (3.8, 27), (-3.8, 34), (3.8, 38), (-3.8, 46), (3.8, 50), (-3.8, 56))):
        L.prop("car", (x, 0, z), 0 if x < 0 else 180, box((0, 0.75, 0), (1.9, 1.5, 4.2)), color=carcol[k % len(carcol)])
    for x, z in ((-7.2, 19), (7.3, 24), (-7.0, 31), (7.2, 35)):
        L.barrel((x, 0, z), style="oil", color=rng.choice(["#2f6db0", "#3c8a50", "#5a5a5e"]), height=1.0, radius=0.32)
    for x, z in ((7.0, 13.5), (-7.1, 26), (7.0, 42)):
        L.crate((x, 0, z), rng.randint(0, 40), size=0.7)
    for z in (3, 15, 27, 39, 51):
        L.prop("streetlamp", (-6.3, 0, z), 90, None, height=5.2)
        L.prop("streetlamp", (6.3, 0, z + 6), -90, None, height=5.2)
    layout(L)
    seeds = iter(range(seed * 10, seed * 10 + 40))
    for z in (9, 11.5, 14):
        L.spectator((-6.6, 0, z), 90, next(seeds))
        L.spectator((6.6, 0, z + 0.8), -90, next(seeds))
    L.spectator((-1.5, 0, 21), 180, next(seeds)); L.spectator((1.2, 0, 22), 180, next(seeds))
    return L.write(
        {"fog": True, "fogColor": "#cfd5da", "fogStart": 40, "fogEnd": 160,
         "skyTop": "#5f88bc", "skyHorizon": "#dbe1e6", "skyBottom": "#6a6a66"},
        (55, 28, 0), "#fff6ea", "#545a62", 1.0)

def street1(L):
    w = L.wall((-1.6, 0, 9), 0, length=3, height=1.0)
    L.bottle((-2.5, w, 9), "beer"); L.bottle((-0.7, w, 9), "soda")
    w = L.wall((2.6, 0, 11.5), -8, length=2.4)
    L.bottle((2.6, w, 11.5), "wine")
    t = L.table((-4.2, 0, 7.5), 0, width=0.8, depth=0.8, color="#3a3a3e")
    L.bottle((-4.2, t, 7.5), "whisky")
    c = L.crate((3.8, 0, 7.5), 10); c = L.crate((3.8, c, 7.5), -12, size=0.7)
    L.bottle((3.8, c, 7.5), "milk")
    b = L.barrel((0.8, 0, 14), style="oil", color="#2f6db0")
    L.bottle((0.8, b, 14), "flask")
    c = L.crate((-5.0, 0, 13), 20, size=0.9)
    L.bottle((-5.0, c, 13), "potion")

def street2(L):
    w = L.wall((0, 0, 10), 0, length=4, height=1.0)
    L.bottle((-1.4, w, 10), "wine"); L.bottle((0, w, 10), "potion"); L.bottle((1.4, w, 10), "beer")
    t = L.table((-4.0, 0, 8.5), 0, width=0.8, depth=0.8, color="#3a3a3e")
    L.bottle((-4.0, t, 8.5), "soda")
    b = L.barrel((4.2, 0, 9), style="oil", color="#b03a2f")
    L.bottle((4.2, b, 9), "whisky")
    c = L.crate((-2.2, 0, 15), 5); c = L.crate((-2.2, c, 15), 20, size=0.7)
    L.bottle((-2.2, c, 15), "milk")
    w = L.wall((3.0, 0, 15.5), -10, length=2.4)
    L.bottle((3.0, w, 15.5), "flask")

# ------------------------------------------------------------------------------------------
# Airport: an apron in front of a runway, airliners, the control tower, cargo crates.
def airport(name, layout, seed):
    L = Level(name)
    rng = random.Random(seed)
    L.ground(400, "#7b9a52", "grass", tile=4, cells=10, seed=seed)
    L.ground(70, "#a9a9a3", "concrete", tile=3, cells=6, seed=seed, pos=(0, 0.02, 14), name="Apron", collider=False)
    L.prop("runway", (0, 0, 75), 90, None, length=320, width=40)
    L.prop("plane", (-26, 0, 44), 62, None, color="#f2f2f0", stripeColor="#1f4fa8", tailColor="#1f4fa8")
    L.prop("plane", (30, 0, 52), -118, None, length=34, color="#f4f1ea", stripeColor="#c8302a", tailColor="#c8302a")
    L.prop("plane", (70, 0, 75), -90, None, length=44, color="#f2f2f0", stripeColor="#e0a020", tailColor="#2a2a30")
    L.prop("plane", (-70, 0, 75), 90, None, length=38, color="#e8eef4", stripeColor="#2a8a4a", tailColor="#2a8a4a")
    L.prop("tower", (-48, 0, 92), 20, box((0, 16, 0), (10, 32, 10)), height=32)
    L.prop("building", (48, 0, 100), -15, box((0, 7, 0), (40, 14, 24)), width=40, height=14, depth=24, floors=2, windows=8, color="#a7aeb5", roofColor="#6a7078")
    L.prop("building", (-70, 0, 110), 30, None, width=30, height=10, depth=18, floors=2, color="#c9c3b6")
    for i, (x, z) in enumerate(scatter(rng, 12, lambda x, z: abs(x) > 40 or z > 100, 60, 160)):
        L.prop("tree", (x, 0, z), rng.randint(0, 359), None, height=round(rng.uniform(6, 11), 1), seed=i, style="round")
    # cargo along the apron's sides
    for k, (x, z) in enumerate(((-9, 6), (-9.5, 8.5), (-9, 11), (9, 7), (9.5, 9.5), (9.2, 12))):
        L.crate((x, 0, z), rng.randint(0, 40), size=1.0, color=rng.choice(["#8a6a40", "#6a7a48", "#5a6a7a"]))
    for x in (-7, -7.8, 7.2, 8):
        L.barrel((x, 0, 15 + (x > 0)), style="oil", color=rng.choice(["#2f6db0", "#b03a2f", "#e0a020"]))
    for x in (-6, -2, 2, 6):
        L.wall((x, 0, 18.5), 0, length=4, height=0.9, color="#c8c6bf")
    layout(L)
    seeds = iter(range(seed * 10, seed * 10 + 40))
    for x in (-7.5, -5.8, -4.1, 4.3, 6.0, 7.7):
        L.spectator((x, 0, 20.3), 180, next(seeds))
    L.spectator((-11.8, 0, 9), 90, next(seeds)); L.spectator((11.8, 0, 10), -90, next(seeds))
    return L.write(
        {"fog": True, "fogColor": "#d8e8f4", "fogStart": 70, "fogEnd": 320,
         "skyTop": "#2d6fd6", "skyHorizon": "#d6ecfa", "skyBottom": "#7a8a66"},
        (42, 18, 0), "#fffaf0", "#5e6672", 1.2)

def airport1(L):
    t = L.table((0, 0, 7), 0, width=2.2, depth=0.7)
    L.bottle((-0.8, t, 7), "wine"); L.bottle((0, t, 7.05), "soda"); L.bottle((0.8, t, 7), "beer")
    c = L.crate((-4.0, 0, 10), 10, size=0.9); c = L.crate((-4.0, c, 10), -8, size=0.9)
    L.bottle((-4.0, c, 10), "whisky")
    b = L.barrel((3.5, 0, 9.5), style="oil", color="#e0a020")
    L.bottle((3.5, b, 9.5), "milk")
    w = L.wall((1.5, 0, 13), 0, length=3, height=1.0, color="#c8c6bf")
    L.bottle((0.8, w, 13), "flask"); L.bottle((2.2, w, 13), "potion")
    c = L.crate((5.5, 0, 14), 25, size=1.0)
    L.bottle((5.5, c, 14), "wine")

def airport2(L):
    t = L.table((-2.5, 0, 8), 8, width=1.6, depth=0.7)
    L.bottle((-3.0, t, 8), "beer"); L.bottle((-2.0, t, 7.95), "whisky")
    c = L.crate((2.2, 0, 8.5), 15, size=0.9)
    L.bottle((2.2, c, 8.5), "soda")
    b = L.barrel((-0.6, 0, 12), style="oil", color="#2f6db0")
    L.bottle((-0.6, b, 12), "wine")
    c = L.crate((4.8, 0, 12.5), -10, size=1.0); c = L.crate((4.8, c, 12.5), 12, size=0.8)
    L.bottle((4.8, c, 12.5), "potion")
    w = L.wall((-3.6, 0, 14.5), 10, length=3, height=1.0, color="#c8c6bf")
    L.bottle((-4.3, w, 14.4), "milk"); L.bottle((-2.9, w, 14.6), "flask")
    t = L.table((1.8, 0, 15.5), 0)
    L.bottle((1.8, t, 15.5), "beer")

def main():
    print(forest("ForestLevel1", forest1, 1))
    print(forest("ForestLevel2", forest2, 2))
    print(street("StreetLevel1", street1, 1))
    print(street("StreetLevel2", street2, 2))
    print(airport("AirportLevel1", airport1, 1))
    print(airport("AirportLevel2", airport2, 2))


if __name__ == "__main__":
    main()
