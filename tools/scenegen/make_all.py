#!/usr/bin/env python3
"""Writes the level scenes, the splash, start-up and main menu scenes, the Showroom, the gun
templates (one for each gun that assets/guns.json lists), the HUD, the tutorial and the data
assets under assets/ from the layouts in this folder. The JSON files are what the game reads; these scripts
only save placing a few hundred props by hand. Edit a layout, run this, run the scene-data test.
The templates Bottle, PlayerBullet, SoundController and HitFeedback are written by hand and not touched here.

  make_all.py              writes into assets/
  make_all.py --out DIR    writes into DIR/scenes, DIR/templates and DIR/data instead (the test
                           that keeps these scripts and assets/ in step compares the two)"""
import argparse, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import data, guns, hud, levels, lib, menus, showroom  # noqa: E402

if __name__ == "__main__":
    ap = argparse.ArgumentParser(description="Writes the generated scenes and templates.")
    ap.add_argument("--out", metavar="DIR", help="the folder to write into (default: assets/)")
    args = ap.parse_args()
    if args.out:
        lib.ROOT = os.path.abspath(args.out)
    for sub in ("scenes", "templates", "data"):
        os.makedirs(os.path.join(lib.ROOT, sub), exist_ok=True)
    for i, name in enumerate(guns.gun_templates()):
        print(guns.write_template(name, guns.gun_template(i)))
    print(hud.write_template("HUD", hud.hud))
    print(hud.write_template("Tutorial", hud.tutorial))
    print(hud.write_template("ReplayOverlay", hud.replay_overlay))
    showroom.main()
    levels.main()
    menus.main()
    data.main()
