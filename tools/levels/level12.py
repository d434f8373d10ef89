# 12: moving spikes: the bather floats over a spike block patrolling the floor, and falls
# once the barrier exists. A sagging net across the two brackets catches it above the spikes'
# reach, and the shower fills the net around it.
from kit import box, hint, level, move_stab, player, shower, walls, write


def children():
    return walls() + [
        shower("Shower", 0.0, 6.2, 110), player("Bather", 0.0, -2.6, 30),
        box("BracketLeft", -1.75, -4.0, 1.0, 0.3), box("BracketRight", 1.75, -4.0, 1.0, 0.3),
        box("CurbLeft", -2.2, -3.25, 0.12, 1.2), box("CurbRight", 2.2, -3.25, 0.12, 1.2),
        move_stab("Spikes", 1.5, -7.7, 3.0, 1.5)]


def build():
    write("level12", level("Level12", children()),
          hint(12, [[-1.6, -3.45], [0.0, -4.5], [1.6, -3.45]],
               "A sagging net across the two brackets: the bather lands in its middle, above the spikes, under the shower."))
