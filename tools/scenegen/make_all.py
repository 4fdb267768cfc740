#!/usr/bin/env python3
"""Writes the level scenes, the Showroom, the gun templates (one for each gun that
assets/guns.json lists), the HUD and the tutorial under assets/ from the layouts in this folder. The JSON files are what the game reads; these scripts
only save placing a few hundred props by hand. Edit a layout, run this, run the scene-data test.
The templates Bottle, PlayerBullet and SoundController are written by hand and not touched here."""
import os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import guns, hud, levels, showroom  # noqa: E402

if __name__ == "__main__":
    for i, name in enumerate(guns.gun_templates()):
        print(guns.write_template(name, guns.gun_template(i)))
    print(hud.write_template("HUD", hud.hud))
    print(hud.write_template("Tutorial", hud.tutorial))
    showroom.main()
    levels.main()
