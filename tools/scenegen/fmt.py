"""Pretty printer for scene JSON: objects one key per line, components one per line."""
import json

def compact(v):
    return json.dumps(v, separators=(", ", ": "))

OBJ_KEYS = ("name", "template", "tag", "layer", "active", "position", "rotation", "scale")

def dump_obj(o, ind):
    pad = " " * ind
    head = []
    for k in OBJ_KEYS:
        if k in o: head.append(f"{json.dumps(k)}: {compact(o[k])}")
    for k in o:
        if k not in OBJ_KEYS and k not in ("components", "children", "overrides"):
            head.append(f"{json.dumps(k)}: {compact(o[k])}")
    parts = [", ".join(head)]
    lines = ["{" + parts[0]]
    if "overrides" in o:
        lines[-1] += ","
        lines.append(pad + ' "overrides": ' + compact(o["overrides"]))
    if "components" in o:
        lines[-1] += ","
        comps = o["components"]
        lines.append(pad + ' "components": [')
        for i, c in enumerate(comps):
            lines.append(pad + "   " + compact(c) + ("," if i + 1 < len(comps) else ""))
        lines.append(pad + " ]")
    if "children" in o:
        lines[-1] += ","
        kids = o["children"]
        lines.append(pad + ' "children": [')
        for i, k in enumerate(kids):
            lines.append(pad + "   " + dump_obj(k, ind + 3) + ("," if i + 1 < len(kids) else ""))
        lines.append(pad + " ]")
    return "\n".join(lines) + "}"

def scene_text(objects):
    out = ['{"objects": [']
    for i, o in enumerate(objects):
        out.append(" " + dump_obj(o, 1) + ("," if i + 1 < len(objects) else ""))
    out.append("]}")
    return "\n".join(out) + "\n"

def template_text(obj):
    return '{"object":\n ' + dump_obj(obj, 1) + "\n}\n"
