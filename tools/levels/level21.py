# 21: lava, a stone and a forbidden band: level 9's ridge, pressed low. The shower pours
# between the corner funnel and a stone that drops once the line exists, over a floor of
# lava. A band under the shower keeps the ridge's peak low, and the only rest on the right
# is a bracket under the stone: the ridge sends the water left into the funnel and the
# stone right, over the bracket's curb into the lava.
from kit import ban, box, corner, corner_spout, hint, lava, level, shower, stone, write


def build():
    children = [box("WallLeft", -5.6, 0, 0.4, 19.2), box("WallRight", 5.6, 0, 0.4, 19.2),
                box("FloorLeft", -4.4, -8.8, 2.0, 0.8), lava("LavaMiddle", -1.4, -8.4),
                lava("LavaRight", 2.6, -8.4), box("LavaRim", 5.0, -8.6, 0.9, 1.2)]
    children += corner(-1, "", 60) + corner_spout(-1)
    children += [box("BracketLeft", -3.0, 1.1, 0.6, 0.3), box("Curb", -3.95, 1.15, 0.12, 0.4),
                 box("BracketRight", 3.3, 1.5, 0.6, 0.3), box("CurbRight", 4.35, 1.55, 0.12, 0.4),
                 shower("Shower", -0.2, 6.0, 230), stone("Stone", 2.4, 5.6),
                 ban("BanArea", 0.6, 3.9, 4.4, 1.2)]
    write("level21", level("Level21", children),
          hint(21, [[-3.55, 1.75], [1.1, 2.95], [4.0, 2.05]],
               "A low ridge under the band: the water runs left to the funnel, the stone rolls right into the lava."))
