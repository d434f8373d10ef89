# 20: two bathers and a nest: level 2's mirrored corners with a mosquito nest in a tall
# well between them, right under the shower. A roof peaked on the peg over the well shuts
# the nest in and pours one side into each funnel; a flat line tips off the peg and sends
# all the water one way.
from kit import box, corner, drained, hint, level, nest, peg, shower, write


def build():
    write("level20", level("Level20", drained() + corner(-1, "Left", 24) + corner(1, "Right", 24) + [
        box("WellLeft", -1.3, -3.3, 0.3, 10.4), box("WellRight", 1.3, -3.3, 0.3, 10.4),
        box("WellFloor", 0.0, -8.35, 2.9, 0.3), nest("Nest", 0.0, -6.5, 8, 0.6),
        peg("Peg", 0.0, 2.3),
        box("BracketLeft", -3.0, 1.1, 0.6, 0.3), box("BracketRight", 3.0, 1.1, 0.6, 0.3),
        box("CurbLeft", -3.95, 1.15, 0.12, 0.4), box("CurbRight", 3.95, 1.15, 0.12, 0.4),
        shower("Shower", 0.0, 3.8, 260)]),
          hint(20, [[-3.75, 1.45], [0.0, 2.65], [3.75, 1.45]],
               "A roof peaked on the peg shuts the nest in its well and sends half the water to each funnel."))
