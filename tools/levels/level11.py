# 11: a barrier that must tip the balance: a loose tray lies on a peg under the shower,
# weighted at its left end, so it tips left and pours the water away from the bather.
# A short line laid on its right half outweighs it: the tray tips right and pours into
# the bather's funnel, and two bumps on the tray keep the line
# where it weighs.
from kit import box, corner, hint, level, peg, shower, tray, walls, write


def children():
    return walls() + corner(1, "", 28) + [
        shower("Shower", 0.5, 6.8, 120), peg("Pivot", 0.5, 4.9, 0.15),
        tray("Tray", 0.5, 5.15, 4.4, 0.25, [-1.2, 0.0], 3.0, 20, bumps=(0.55, 1.95)),
        peg("StopLeft", -1.5, 4.15, 0.15), peg("StopRight", 2.5, 4.15, 0.15),
        box("Deflector", 4.1, 4.5, 0.2, 3.0)]


def build():
    write("level11", level("Level11", children()),
          hint(11, [[1.3, 6.2], [2.2, 6.2]],
               "A short line dropped on the tray's right half: its weight tips the tray towards the funnel, and the bumps hold it there."))
