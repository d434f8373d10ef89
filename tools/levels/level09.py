# 9: a falling stone: level 1's shelf, with a stone hanging beside the shower. A flat
# shelf would roll the stone with the water into the funnel; a ridge between them sends
# the water left to the bather and the stone right, off the far end.
from kit import box, corner, corner_spout, hint, level, shower, stone, walls, write


def build():
    write("level9", level("Level9", walls() + corner(-1, "", 60) + corner_spout(-1) + [
        box("BracketLeft", -3.0, 1.1, 0.6, 0.3), box("Curb", -3.95, 1.15, 0.12, 0.4),
        box("BracketRight", 3.3, 2.3, 0.6, 0.3), box("CurbRight", 4.35, 2.35, 0.12, 0.4),
        shower("Shower", -0.2, 6.0, 200), stone("Stone", 2.4, 5.6)]),
          hint(9, [[-3.55, 1.75], [1.1, 3.45], [4.0, 2.85]],
               "A ridge between the shower and the stone: the water runs left to the funnel, the stone rolls right."))
