# 15: a stone and a forbidden area: level 9 mirrored, with a forbidden band where its
# high ridge would be drawn. The ridge must be drawn low under the band: its long side
# takes the water to the funnel, its short side holds the stone away from it; a straight
# shelf would roll the stone down into the funnel's mouth.
from kit import ban, box, corner, corner_spout, hint, level, shower, stone, walls, write


def build():
    write("level15", level("Level15", walls() + corner(1, "", 60) + corner_spout(1) + [
        box("BracketRight", 3.0, 1.1, 0.6, 0.3), box("Curb", 3.95, 1.15, 0.12, 0.4),
        box("BracketLeft", -3.3, 2.3, 0.6, 0.3), box("CurbLeft", -4.35, 2.35, 0.12, 0.4),
        shower("Shower", 0.2, 6.0, 200), stone("Stone", -2.4, 5.6), ban("BanArea", -0.8, 3.9, 3.6, 1.2)]),
          hint(15, [[3.55, 1.75], [-1.1, 2.95], [-4.0, 2.8]],
               "A low ridge under the forbidden band: the water runs right to the funnel, the stone rolls left."))
