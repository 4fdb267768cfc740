"""Small builders for scene and template JSON."""
import json, os, math, random
from fmt import scene_text, template_text
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
# The one list of the guns (the game's build reads it too); read from the source tree.
GUN_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "guns.json")

def gun_names():
    """The guns' names in browsing order: gun i is the mesh index i and the template Gun<i>."""
    with open(GUN_LIST) as f:
        return json.load(f)["guns"]

def gun_templates():
    return [f"Gun{i}" for i in range(len(gun_names()))]

def r3(v):
    return [round(float(x), 3) for x in v]

def obj(name, pos=None, rot=None, scale=None, comps=None, kids=None, tag=None, layer=None, active=None):
    o = {"name": name}
    if tag is not None: o["tag"] = tag
    if layer is not None: o["layer"] = layer
    if active is not None: o["active"] = active
    if pos is not None: o["position"] = r3(pos)
    if rot is not None: o["rotation"] = r3(rot)
    if scale is not None: o["scale"] = r3(scale) if isinstance(scale, (list, tuple)) else r3([scale] * 3)
    if comps: o["components"] = comps
    if kids: o["children"] = kids
    return o

def copy(template, name=None, pos=None, rot=None, scale=None, overrides=None, comps=None, kids=None, active=None, layer=None):
    o = {"template": template}
    if name is not None: o["name"] = name
    if active is not None: o["active"] = active
    if layer is not None: o["layer"] = layer
    if pos is not None: o["position"] = r3(pos)
    if rot is not None: o["rotation"] = r3(rot)
    if scale is not None: o["scale"] = r3(scale) if isinstance(scale, (list, tuple)) else r3([scale] * 3)
    if overrides: o["overrides"] = overrides
    if comps: o["components"] = comps
    if kids: o["children"] = kids
    return o

def model(kind, **params):
    c = {"type": "ModelRenderer", "kind": kind}
    if params: c["params"] = params
    return c

def mesh(kind, params=None, **fields):
    c = {"type": "MeshRenderer", "mesh": kind}
    if params: c["meshParams"] = params
    c.update(fields)
    return c

def box(center, size, **kw):
    c = {"type": "BoxCollider", "center": r3(center), "size": r3(size)}
    c.update(kw)
    return c

# UI
def rect(anchorMin=(0.5, 0.5), anchorMax=None, pos=(0, 0), size=(100, 100), pivot=None):
    c = {"type": "RectTransform", "anchorMin": list(anchorMin), "anchorMax": list(anchorMax if anchorMax else anchorMin),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot is not None: c["pivot"] = list(pivot)
    return c

def full():
    return rect((0, 0), (1, 1), (0, 0), (0, 0))

def image(sprite="white", color="#ffffff", raycast=None, params=None, **kw):
    c = {"type": "Image", "sprite": sprite, "color": color}
    if params: c["spriteParams"] = params
    if raycast is not None: c["raycastTarget"] = raycast
    c.update(kw)
    return c

def text(t, size=32, color="#ffffff", align=None, bold=None, **kw):
    c = {"type": "Text", "text": t, "fontSize": size, "color": color}
    if align: c["alignment"] = align
    if bold is not None: c["bold"] = bold
    c.update(kw)
    return c

def write_scene(name, objects):
    p = os.path.join(ROOT, "scenes", name + ".json")
    with open(p, "w") as f: f.write(scene_text(objects))
    return p

def write_template(name, o):
    p = os.path.join(ROOT, "templates", name + ".json")
    with open(p, "w") as f: f.write(template_text(o))
    return p

def light(rot=(50, -35, 0), color="#fff4e0", intensity=1.1, ambient="#5a6270"):
    return obj("Directional Light", rot=rot, comps=[{"type": "Light", "color": color, "intensity": intensity, "ambient": ambient}])

def settings(**kw):
    c = {"type": "RenderSettings"}
    c.update(kw)
    return obj("RenderSettings", comps=[c])
