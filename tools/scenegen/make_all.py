#!/usr/bin/env python3
"""Writes the level scenes, the splash, start-up and main menu scenes, the Showroom, the ten gun templates, the HUD and the tutorial under
assets/ from the layouts in this folder. The JSON files are what the game reads; these scripts
only save placing a few hundred props by hand. Edit a layout, run this, run the scene-data test.
The templates Bottle, PlayerBullet and SoundController are written by hand and not touched here."""
import os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import guns, hud, levels, menus, showroom  # noqa: E402

if __name__ == "__main__":
    for i in range(10):
        print(guns.write_template(f"Gun{i}", guns.gun_template(i)))
    print(hud.write_template("HUD", hud.hud))
    print(hud.write_template("Tutorial", hud.tutorial))
    showroom.main()
    levels.main()
    menus.main()
