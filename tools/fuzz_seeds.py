#!/usr/bin/env python3
"""Small seeds for the scene fuzz target, written from the shipped data into a folder: every
template copied by a scene of one object, and every top-level object of every shipped scene as a
scene of its own. Each runs in a fraction of a whole level's time and still reaches the
components and the values the game ships, so the fuzzer mutates many of them for each whole level
(the whole scenes are seeds too)."""
import json
import os
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
out = sys.argv[1]
os.makedirs(out, exist_ok=True)
written = 0
for name in sorted(os.listdir(os.path.join(root, "templates"))):
    if name.endswith(".json"):
        with open(os.path.join(out, "template-" + name), "w") as f:
            json.dump({"objects": [{"template": name[:-5]}]}, f)
        written += 1
for name in sorted(os.listdir(os.path.join(root, "scenes"))):
    if not name.endswith(".json"):
        continue
    with open(os.path.join(root, "scenes", name)) as f:
        scene = json.load(f)
    for i, obj in enumerate(scene.get("objects", [])):
        with open(os.path.join(out, "%s-%d.json" % (name[:-5], i)), "w") as f:
            json.dump({"objects": [obj]}, f, separators=(",", ":"))
        written += 1
print("fuzz seeds: %d small scenes in %s" % (written, out))
