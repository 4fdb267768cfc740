"""The level scenes: an environment per place, dressed once, and a bottle layout per level made
from one row of the table below."""
from lib import *
from guns import GUNS as GUN_TUNING, MIN_ACROSS
import math, random

ENV = 8          # props and ground: the aim ray stops on them, bullets fly through them
SPAWN = (0, 1.45, 0)
EYE = (-0.16, 1.57, -0.42)   # about where the gun's camera sits at spawn
GUNS = gun_templates()
CLIP_NAMES = ["idle", "applause", "applause2", "celebration", "celebration2", "celebration3"]
CLIPS = {n: {"procedural": "spectator", "clip": n} for n in CLIP_NAMES}
BOTTLE_H = {"wine": 0.30, "beer": 0.23, "soda": 0.25, "flask": 0.22, "milk": 0.24, "whisky": 0.27, "potion": 0.16}
SHAPES = ["wine", "beer", "soda", "flask", "milk", "whisky", "potion"]

# ------------------------------------------------------------------------------------------
# The levels. One row a level:
#   bottles   how many bottles stand in it (bullets and time follow from it)
#   near/far  distances (m) from the player of the bottles' stands
#   top       the highest a stand's top may be (m)
#   scale     the bottles' size
#   cover     how many stands hide the lower part of their bottles behind a low wall
#   moving    holders that move, one bottle each: slide (a table gliding side to side), turn (a
#             turntable), swing (a post rocking), lift (a pillar rising and sinking)
#   new       what the level brings (for the README)
LEVELS = {
    #            bottles near far  top  scale cover moving                                    new
    "Forest": [
        (4,  7,  9,  1.0, 1.0,  0, "",                                       "four bottles on tables, close by"),
        (5,  7,  10, 1.6, 1.0,  0, "",                                       "crate stacks"),
        (6,  8,  11, 1.6, 1.0,  0, "",                                       "barrels and walls, a bit farther"),
        (7,  8,  12, 1.8, 1.0,  0, "slide",                                  "a bottle on a sliding table"),
        (8,  9,  13, 2.0, 0.9,  0, "slide",                                  "smaller bottles"),
        (9,  9,  13, 2.0, 0.9,  2, "slide",                                  "bottles half behind cover"),
        (10, 10, 14, 2.6, 0.9,  2, "slide",                                  "higher stacks"),
        (11, 10, 15, 2.6, 0.9,  2, "turn slide",                             "a turntable"),
        (12, 11, 17, 2.8, 0.85, 3, "turn slide",                             "farther out"),
        (13, 11, 17, 3.0, 0.85, 3, "swing turn slide",                       "a rocking post"),
        (14, 12, 18, 3.0, 0.85, 4, "swing turn slide",                       "more cover"),
        (15, 12, 19, 3.2, 0.8,  4, "lift swing turn slide",                  "a rising pillar"),
        (17, 13, 20, 3.2, 0.75, 5, "lift swing turn slide",                  "the smallest bottles yet"),
        (18, 13, 21, 3.4, 0.75, 5, "lift swing turn slide slide turn",       "six moving holders"),
        (20, 14, 22, 3.5, 0.72, 6, "lift swing turn slide slide turn swing", "twenty bottles, everything at once"),
    ],
    "Street": [
        (4,  7,  9,  1.3, 1.0,  0, "",                                       "four bottles on a wall and tables"),
        (5,  7,  10, 1.6, 1.0,  0, "",                                       "crate stacks"),
        (6,  8,  12, 1.8, 1.0,  0, "",                                       "oil drums, a bit farther"),
        (7,  8,  12, 1.8, 0.95, 0, "slide",                                  "a bottle on a sliding table"),
        (8,  9,  13, 2.2, 0.9,  1, "slide",                                  "a bottle half behind a wall"),
        (9,  9,  14, 2.2, 0.9,  2, "turn",                                   "a turntable"),
        (10, 10, 14, 2.6, 0.9,  2, "turn slide",                             "higher stacks"),
        (11, 10, 15, 2.8, 0.88, 3, "swing slide",                            "a rocking post"),
        (12, 11, 16, 2.8, 0.85, 3, "swing turn slide",                       "three moving holders"),
        (13, 11, 17, 3.0, 0.85, 3, "lift turn slide",                        "a rising pillar"),
        (14, 12, 18, 3.0, 0.82, 4, "lift swing turn slide",                  "more cover"),
        (15, 12, 19, 3.2, 0.8,  4, "lift swing turn slide",                  "farther out"),
        (17, 13, 20, 3.2, 0.76, 5, "lift swing turn slide slide",            "smaller bottles, five moving"),
        (18, 13, 21, 3.4, 0.74, 5, "lift swing turn slide slide turn",       "six moving holders"),
        (20, 14, 22, 3.5, 0.72, 6, "lift swing turn slide slide turn swing", "twenty bottles, everything at once"),
    ],
    "Airport": [
        (4,  7,  10, 1.0, 1.0,  0, "",                                       "four bottles on the apron"),
        (5,  8,  11, 1.6, 1.0,  0, "",                                       "cargo crate stacks"),
        (6,  8,  12, 1.8, 1.0,  0, "",                                       "drums and barriers"),
        (7,  9,  13, 2.0, 0.95, 0, "turn",                                   "a bottle on a turntable"),
        (8,  9,  13, 2.2, 0.9,  1, "turn",                                   "a bottle half behind a barrier"),
        (9,  10, 14, 2.4, 0.9,  2, "slide turn",                             "a sliding table"),
        (10, 10, 15, 2.6, 0.88, 2, "slide turn",                             "higher stacks"),
        (11, 11, 16, 2.8, 0.86, 3, "lift slide",                             "a rising pillar"),
        (12, 11, 17, 3.0, 0.85, 3, "lift swing turn",                        "a rocking post"),
        (13, 12, 18, 3.0, 0.83, 3, "lift swing turn slide",                  "four moving holders"),
        (14, 12, 18, 3.2, 0.8,  4, "lift swing turn slide",                  "more cover"),
        (15, 13, 19, 3.2, 0.78, 4, "lift swing turn slide slide",            "farther out, five moving"),
        (17, 13, 20, 3.4, 0.76, 5, "lift swing turn slide slide",            "smaller bottles"),
        (18, 14, 21, 3.4, 0.74, 5, "lift swing turn slide slide turn",       "six moving holders"),
        (20, 14, 22, 3.5, 0.72, 6, "lift swing turn slide slide turn swing", "twenty bottles, everything at once"),
    ],
}

# Stand kinds that hold more than one bottle, and how many.
MULTI = {"table": 3, "wall": 3}

# ------------------------------------------------------------------------------------------
# Geometry for the layout checks: boxes are axis-aligned (x0, y0, z0, x1, y1, z1).

def seg_hits_box(a, b, box, pad=0.0):
    """Whether the segment a-b passes through the box (grown by pad)."""
    t0, t1 = 0.0, 1.0
    for i in range(3):
        lo, hi = box[i] - pad, box[i + 3] + pad
        d = b[i] - a[i]
        if abs(d) < 1e-9:
            if a[i] < lo or a[i] > hi: return False
            continue
        u, v = (lo - a[i]) / d, (hi - a[i]) / d
        if u > v: u, v = v, u
        t0, t1 = max(t0, u), min(t1, v)
        if t0 > t1: return False
    return True

def rot_box(pos, rot, center, size):
    """The axis-aligned box around a box collider of an object at pos turned by rot degrees."""
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    hx, hz = size[0] / 2, size[2] / 2
    ex, ez = abs(c) * hx + abs(s) * hz, abs(s) * hx + abs(c) * hz
    cx = pos[0] + c * center[0] + s * center[2]
    cz = pos[2] - s * center[0] + c * center[2]
    return (cx - ex, pos[1] + center[1] - size[1] / 2, cz - ez, cx + ex, pos[1] + center[1] + size[1] / 2, cz + ez)

def angles(p):
    dx, dy, dz = p[0] - EYE[0], p[1] - EYE[1], p[2] - EYE[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return yaw, pitch

def in_reach(p, margin=9):
    yaw, pitch = angles(p)
    return -40 + margin <= yaw <= 40 - margin and -25 + margin <= pitch <= 20 - margin

# What the gun's camera sees at spawn on every screen shape the game supports (width / height):
# at least 50 degrees up and down and MIN_ACROSS degrees across (a narrow screen widens upwards).
SHAPES_SEEN = [16 / 9, 21 / 9, 4 / 3, 1.0, 9 / 16]
# The narrowest field of view up and down of any gun (guns.py): a narrow view puts a bottle
# nearer the screen's edges, the counters' band included.
FOV = min(g.get("fov", 50) for g in GUN_TUNING.values())

def view_tans(aspect):
    v = max(math.radians(FOV), 2 * math.atan(math.tan(math.radians(MIN_ACROSS) / 2) / aspect))
    return math.tan(v / 2) * aspect, math.tan(v / 2)

# Directions (tangents from the eye, x right, y up) where the gun model stands at spawn (the
# longest barrel reaches nearest the crosshair), and the corner kept for the Shoot button (as
# parts of the screen, from its centre).
GUN_TX, GUN_TY = math.tan(math.radians(7)), math.tan(math.radians(-1.5))
SHOOT_X, SHOOT_Y = 0.42, -0.12

def in_view(base, height, radius):
    """Whether a bottle standing at base stands clear in the spawn view of every screen shape:
    inside the screen's middle, out of the band of counters at the top, off the gun model and off
    the Shoot button's corner."""
    for px, py in ((-radius, 0), (radius, 0), (-radius, height), (radius, height)):
        dx, dy, dz = base[0] + px - EYE[0], base[1] + py - EYE[1], base[2] - EYE[2]
        if dz < 1: return False
        tx, ty = dx / dz, dy / dz
        if tx > GUN_TX and ty < GUN_TY: return False
        for aspect in SHAPES_SEEN:
            ax, ay = view_tans(aspect)
            x, y = tx / ax, ty / ay
            if abs(x) > 0.78 or y > 0.5 or y < -0.6: return False
            if x > SHOOT_X and y < SHOOT_Y: return False
    return True

# Bottles are drawn larger than life so that they read at a glance on a small screen: a bottle
# is at least BIG times its row's size, and never seen smaller than MIN_SEEN radians tall.
BIG = 2.2
NEARER = 0.8
MIN_SEEN = 0.058

def bottle_scale(row_scale, shape, base):
    d = math.hypot(base[0] - EYE[0], base[2] - EYE[2])
    return round(max(row_scale * BIG, MIN_SEEN * d / BOTTLE_H[shape]), 2)


class Level:
    def __init__(self, name):
        self.name = name
        self.static = []    # scenery merged into one mesh per material when the scene starts
        self.env = []       # scenery that moves or varies, drawn as it is
        self.stands = []    # what the bottles stand on
        self.bottles = []
        self.crowd = []
        self.boxes = []     # every collider of the scenery, for the layout checks
        self.counts = {}

    def uid(self, base):
        n = self.counts.get(base, 0) + 1
        self.counts[base] = n
        return f"{base}{n}"

    def prop(self, kind, pos, rot=0, collider=None, name=None, into=None, comps=(), material=None, **params):
        m = model(kind, **params)
        if material: m["sharedMaterialName"] = material
        cs = [m]
        if collider:
            cs.append(collider)
            self.boxes.append(rot_box(pos, rot, collider["center"], collider["size"]))
        cs.extend(comps)
        o = obj(name or self.uid(kind.capitalize()), pos=pos, rot=(0, rot, 0) if rot else None, layer=ENV, comps=cs)
        (self.static if into is None else into).append(o)
        return o

    def ground(self, size, color, texture, tile=4, cells=8, seed=0, pos=(0, 0, 0), name="Ground", collider=True):
        comps = [model("ground", size=size, color=color, texture=texture, tile=tile, cells=cells, seed=seed)]
        comps[0]["sharedMaterialName"] = name
        if collider: comps.append(box((0, -0.5, 0), (size, 1, size)))
        self.static.append(obj(name, pos=pos, layer=ENV, comps=comps))

    def spectator(self, pos, face, seed, **params):
        n = len(self.crowd) + 1
        # One draw call a spectator: the presenter merges the animated limbs into one mesh.
        body = model("spectator", seed=seed, **params)
        body["drawAsOne"] = True
        self.crowd.append(obj(f"Spectator{n}", pos=pos, rot=(0, face, 0), comps=[
            body,
            {"type": "Animation", "clip": "idle", "playAutomatically": True, "wrapMode": "Loop", "clips": CLIPS}]))

    def cloud(self, pos, size, drift, seed):
        """A flat white cloud drifting slowly across the sky."""
        n = self.uid("Cloud")
        self.env.append(obj(n, pos=pos, scale=(size, size * 0.25, size * 0.6), comps=[
            model("rock", seed=seed, size=1.0, color="#f4f6fa"),
            {"type": "TrignometricMovement", "movementMode": "Horizontal", "Frequency": [0.01 + seed % 3 * 0.004, 0, 0.007], "Distance": [drift, 0, drift * 0.2]}]))

    # ---- bottles and their stands
    def bottle(self, pos, shape, scale, parent=None, local=None):
        n = len(self.bottles) + 1
        h = BOTTLE_H[shape]
        ov = {"Visual": {"MeshRenderer": {"meshParams": {"shape": shape, "color": "#ffffffd8"}}}}
        if shape != "wine":
            ov[""] = {"CapsuleCollider": {"center": [0, round(h / 2, 3), 0], "height": round(max(h, 0.15), 3)}}
        # Tagged in the data: the HUD counts the tagged bottles when play begins, which can be
        # before the bottles' own start hooks have tagged them.
        o = copy("Bottle", name=f"Bottle{n}", pos=local if local else pos, rot=(0, (n * 47) % 360, 0),
                 scale=None if scale == 1 else scale, overrides=ov)
        o["tag"] = "Target"
        self.bottles.append((o, pos, h * scale))
        (parent["children"] if parent is not None else self.stands).append(o)
        return o

    def knock(self):
        """A table that knocks when the first shard of a bottle lands on it."""
        return {"type": "AceAction", "SelectionState": "CollisionEnter", "SelectedObject": "SpecifiedName",
                "otherObjectName": "Shard0", "selectedTask": "PlaySingleShotSound", "value": "Click"}

    def write(self, sky, light_rot, light_color, ambient, intensity=1.1, extra=()):
        challenge = CHALLENGE_EXTRAS.get(self.name, {})
        for k, (pos, span) in enumerate(challenge.get("drones", [])):
            drone(self, pos, span)
            self.env[-1]["name"] = f"Drone{k + 2}"
        controller = {"type": "GameController", "GameUI": "HUD", "SoundControllerObj": "SoundController", "Players": GUNS}
        controller.update(challenge.get("controller", {}))
        objs = [
            obj("Directional Light", rot=light_rot, comps=[{"type": "Light", "color": light_color, "intensity": intensity, "ambient": ambient}]),
            obj("RenderSettings", comps=[dict({"type": "RenderSettings"}, **sky), {"type": "SkyRotate", "skyMaterial": "RenderSettings", "Speed": 0.6}]),
            obj("GameController", comps=[controller]),
            obj("spwanPoint", pos=SPAWN),
            # decides the run's quality when the game starts straight in a level
            obj("Quality", comps=[{"type": "AceResolutionManager"}]),
            obj("BulletPool", comps=[{"type": "PoolManager", "NoOfObjectsToBeCreated": 30, "ObjectTemplate": "PlayerBullet", "NameToAppend": "Bullet"}]),
            copy("HUD", name="HUD"),
            copy("Tutorial", name="Tutorial", overrides={"": {"Tutorial": {"HudMenu": "HUD"}}}),
            copy("HitFeedback", name="HitFeedback"),
            obj("Scenery", comps=[{"type": "CombineChildren"}], kids=self.static),
            obj("Environment", kids=self.env),
            obj("Targets", kids=self.stands),
            obj("Audience", comps=[{"type": "Audience", "names": CLIP_NAMES}], kids=self.crowd),
        ] + list(extra)
        return write_scene(self.name, objs)


# ------------------------------------------------------------------------------------------
# A layout from a row of the table.

CRATE_WOODS = ["#b08850", "#9a7448", "#c09a60", "#8a6a44"]
# The crates' shared material takes one of these tints per level (never the last, a spare).
CRATE_TINTS = ["#ffffff", "#f0e4d0", "#e4ecd8", "#ffffff"]

def make_layout(L, row, rng, palette, level_no):
    n, near, far, top, scale, cover, moving, _ = row
    # the stands come closer than the table says, so that a small screen shows the bottles large
    near, far = near * NEARER, far * NEARER
    movers = moving.split()
    statics = n - len(movers)
    blocked = list(L.boxes)
    reach_pts = []   # (point, bottle index) of every bottle placed, for the occlusion checks
    placed = []      # station centres (x, z)

    def clear(points, new_boxes, own_boxes, cover_boxes=()):
        # every new point in reach and seen past every box but its own stand's (and just past its
        # own cover); no old point hidden
        for p in points:
            if not in_reach(p): return False
            for b in blocked + new_boxes:
                if b in own_boxes: continue
                if seg_hits_box(EYE, p, b, 0.012 if b in cover_boxes else 0.03): return False
        for p, own in reach_pts:
            for b in new_boxes:
                if seg_hits_box(EYE, p, b, 0.03): return False
        return True

    def spot(min_gap=2.0):
        for tries in range(2400):
            # a crowded range grows a little deeper, and its stands a little closer together
            d = rng.uniform(near, far + tries / 200)
            yaw = math.radians(rng.uniform(-24, 24))
            x, z = EYE[0] + d * math.sin(yaw), EYE[2] + d * math.cos(yaw)
            gap = min_gap * (1 - tries / 8000)
            if all((x - px) ** 2 + (z - pz) ** 2 > gap ** 2 for px, pz in placed):
                yield x, z

    def no_room():
        raise RuntimeError(f"{L.name}: no room for another stand")

    def shape():
        return rng.choice(SHAPES[:-1] if scale < 0.8 else SHAPES)

    # moving holders first: they need the most room
    for kind in movers:
        for x, z in spot(2.3):
            face = round(math.degrees(math.atan2(x - EYE[0], z - EYE[2])))
            sh = shape()
            sc = bottle_scale(scale, sh, (x, 0, z))
            bh = BOTTLE_H[sh] * sc
            if kind == "slide":
                h = 0.75
                pts = [(x + 0.9 * (i / 4 - 1), h + bh * 0.5, z) for i in range(9)]
                sweep = [(x - 0.9 - 0.5, 0, z - 0.35, x + 0.9 + 0.5, h + bh, z + 0.35)]
            elif kind == "turn":
                h = 0.75
                pts = [(x + 0.35 * math.sin(a * 0.785), h + bh * 0.5, z + 0.35 * math.cos(a * 0.785)) for a in range(8)]
                sweep = [(x - 0.55, 0, z - 0.55, x + 0.55, h + bh, z + 0.55)]
            elif kind == "swing":
                h = round(rng.uniform(1.6, min(2.4, top)), 2)
                sway = h * math.sin(math.radians(7))
                pts = [(x + sway * (i / 2 - 1), h + bh * 0.5, z) for i in range(5)]
                sweep = [(x - 0.2 - sway, 0, z - 0.2, x + 0.2 + sway, h + bh, z + 0.2)]
            else:  # lift
                h = 1.3
                pts = [(x, h + 0.6 * (i / 2 - 1) + bh * 0.5, z) for i in range(5)]
                sweep = [(x - 0.3, 0, z - 0.3, x + 0.3, h + 0.6 + bh, z + 0.3)]
            if not all(in_view((px, py - bh * 0.5, pz), bh, 0.09 * sc) for px, py, pz in pts): continue
            if not clear(pts, sweep, sweep): continue
            placed.append((x, z))
            blocked.extend(sweep)
            name = L.uid(kind.capitalize() + "Holder")
            if kind == "slide":
                comps = [model("table", width=1.0, depth=0.7, height=h, color=palette["table"]),
                         box((0, h / 2, 0), (1.0, h, 0.7)), L.knock(),
                         {"type": "TrignometricMovement", "movementMode": "Horizontal", "Frequency": [round(rng.uniform(0.5, 0.8), 2), 0, 0], "Distance": [0.9, 0, 0]}]
                local = (0, h, 0)
            elif kind == "turn":
                comps = [model("table", width=0.9, depth=0.9, height=h, color=palette["table"]),
                         box((0, h / 2, 0), (0.9, h, 0.9)), L.knock(),
                         {"type": "ObjectRotate", "speedVector": [0, rng.choice([-35, 35]), 0], "space": "World"}]
                local = (0, h, 0.35)
            elif kind == "swing":
                comps = [model("wall", length=0.3, height=h - 0.08, thickness=0.3, color=palette["wall"]),
                         box((0, h / 2, 0), (0.36, h, 0.38)),
                         {"type": "TrignometricRotation", "selectedAxis": "Z", "Angle": 7, "Speed": round(rng.uniform(0.7, 1.0), 2)}]
                local = (0, h, 0)
            else:
                comps = [model("wall", length=0.5, height=h - 0.08, thickness=0.5, color=palette["wall"]),
                         box((0, h / 2, 0), (0.56, h, 0.58)),
                         {"type": "TrignometricMovement", "movementMode": "Vertical", "Frequency": [0, round(rng.uniform(0.5, 0.8), 2), 0], "Distance": [0, 0.6, 0]}]
                local = (0, h, 0)
            holder = obj(name, pos=(x, 0, z), rot=(0, face, 0) if kind != "turn" else None, layer=ENV, comps=comps)
            holder["children"] = []
            L.stands.append(holder)
            # a bottle on a turning table keeps its place on it: undo the holder's turn for it
            L.bottle((x, h, z), sh, sc, parent=holder, local=local)
            reach_pts.extend((p, len(L.bottles) - 1) for p in pts)
            break
        else:
            no_room()

    # static stands with one to three bottles
    left = statics
    covers = cover
    misses = 0
    while left > 0:
        h_goal = rng.uniform(0.75, top)
        if left >= 2 and h_goal < 1.4 and rng.random() < 0.6:
            kind = rng.choice(["table", "wall"])
            k = min(left, rng.choice([2, 3]))
        else:
            kind = "crates" if h_goal > 1.0 else rng.choice(["barrel", "crates"])
            k = 1
        for x, z in spot(1.6 if k == 1 else 2.1):
            face = round(math.degrees(math.atan2(x - EYE[0], z - EYE[2])))
            crate_here = kind == "table" and level_no >= 3 and not L.counts.get("FallingCrate")
            if kind == "table":
                h = 0.75
                width = 0.7 + 0.45 * k + (0.5 if crate_here else 0)
                boxes = [rot_box((x, 0, z), face, (0, h / 2, 0), (width, h, 0.75))]
                if crate_here:
                    boxes.append(rot_box((x, h, z), face, (width / 2 - 0.25, 0.2, 0), (0.45, 0.4, 0.45)))
            elif kind == "wall":
                wh = round(rng.uniform(0.9, max(0.95, min(1.6, top - 0.08))), 2)
                h = wh + 0.08
                width = 0.6 + 0.55 * k
                boxes = [rot_box((x, 0, z), face, (0, h / 2, 0), (width + 0.06, h, 0.38))]
            elif kind == "barrel":
                h = 0.9
                width = 0.6
                boxes = [(x - 0.3, 0, z - 0.3, x + 0.3, h, z + 0.3)]
            else:
                sizes = []
                hh = 0
                while hh + 0.7 <= h_goal + 0.1 or not sizes:
                    s_ = rng.choice([0.8, 0.7]) if sizes else 0.8
                    sizes.append(s_)
                    hh += s_
                h = hh
                width = 0.8
                boxes = [(x - 0.5, 0, z - 0.5, x + 0.5, h, z + 0.5)]
            # bottles spread along the stand's width, across the line of sight
            c, s_ = math.cos(math.radians(face)), math.sin(math.radians(face))
            span = width - 0.4 - (0.5 if crate_here else 0)
            shift = -0.25 if crate_here else 0
            offs = [shift + ((i - (k - 1) / 2) * span / max(1, k - 1) if k > 1 else 0) for i in range(k)]
            shapes = [shape() for _ in range(k)]
            spots = [(x + c * o, h, z - s_ * o) for o in offs]
            scales = [bottle_scale(scale, sh, sp) for sp, sh in zip(spots, shapes)]
            tall = [BOTTLE_H[sh] * sc for sh, sc in zip(shapes, scales)]
            pts = [(px, py + bh * 0.5, pz) for (px, py, pz), bh in zip(spots, tall)]
            if not all(in_view(sp, bh, 0.09 * sc) for sp, bh, sc in zip(spots, tall, scales)): continue
            boxes += [(px - 0.09 * sc, py, pz - 0.09 * sc, px + 0.09 * sc, py + bh, pz + 0.09 * sc) for (px, py, pz), bh, sc in zip(spots, tall, scales)]
            cov = []
            if covers > 0 and h < EYE[1] + 0.3:
                # a low wall 1.1 m in front, hiding about the lower third of the bottles
                d = math.hypot(x - EYE[0], z - EYE[2])
                f = (d - 1.1) / d
                hide = min(tall) * 0.3
                ctop = EYE[1] + (h + hide - EYE[1]) * f
                cx, cz = EYE[0] + (x - EYE[0]) * f, EYE[2] + (z - EYE[2]) * f
                if ctop > 0.4:
                    cov = [rot_box((cx, 0, cz), face, (0, ctop / 2, 0), (width + 0.5, ctop, 0.38))]
            if not clear(pts, boxes + cov, boxes, cov): continue
            placed.append((x, z))
            blocked.extend(boxes + cov)
            if kind == "table":
                extra = []
                if crate_here:
                    cn = L.uid("FallingCrate")
                    extra = [nudge(cn)]
                    # resting at the table's end, its centre just inside the edge
                    ex, ez = x + c * (width / 2 - 0.17), z - s_ * (width / 2 - 0.17)
                    L.stands.append(obj(cn, pos=(round(ex, 3), h + 0.002, round(ez, 3)), rot=(0, face, 0), layer=ENV, comps=[
                        model("crate", size=0.4), box((0, 0.2, 0), (0.4, 0.4, 0.4)), {"type": "Rigidbody", "mass": 6}]))
                L.prop("table", (x, 0, z), face, box((0, h / 2, 0), (width, h, 0.75)),
                       comps=[L.knock()] + extra, width=round(width, 2), depth=0.75, height=h, color=palette["table"])
            elif kind == "wall":
                L.prop("wall", (x, 0, z), face, box((0, h / 2, 0), (width + 0.06, h, 0.38)),
                       length=round(width, 2), height=wh, thickness=0.3, color=palette["wall"])
            elif kind == "barrel":
                L.prop("barrel", (x, 0, z), face, box((0, 0.45, 0), (0.6, 0.9, 0.6)), into=L.stands,
                       comps=[{"type": "MaterialRandomChanger", "materials": [m + "/barrel" for m in palette["barrels"]]}],
                       style=palette["barrel_style"], height=0.9, radius=0.3)
            else:
                y = 0
                for i, s_ in enumerate(sizes):
                    L.prop("crate", (x, y, z), face + rng.randint(-20, 20), box((0, s_ / 2, 0), (s_, s_, s_)), material="Crate",
                           size=s_, color=rng.choice(CRATE_WOODS))
                    y += s_
            if cov:
                d = math.hypot(x - EYE[0], z - EYE[2])
                f = (d - 1.1) / d
                cx, cz = EYE[0] + (x - EYE[0]) * f, EYE[2] + (z - EYE[2]) * f
                ctop = cov[0][4]
                L.prop("wall", (round(cx, 3), 0, round(cz, 3)), face, box((0, ctop / 2, 0), (width + 0.5, ctop, 0.38)),
                       name=L.uid("Cover"), length=round(width + 0.44, 2), height=round(ctop - 0.08, 3), thickness=0.3, color=palette["wall"])
                covers -= 1
            for sp, sh, sc, bh in zip(spots, shapes, scales, tall):
                L.bottle(sp, sh, sc)
                reach_pts.append(((sp[0], sp[1] + bh * 0.5, sp[2]), len(L.bottles) - 1))
            left -= k
            break
        else:
            # no room for this stand: another kind may fit
            misses += 1
            if misses > 6: no_room()
    assert len(L.bottles) == n, (L.name, len(L.bottles), n)


def crate_palette(L):
    """A crate out of the way that makes the crates' shared material, and its tint for the level."""
    L.prop("crate", (-9.5, 0, -3.5), 15, box((0, 0.35, 0), (0.7, 0.7, 0.7)), material="Crate", size=0.7,
           comps=[{"type": "MeterialcolorChange", "materials": ["Crate/crate"], "Colors": CRATE_TINTS}])

def barrel_palette(L, mats, cols, style):
    for k, (m, col) in enumerate(zip(mats, cols)):
        # out of the way behind the player: they only make the materials the drums draw from
        o = L.prop("barrel", (9.5 - k * 0.75, 0, -3.5), 0, box((0, 0.45, 0), (0.6, 0.9, 0.6)), style=style)
        o["components"][0]["sharedMaterialName"] = m
        o["components"][0]["color"] = col

def nudge(target):
    """Shards landing on a table nudge the crate at its end over the edge."""
    return {"type": "AceAction", "SelectionState": "CollisionEnter", "SelectedObject": "SpecifiedName", "otherObjectName": "Shard",
            "selectedTask": "Translate", "findMethod": "byName", "value": target, "position": [0.06, 0, 0]}


def drone(L, pos, span=1.0):
    """A camera drone hovering over the range: it bobs on smooth noise and rocks, its beacon
    pulses on the top of its shell, and the shell takes one of a few finishes."""
    L.env.append(obj("Drone", pos=pos, comps=[
        model("drone", size=span),
        {"type": "smoothRandomNoise", "PerlinMultipler": 0.6},
        {"type": "pingPongRotate", "InvokeTime": [1.5, 3], "rotateSpeed": 6, "catchUpSpeed": 2},
        {"type": "SetRandomTextureToMaterial", "render": "Environment/Drone/body", "Tex": ["metal", "concrete", "noise"]}],
        kids=[obj("Beacon", pos=(0, round(0.24 * span, 3), 0), comps=[model("crate", size=round(0.06 * span, 3), color="#ff3020"),
              {"type": "TrignometricScale", "Speed": [0.6, 0.6, 0.6], "Frequency": [5, 5, 5]}])]))


def env_palette(kind):
    return {
        "Forest": {"table": "#8a6642", "wall": "#9a948a", "barrels": ["BarrelOak", "BarrelDark"], "barrel_style": "wood"},
        "Street": {"table": "#3a3a3e", "wall": "#a8a49c", "barrels": ["DrumBlue", "DrumRed", "DrumGreen"], "barrel_style": "oil"},
        "Airport": {"table": "#5a6068", "wall": "#c8c6bf", "barrels": ["DrumBlue", "DrumYellow", "DrumRed"], "barrel_style": "oil"},
    }[kind]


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
def forest(name, row, seed, level_no):
    L = Level(name)
    rng = random.Random(seed)
    pal = env_palette("Forest")
    L.ground(200, "#5e8e3c", "grass", tile=3, cells=10, seed=seed)
    fence = lambda pos, rot: L.prop("fence", pos, rot, box((0, 0.55, 0), (4, 1.1, 0.12)), material="Fence", length=4, height=1.1)
    for x in (-8, -4, 0, 4, 8):
        fence((x, 0, 24), 0)
    for z in (2, 6, 10, 14, 18, 22):
        fence((-10, 0, z), 90)
        fence((10, 0, z), 90)
    crate_palette(L)
    barrel_palette(L, pal["barrels"], ["#ffffff", "#8a7060"], "wood")
    drone(L, (6, 6, 22))
    make_layout(L, row, rng, pal, level_no)
    # trees: a wall of forest behind and beside the clearing; the nearest ones sway
    for i, (x, z) in enumerate(scatter(rng, 56, lambda x, z: (abs(x) > 13 or z > 27 or z < -6), 14, 80)):
        style = "pine" if rng.random() < 0.6 else "round"
        t = L.prop("tree", (x, 0, z), rng.randint(0, 359), None, material="Tree", into=L.env if i < 8 else None,
                   height=round(rng.uniform(5, 10), 1), seed=i, style=style)
        if i < 8:
            t["components"].append({"type": "TrignometricRotation", "selectedAxis": "Z", "Angle": round(rng.uniform(1.2, 2.2), 2), "Speed": round(rng.uniform(0.5, 0.9), 2)})
    for i, (x, z) in enumerate(scatter(rng, 18, lambda x, z: abs(x) > 11 or z > 25, 8, 40)):
        L.prop("rock", (x, 0, z), rng.randint(0, 359), None, material="Rock", size=round(rng.uniform(0.5, 1.6), 2), seed=i)
    for k in range(5):
        L.cloud((rng.uniform(-120, 120), rng.uniform(70, 95), rng.uniform(120, 220)), rng.uniform(25, 45), rng.uniform(30, 60), k)
    seeds = iter(range(seed * 10, seed * 10 + 40))
    for z in (4, 9):
        L.spectator((-11.6, 0, z), 90, next(seeds))
        L.spectator((11.6, 0, z + 1), -90, next(seeds))
    for x in (-7.5, 7.4):
        L.spectator((x, 0, 25.6), 180, next(seeds))
    return L.write(
        {"fog": True, "fogColor": "#c6dbea", "fogStart": 35, "fogEnd": 150,
         "skyTop": "#3b7fd9", "skyHorizon": "#cde4f4", "skyBottom": "#5a6b4a"},
        (45, -35, 0), "#fff1d6", "#58606e", 1.15)

# ------------------------------------------------------------------------------------------
# Street: a closed road between buildings, cars parked along it, lamps, barriers and crates,
# and traffic passing on the cross street at its end.
def passing_car_templates():
    cols = ["#c8302a", "#2a5bc8", "#e8e4dc", "#2b2b2e", "#e0b030", "#3c8a50"]
    for k, col in enumerate(cols[:5]):
        write_template(f"PassingCar{k}", obj(f"PassingCar{k}", rot=(0, 90, 0), layer=ENV, comps=[model("car", length=round(4.0 + 0.2 * k, 1), color=col),
            {"type": "TrignometricMovement", "movementMode": "Horizontal", "Frequency": [0.09, 0, 0], "Distance": [34, 0, 0]}]))

def street(name, row, seed, level_no):
    L = Level(name)
    rng = random.Random(seed)
    pal = env_palette("Street")
    L.ground(200, "#7a7973", "concrete", tile=2.5, cells=8, seed=seed)
    for k, z in enumerate(range(-15, 76, 10)):
        L.static.append(obj(f"Road{k + 1}", pos=(0, 0.015, z), layer=ENV, comps=[dict(model("ground", size=10, color="#8c8e92", texture="asphalt", tile=3, cells=2, seed=k), sharedMaterialName="Road")]))
    for k, z in enumerate(range(-12, 58, 7)):
        L.static.append(obj(f"Dash{k + 1}", pos=(0, 0.03, z), scale=(0.14, 1, 3), layer=ENV, comps=[dict(model("ground", size=1, color="#e8e6dc", cells=1), sharedMaterialName="Paint")]))
    L.static.append(obj("CrossStreet", pos=(0, 0.016, 62), scale=(10, 1, 1), layer=ENV, comps=[dict(model("ground", size=10, color="#8c8e92", texture="asphalt", tile=3, cells=2, seed=99), sharedMaterialName="Road")]))
    colors = ["#b5654a", "#c9b48a", "#8f9aa6", "#d2c7b0", "#7d8c6a", "#a8766a", "#c0c4c8", "#9b8bb0"]
    for side, face in ((-1, 90), (1, -90)):
        for k, z in enumerate((-6, 6, 18, 30, 42)):
            h = rng.choice([9, 12, 15, 18, 21, 24])
            b = L.prop("building", (side * 12.5, 0, z), face, box((0, h / 2, 0), (11, h, 9)), material="Building",
                   width=11, depth=9, height=h, color=rng.choice(colors), windowColor=rng.choice(["#9cc4e4", "#c8dcec", "#7fa6c8"]),
                   roofColor="#5a5552")
            # plain walls: the street's buildings fill most of the view, and their concrete
            # texture alone costs a software renderer a fifth of its frame
            b["components"][0]["textured"] = False
    for k, x in enumerate((-16, 0, 16)):
        h = [18, 27, 15][k]
        b = L.prop("building", (x, 0, 72), 0, box((0, h / 2, 0), (16, h, 10)), material="Building", width=16, depth=10, height=h, color=colors[k + 2])
        b["components"][0]["textured"] = False
    carcol = ["#c8302a", "#2a5bc8", "#e8e4dc", "#2b2b2e", "#e0b030", "#3c8a50"]
    for k, (x, z) in enumerate(((-4.6, 30), (4.6, 34), (-4.6, 40), (4.6, 46), (-4.6, 52))):
        L.prop("car", (x, 0, z), 0 if x < 0 else 180, box((0, 0.75, 0), (1.9, 1.5, 4.2)), material="Car", color=carcol[k % len(carcol)])
    crate_palette(L)
    barrel_palette(L, pal["barrels"], ["#2f6db0", "#b03a2f", "#3c8a50"], "oil")
    for z in (3, 15, 27, 39, 51):
        for side in (-1, 1):
            sways = z < 20  # the near lamps sway in the wind
            lamp = L.prop("streetlamp", (side * 6.3, 0, z + (side > 0) * 6), -90 * side, None, into=L.env if sways else None, material="Lamp", height=5.2)
            if sways:
                lamp["components"].append({"type": "TrignometricRotation", "selectedAxis": "X", "Angle": 1.2, "Speed": round(rng.uniform(0.6, 1.1), 2)})
    drone(L, (4, 7, 25))
    make_layout(L, row, rng, pal, level_no)
    seeds = iter(range(seed * 10, seed * 10 + 40))
    for z in (9, 13):
        L.spectator((-6.8, 0, z), 90, next(seeds))
        L.spectator((6.8, 0, z + 0.8), -90, next(seeds))
    L.spectator((-1.5, 0, 27), 180, next(seeds)); L.spectator((1.2, 0, 28), 180, next(seeds))
    # traffic on the cross street: a column of cars, placed end to end when the level starts,
    # drives to and fro
    traffic = [
        obj("TrafficMarker", tag="Traffic", pos=(0, 0, 62)),
        obj("TrafficHead", pos=(-16, 0, 62), kids=[obj("Cars", comps=[{"type": "ObjectCreatorOnScene", "ObjectName": "Cars",
            "EasyObjects": [f"PassingCar{k}" for k in range(5)], "HardObjects": [f"PassingCar{k}" for k in range(5)],
            "SwitchObjectTime": 600, "OwerTag": "Traffic", "currentSelection": "lastObjectPostion", "OffsetPosition_X": 7.5,
            "DistanceToCreate": 100000, "DistanceToStopCreating": 40, "CreateObjectsOnStartCount": 4}])]),
    ]
    return L.write(
        {"fog": True, "fogColor": "#cfd5da", "fogStart": 40, "fogEnd": 160,
         "skyTop": "#5f88bc", "skyHorizon": "#dbe1e6", "skyBottom": "#6a6a66"},
        (55, 28, 0), "#fff6ea", "#545a62", 1.0, extra=traffic)

# ------------------------------------------------------------------------------------------
# Airport: an apron in front of a runway, airliners, the control tower, cargo crates, and a
# tug pulling luggage carts across the apron.
def luggage_cart_templates():
    cols = ["#8a6a40", "#6a7a48", "#5a6a7a", "#a05a40", "#707070"]
    for k, col in enumerate(cols):
        kids = [obj("Trailer", comps=[model("crate", size=1.0, color="#3a3d42")], scale=(1.6, 0.35, 1.0))]
        for j in range(1 + k % 3):
            kids.append(obj(f"Bag{j}", pos=(-0.45 + j * 0.45, 0.35, 0), rot=(0, 10 * j, 0), comps=[model("crate", size=0.4, color=col)]))
        # The trailer and its bags move as one: merged into one mesh when the cart starts.
        write_template(f"LuggageCart{k}", obj(f"LuggageCart{k}", layer=ENV, comps=[
            {"type": "TrignometricMovement", "movementMode": "Horizontal", "Frequency": [0.1, 0, 0], "Distance": [24, 0, 0]},
            {"type": "CombineChildren"}], kids=kids))

def airport(name, row, seed, level_no):
    L = Level(name)
    rng = random.Random(seed)
    pal = env_palette("Airport")
    L.ground(400, "#7b9a52", "grass", tile=4, cells=10, seed=seed)
    L.ground(70, "#a9a9a3", "concrete", tile=3, cells=6, seed=seed, pos=(0, 0.02, 14), name="Apron", collider=False)
    # a little above the grass, which runs on underneath it: coplanar, the two fight for the pixels
    L.prop("runway", (0, 0.05, 75), 90, None, material="Runway", length=320, width=40)
    for pos, rot, params in (((-26, 0, 50), 62, dict(color="#f2f2f0", stripeColor="#1f4fa8", tailColor="#1f4fa8")),
                             ((30, 0, 56), -118, dict(length=34, color="#f4f1ea", stripeColor="#c8302a", tailColor="#c8302a")),
                             ((70, 0, 75), -90, dict(length=44, color="#f2f2f0", stripeColor="#e0a020", tailColor="#2a2a30")),
                             ((-70, 0, 75), 90, dict(length=38, color="#e8eef4", stripeColor="#2a8a4a", tailColor="#2a8a4a"))):
        L.prop("plane", pos, rot, None, material="Plane", **params)
    L.prop("tower", (-48, 0, 92), 20, box((0, 16, 0), (10, 32, 10)), material="Tower", height=32)
    L.prop("building", (48, 0, 100), -15, box((0, 7, 0), (40, 14, 24)), material="Building", width=40, height=14, depth=24, floors=2, windows=8, color="#a7aeb5", roofColor="#6a7078")
    L.prop("building", (-70, 0, 110), 30, None, material="Building", width=30, height=10, depth=18, floors=2, color="#c9c3b6")
    for i, (x, z) in enumerate(scatter(rng, 12, lambda x, z: abs(x) > 40 or z > 100, 60, 160)):
        L.prop("tree", (x, 0, z), rng.randint(0, 359), None, material="Tree", height=round(rng.uniform(6, 11), 1), seed=i, style="round")
    for k, (x, z) in enumerate(((-11, 6), (-11.5, 8.5), (11, 7), (11.5, 9.5))):
        L.prop("crate", (x, 0, z), rng.randint(0, 40), box((0, 0.5, 0), (1, 1, 1)), material="Cargo", size=1.0, color=rng.choice(["#8a6a40", "#6a7a48", "#5a6a7a"]))
    crate_palette(L)
    barrel_palette(L, pal["barrels"], ["#2f6db0", "#e0a020", "#b03a2f"], "oil")
    drone(L, (-6, 6.5, 25))
    make_layout(L, row, rng, pal, level_no)
    for k in range(4):
        L.cloud((rng.uniform(-150, 150), rng.uniform(80, 110), rng.uniform(150, 260)), rng.uniform(30, 55), rng.uniform(40, 70), k)
    seeds = iter(range(seed * 10, seed * 10 + 40))
    for x in (-7.5, -5.8, 5.9, 7.6):
        L.spectator((x, 0, 27.3), 180, next(seeds))
    L.spectator((-12.8, 0, 9), 90, next(seeds)); L.spectator((12.8, 0, 10), -90, next(seeds))
    # a tug drives to and fro across the far apron, pulling a train of luggage carts that are
    # hitched end to end behind it when the level starts
    tug = [
        obj("Tug", tag="Tug", pos=(2, 0, 36), rot=(0, 90, 0), layer=ENV, comps=[model("car", length=2.6, color="#e0b030"),
            {"type": "TrignometricMovement", "movementMode": "Horizontal", "Frequency": [0.1, 0, 0], "Distance": [24, 0, 0]}]),
        obj("CartHead", pos=(0, 0, 36), kids=[obj("Carts", comps=[{"type": "ObjectCreatorOnScene", "ObjectName": "Carts",
            "EasyObjects": [f"LuggageCart{k}" for k in range(5)], "HardObjects": [f"LuggageCart{k}" for k in range(5)],
            "SwitchObjectTime": 600, "OwerTag": "Tug", "currentSelection": "lastObjectPostion", "OffsetPosition_X": -2.2,
            "DistanceToCreate": 100000, "DistanceToStopCreating": 40, "CreateObjectsOnStartCount": 4}])]),
    ]
    return L.write(
        {"fog": True, "fogColor": "#d8e8f4", "fogStart": 70, "fogEnd": 320,
         "skyTop": "#2d6fd6", "skyHorizon": "#d6ecfa", "skyBottom": "#7a8a66"},
        (42, 18, 0), "#fffaf0", "#5e6672", 1.2, extra=tug)


BUILD = {"Forest": forest, "Street": street, "Airport": airport}

# ------------------------------------------------------------------------------------------
# The star levels, Level_1 to Level_9: challenges that move from place to place, with moving
# holders from the first, drones over the range and a tight bullet budget (the bottles and a
# few spare, where a place's levels give two for every three bottles).
#   place, row as above, spare bullets, drones (position, span)
CHALLENGES = [
    ("Forest",  (6,  7,  10, 1.6, 1.0,  0, "slide",                                  "a sliding table, three spare"), 3, [((-5, 5, 18), 0.9)]),
    ("Street",  (7,  8,  12, 1.8, 0.95, 1, "turn slide",                             "two moving holders"), 3, [((-4, 6, 20), 0.9)]),
    ("Airport", (8,  9,  13, 2.2, 0.9,  1, "lift turn slide",                        "a rising pillar"), 3, [((5, 5.5, 20), 0.9)]),
    ("Forest",  (9,  9,  14, 2.4, 0.88, 2, "swing turn slide",                       "a rocking post"), 3, [((-5, 5, 18), 0.9), ((3, 7, 28), 1.1)]),
    ("Street",  (10, 10, 15, 2.6, 0.86, 2, "lift swing turn slide",                  "four moving, two spare"), 2, [((-4, 6, 20), 0.9), ((2, 8, 32), 1.1)]),
    ("Airport", (11, 10, 16, 2.8, 0.85, 3, "lift swing turn slide",                  "farther out"), 2, [((5, 5.5, 20), 0.9), ((-3, 8, 30), 1.1)]),
    ("Forest",  (12, 11, 18, 3.0, 0.82, 3, "lift swing turn slide",                  "four moving, smaller"), 2, [((-5, 5, 18), 0.9), ((3, 7, 28), 1.1), ((-2, 9, 34), 1.2)]),
    ("Street",  (13, 12, 18, 3.0, 0.8,  4, "lift swing turn slide slide turn",       "six moving"), 2, [((-4, 6, 20), 0.9), ((2, 8, 32), 1.1), ((5, 9, 40), 1.2)]),
    ("Airport", (15, 12, 19, 3.2, 0.76, 4, "lift swing turn slide slide turn swing", "everything at once"), 2, [((5, 5.5, 20), 0.9), ((-3, 8, 30), 1.1), ((1, 10, 38), 1.2)]),
]
CHALLENGE_EXTRAS = {f"Level_{i + 1}": {"controller": {"spareBullets": spare, "place": place}, "drones": drones}
                    for i, (place, _, spare, drones) in enumerate(CHALLENGES)}

def challenge_names():
    return [f"Level_{i + 1}" for i in range(len(CHALLENGES))]

def bullets_for(n):
    return int(math.floor(n / 1.5 + n + 0.5))

def readme_table():
    """The README's table of levels, in Markdown."""
    lines = ["| Level | Bottles | Bullets | Time | New in it |", "|---|---|---|---|---|"]
    for env, rows in LEVELS.items():
        for i, row in enumerate(rows):
            n = row[0]
            lines.append(f"| {env}Level{i + 1} | {n} | {bullets_for(n)} | {n * 10} s | {row[-1]} |")
    for i, (place, row, spare, _) in enumerate(CHALLENGES):
        n = row[0]
        lines.append(f"| Level_{i + 1} ({place}) | {n} | {n + spare} | {n * 10} s | {row[-1]} |")
    return "\n".join(lines)

def level_names():
    return [f"{env}Level{i + 1}" for env, rows in LEVELS.items() for i in range(len(rows))]

def main():
    passing_car_templates()
    luggage_cart_templates()
    for env, rows in LEVELS.items():
        for i, row in enumerate(rows):
            print(BUILD[env](f"{env}Level{i + 1}", row, 1000 * (list(LEVELS).index(env) + 1) + i + 1, i + 1))
    for i, (place, row, _, _) in enumerate(CHALLENGES):
        print(BUILD[place](f"Level_{i + 1}", row, 5000 + i + 1, i + 4))


if __name__ == "__main__":
    main()
