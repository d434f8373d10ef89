# 17: mosquitoes and two bathers: level 7's well made wide enough for two, each bather
# on a step under its own pipe. The nest high in the well wakes with the barrier; one
# long lid on the brackets must keep its mosquitoes off both, and nothing may be drawn
# below the brackets.
from kit import ban, box, hint, level, nest, pipe, player, walls, write


def children():
    return walls() + [
        box("WellLeft", -4.0, -3.2, 0.4, 10.4), box("WellRight", 4.0, -3.2, 0.4, 10.4),
        box("BracketLeft", -3.3, -4.2, 1.0, 0.3), box("BracketRight", 3.3, -4.2, 1.0, 0.3),
        pipe("PipeLeft", -3.2, -5.0, 130, interval=0.04), box("StepLeft", -2.8, -7.7, 2.0, 1.4),
        box("FenceLeft", -1.86, -6.7, 0.12, 0.6), player("BatherLeft", -2.9, -6.2, 26),
        pipe("PipeRight", 3.2, -5.0, 130, mirror=True, interval=0.04), box("StepRight", 2.8, -7.7, 2.0, 1.4),
        box("FenceRight", 1.86, -6.7, 0.12, 0.6), player("BatherRight", 2.9, -6.2, 26),
        box("Crossbar", 0.0, 1.0, 7.6, 0.3), nest("Nest", 0.0, 0.0, 10, 0.8),
        ban("BanArea", 0.0, -6.35, 7.6, 4.1)]


def build():
    write("level17", level("Level17", children()),
          hint(17, [[-3.45, -3.7], [3.45, -3.7]],
               "One long lid on the well's brackets: the mosquitoes stay up in the well, both pipes still pour."))
