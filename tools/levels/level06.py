# 6: lava: level 1 over lava: a pool hangs under the shower and more lies on the floor;
# drops that touch it vanish, so the shelf must carry all the water past it.
import level01
from kit import box, corner_spout, hint, lava, level, write


def build():
    children = [c for c in level01.children() if c.get("name") != "Floor"]
    for c in children:
        if c.get("name") == "Bather":
            c["overrides"][0]["fields"]["WaterNeedTotal"] = 50
        if c.get("name") == "Shower":
            c["overrides"][0]["fields"]["maxDrops"] = 200
    children += corner_spout(-1) + [box("FloorUnderStep", -4.4, -8.8, 2.0, 0.8), box("Floor", 1.0, -8.8, 8.8, 0.8),
                 lava("LavaShelf", 0.4, -0.6), lava("LavaFloorLeft", -1.2, -7.8), lava("LavaFloorRight", 3.05, -7.8)]
    write("level6", level("Level6", children),
          hint(6, [[-3.55, 1.75], [2.0, 2.15]],
               "The shelf on the two pegs carries the water over the hanging lava to the funnel."))
