"""The data assets: named records of values that no scene holds (assets/data/<name>.json)."""
import json, os
import lib

# The player's motion values (nothing in the range moves the player yet).
PLAYER_DATA = {"ForwardMoveSpeed": 0, "SideMoveSpeed": 0, "MeshRotationSpeed": 100, "MoveBendVal": 32,
               "meshRotationInterpol": 32, "TouchMoveSpeed": 20, "DeadSpinRotation": 1000, "ignoreDeath": False}
# The try counters start empty; the developer's refresh fills them from a save.
TRY_COUNT_DATA = {"tryCount": []}

def write_data(name, record):
    p = os.path.join(lib.ROOT, "data", name + ".json")
    with open(p, "w") as f: f.write(json.dumps(record, indent=2) + "\n")
    return p

def main():
    print(write_data("PlayerData", PLAYER_DATA))
    print(write_data("tryCountData", TRY_COUNT_DATA))

if __name__ == "__main__":
    main()
