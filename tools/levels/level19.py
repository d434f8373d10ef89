# 19: moving spikes and two bathers: both float over a spike block patrolling the floor
# and fall once the barrier exists. One net must sag under each of them, across a bracket
# at each side and the post between them, each sag under its own shower. The brackets are
# short, so a net drawn a little low still clears their inner corners.
from kit import box, hint, level, move_stab, player, shower, walls, write


def children():
    return walls() + [
        shower("ShowerLeft", -1.9, 6.2, 110), shower("ShowerRight", 1.9, 6.2, 110),
        player("BatherLeft", -1.9, -2.4, 28), player("BatherRight", 1.9, -2.4, 28),
        box("BracketLeft", -3.9, -4.0, 0.8, 0.3), box("BracketRight", 3.9, -4.0, 0.8, 0.3),
        box("CurbLeft", -4.35, -3.25, 0.12, 1.2), box("CurbRight", 4.35, -3.25, 0.12, 1.2),
        box("Post", 0.0, -5.0, 0.3, 2.3), move_stab("Spikes", 0.0, -7.7, 3.2, 1.5)]


def build():
    write("level19", level("Level19", children()),
          hint(19, [[-3.9, -3.35], [-1.9, -4.6], [0.0, -3.4], [1.9, -4.6], [3.9, -3.35]],
               "A net sagging under each bather, across the brackets and the post between them."))
