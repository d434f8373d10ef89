# 13: two bathers and lava: one bather in the left corner's funnel, the other on a pillar
# amid the lava. The roof's long side feeds the funnel; its short side must stop over
# the pillar, or its water falls into the lava.
from kit import box, corner, corner_spout, hint, lava, level, player, shower, write


def build():
    children = [box("WallLeft", -5.6, 0, 0.4, 19.2), box("WallRight", 5.6, 0, 0.4, 19.2),
                box("FloorLeft", -4.4, -8.8, 2.0, 0.8), box("Floor", 1.0, -8.8, 8.8, 0.8),
                lava("LavaFloor", -1.1, -7.8), lava("LavaShelf", -0.7, -0.6)]
    children += corner(-1, "Left", 70) + corner_spout(-1, "Left", post=4.55)
    children += [box("Pillar", 2.5, -7.0, 1.2, 2.8), box("PostLeft", 1.96, -5.3, 0.12, 0.6),
                 box("PostRight", 3.04, -5.3, 0.12, 0.6), player("BatherRight", 2.5, -4.85, 40),
                 box("Splashboard", 3.2, -1.1, 0.2, 5.0),
                 box("BracketLeft", -3.0, 1.1, 0.6, 0.3), box("CurbLeft", -3.95, 1.15, 0.12, 0.4),
                 box("BracketRight", 1.45, 1.4, 0.6, 0.3), box("CurbRight", 2.35, 1.6, 0.12, 0.5),
                 shower("Shower", -0.5, 6.0, 260)]
    write("level13", level("Level13", children),
          hint(13, [[-3.75, 1.6], [-0.5, 2.6], [2.0, 2.0]],
               "A roof under the shower: its long side feeds the funnel, its short side stops over the pillar."))
