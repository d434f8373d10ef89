# 18: a patrolling wall and dirty water: a dirty shower pours onto a shelf that leans
# towards the bather's funnel, and a wall patrolling the shelf shoves the dirty water
# along. An L laid on the shelf, its upright against the curb at the shelf's
# end, dams it; the clean shower over
# the funnel does the rest.
from kit import box, corner, corner_spout, hint, level, move_wall, shower, walls, write


def children():
    return walls() + corner(1, "", 40) + corner_spout(1) + [
        shower("Shower", 3.6, 6.8, 150), shower("DirtyShower", -1.2, 6.8, 80, dirty=True),
        box("Shelf", -1.6, 0.9, 7.6, 0.3, -3), box("Curb", 2.1, 0.85, 0.12, 0.3),
        move_wall("Wall", -2.6, 2.55, 1.8, 1.2)]


def build():
    write("level18", level("Level18", children()),
          hint(18, [[0.2, 1.3], [1.85, 1.2], [1.85, 2.1]],
               "An L on the shelf, upright against the curb: the wall shoves the dirty water into it, not into the funnel."))
