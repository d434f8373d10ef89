# 5: an inlet and its outlet: the bather sits in a roofed cabin; the shower's water must
# be led into the inlet on the roof, whose outlet pours inside the cabin.
from kit import box, hint, inlet, level, player, shower, walls, write


def children():
    return walls() + [
        box("Roof", -3.3, -3.9, 4.2, 0.3), box("CabinWall", -1.35, -6.15, 0.3, 4.2),
        box("InletStand", -3.3, -3.05, 0.4, 1.4, light="#E4EAEF", shade="#9AA8B4"),
        inlet("Inlet", -3.3, -2.1, rate=0.3), player("Bather", -3.3, -7.6, 32),
        shower("Shower", 2.4, 6.0, 160),
        box("BracketRight", 2.7, 0.85, 0.6, 0.3), box("BracketLeft", -1.6, -0.2, 0.6, 0.3),
        box("Curb", -2.45, -0.1, 0.12, 0.4),
        box("Splashboard", -3.95, -0.3, 0.2, 2.4), box("Backstop", 3.9, 1.7, 0.3, 1.8)]


def build():
    write("level5", level("Level5", children()),
          hint(5, [[-2.1, 0.55], [3.35, 1.75]],
               "A chute from under the shower down to the curb: its water drops into the inlet on the roof."))
