# 8: a patrolling wall: once the barrier exists a wall patrols the shelf under the
# shower and shoves anything in its way. A chute laid high on two brackets, above the
# wall's reach, carries the water over it to a deflector above the bather's step. What the
# wall shoves off the shelf hits a screen and drains through the open floor, never the bather.
from kit import box, drained, hint, level, move_wall, player, shower, write


def children():
    return drained() + [
        shower("Shower", -3.0, 6.6, 150), box("Track", -2.5, -1.9, 5.8, 0.4), box("Lip", 0.3, -1.1, 0.2, 1.2), box("Screen", 2.8, -2.8, 0.2, 3.6),
        move_wall("Wall", -2.6, -0.2, 2.0, 1.2), box("BracketHigh", -4.6, 4.7, 0.8, 0.3),
        box("BracketLow", 2.6, 2.6, 0.6, 0.3), box("Curb", 3.3, 2.85, 0.12, 0.5), box("Deflector", 4.75, 2.0, 0.2, 3.0),
        box("Step", 4.4, -7.4, 2.0, 2.0), box("Fence", 3.48, -6.1, 0.12, 0.6), player("Bather", 4.1, -5.6, 55)]


def build():
    write("level8", level("Level8", children()),
          hint(8, [[-4.9, 5.35], [3.1, 3.0]],
               "A chute on the two brackets, above the wall's reach: the water runs over it onto the bather."))
