# 23: an inlet, a nest and a skylight: level 5's cabin, its roof pierced by a skylight, and
# a mosquito nest on the floor outside that wakes once the line exists. A chute bent at its
# foot must lie across the skylight, shutting the mosquitoes out, and end on the curb over
# the inlet, whose outlet pours on the bather inside. A shelf on the left wall, level with the
# backstop, holds a line laid across the whole room up high, far above the skylight.
from kit import box, hint, inlet, level, nest, player, shower, walls, write


def build():
    write("level23", level("Level23", walls() + [
        box("RoofLeft", -4.225, -3.9, 2.35, 0.3), box("RoofMid", -2.825, -3.45, 0.45, 0.9),
        box("Curb", -2.99, -2.8, 0.12, 0.4), box("RoofRight", -1.4, -3.0, 0.4, 0.3),
        box("CabinWall", -1.35, -5.9, 0.3, 5.0), box("Shelf", -4.9, 2.45, 1.0, 0.3), box("InnerFence", -2.6, -7.1, 0.12, 0.6),
        inlet("Inlet", -3.75, -3.45, rate=0.3), player("Bather", -3.75, -7.6, 30),
        nest("Nest", 0.4, -6.0, 4, 0.6), shower("Shower", 2.4, 6.0, 160),
        box("BracketRight", 2.85, 0.85, 0.6, 0.3), box("Backstop", 3.9, 1.7, 0.3, 1.8)]),
          hint(23, [[-2.65, -2.45], [-1.3, -2.25], [3.3, 1.7]],
               "A chute bent at its foot: it lies across the skylight, keeping the mosquitoes out, and pours over the curb into the inlet."))
