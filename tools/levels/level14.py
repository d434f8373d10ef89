# 14: dirty water and an inlet: level 5's cabin and inlet, with a dirty shower beside the
# clean one, right over the only bracket a chute can rest on. A ridge between the two
# showers sends the clean water to the inlet and the dirty water down the far side.
from kit import box, hint, inlet, level, peg, player, shower, walls, write


def build():
    write("level14", level("Level14", walls() + [
        box("Roof", -3.3, -3.9, 4.2, 0.3), box("CabinWall", -1.35, -6.15, 0.3, 4.2),
        box("InletStand", -3.3, -3.05, 0.4, 1.4, light="#E4EAEF", shade="#9AA8B4"),
        inlet("Inlet", -3.3, -2.1, rate=0.3), player("Bather", -3.3, -7.6, 32),
        box("BracketLeft", -1.6, 0.15, 0.6, 0.3), box("Curb", -2.45, 0.3, 0.12, 0.4),
        box("Splashboard", -3.95, -0.1, 0.2, 2.4),
        shower("Shower", 0.3, 6.0, 180), shower("DirtyShower", 4.6, 6.0, 90, dirty=True),
        box("BracketRight", 4.2, 1.15, 0.6, 0.3), peg("RidgePeg", 2.1, 2.25)]),
          hint(14, [[-2.1, 0.8], [2.1, 3.0], [4.6, 1.7]],
               "A ridge between the showers: the clean side runs to the inlet, the dirty side off the far end."))
