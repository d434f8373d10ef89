# 1: one character under one shower: a shelf laid on two pegs sends the water to the bather.
from kit import box, hint, level, player, shower, walls, write


def children():
    return walls() + [box("Step", -4.4, -7.4, 2.0, 2.0), box("BracketLeft", -3.0, 1.1, 0.6, 0.3),
                      box("BracketRight", 1.6, 1.4, 0.6, 0.3), box("Curb", -3.95, 1.15, 0.12, 0.4),
                      box("Backstop", 2.55, 2.2, 0.3, 1.8), shower("Shower", 0.6, 6.0, 160),
                      box("FunnelLeft", -4.9, -1.3, 2.79, 0.3, -69), box("FunnelRight", -2.7, -1.3, 3.16, 0.3, 55.3),
                      box("Fence", -3.48, -6.1, 0.12, 0.6), player("Bather", -4.05, -5.6, 30)]


def build():
    write("level1", level("Level1", children()),
          hint(1, [[-3.75, 1.55], [2.3, 1.95]],
               "A shelf laid on the two pegs: the shower's water runs off its left end onto the bather."))
