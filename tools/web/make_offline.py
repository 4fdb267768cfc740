#!/usr/bin/env python3
"""The installable, offline page: after the link, in the build folder.

    make_offline.py FOLDER TEMPLATE

Names the build by its files (the version: the first 16 hex digits of a SHA-256 over the
script, the wasm, the data and the page), puts the version into the page (the script's address
and the page's own note of it), and writes the web app manifest and the service worker (from
TEMPLATE, tools/web/sw.js) that keeps exactly these files, each asked for with ?v=VERSION.
The icons (icon-*.png, drawn by make_icons) must be in FOLDER already.
"""
import hashlib
import json
import os
import sys

PAGE = "glassrange.html"
FILES = ["glassrange.js", "glassrange.wasm", "glassrange.data"]
ICONS = [("icon-192.png", "192x192", "any"), ("icon-512.png", "512x512", "any"), ("icon-maskable-512.png", "512x512", "maskable")]
MARK = "@GLASSRANGE_VERSION@"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_offline.py FOLDER TEMPLATE")
    folder, template = sys.argv[1], sys.argv[2]
    page_path = os.path.join(folder, PAGE)
    with open(page_path, encoding="utf-8") as f:
        page = f.read()
    if MARK not in page:
        sys.exit(f"make_offline.py: {page_path} has no {MARK} to fill (is it the shell's page?)")
    digest = hashlib.sha256(page.encode())
    for name in FILES + [i[0] for i in ICONS]:
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            sys.exit(f"make_offline.py: {path} is missing")
        with open(path, "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    version = digest.hexdigest()[:16]
    page = page.replace(MARK, version).replace('src="glassrange.js"', f'src="glassrange.js?v={version}"')
    with open(page_path, "w", encoding="utf-8") as f:
        f.write(page)
    manifest = {
        "name": "Glass Range",
        "short_name": "Glass Range",
        "description": "Shoot the bottles in the forest, the street and the airport.",
        "start_url": PAGE,
        "scope": "./",
        "display": "fullscreen",
        "orientation": "any",  # upright and sideways
        "background_color": "#10141c",
        "theme_color": "#000000",
        "icons": [{"src": f"{n}?v={version}", "sizes": s, "type": "image/png", "purpose": p} for n, s, p in ICONS],
    }
    with open(os.path.join(folder, "manifest.webmanifest"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=2)
        f.write("\n")
    kept = [PAGE] + [f"{n}?v={version}" for n in FILES + ["manifest.webmanifest"] + [i[0] for i in ICONS]]
    with open(template, encoding="utf-8") as f:
        sw = f.read()
    sw = sw.replace('"@VERSION@"', json.dumps(version)).replace("@FILES@", json.dumps(kept))
    with open(os.path.join(folder, "sw.js"), "w", encoding="utf-8") as f:
        f.write(sw)
    print(f"offline set {version}: {', '.join(kept)}")


if __name__ == "__main__":
    main()
