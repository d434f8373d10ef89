# 16: a stone and lava: level 9's ridge between the shower and the stone, over a lava
# floor, with lava hanging under the ridge's long side and a second pool in the stone's
# path beyond the right curb. Water that leaves the ridge anywhere but its left end is lost.
from kit import box, corner, corner_spout, hint, lava, level, shower, stone, write


def build():
    children = [box("WallLeft", -5.6, 0, 0.4, 19.2), box("WallRight", 5.6, 0, 0.4, 19.2),
                box("FloorLeft", -4.4, -8.8, 2.0, 0.8), box("Floor", 1.0, -8.8, 8.8, 0.8),
                lava("LavaFloorLeft", -1.2, -7.8), lava("LavaFloorRight", 3.05, -7.8), lava("LavaShelf", -1.4, -0.7),
                lava("LavaLedge", 3.4, -2.6)]
    children += corner(-1, "", 46) + corner_spout(-1) + [
        box("BracketLeft", -3.0, 1.1, 0.6, 0.3), box("Curb", -3.95, 1.15, 0.12, 0.4),
        box("BracketRight", 3.3, 2.3, 0.6, 0.3), box("CurbRight", 4.35, 2.35, 0.12, 0.4),
        shower("Shower", -0.2, 6.0, 200), stone("Stone", 2.4, 5.6)]
    write("level16", level("Level16", children),
          hint(16, [[-3.55, 1.75], [1.1, 3.45], [4.0, 2.85]],
               "A ridge between the shower and the stone: the water runs left to the funnel over the lava, the stone rolls right."))
