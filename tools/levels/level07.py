# 7: mosquitoes from a nest: a nest hangs high in a tall well and wakes once the barrier
# exists; its mosquitoes dive at the bather at the bottom, who stands on a step under a
# pipe in the wall. A lid laid on the well's brackets keeps them up there. A line across
# the whole screen meets the well's wall first and covers nothing, and nothing may be
# drawn below the brackets (a line leaned over the bather there would shield it too).
from kit import ban, box, hint, level, nest, pipe, player, walls, write


def children():
    return walls() + [
        box("WellLeft", -2.7, -3.2, 0.4, 10.4), box("WellRight", 2.7, -3.2, 0.4, 10.4),
        box("BracketLeft", -2.0, -4.2, 1.0, 0.3), box("BracketRight", 2.0, -4.2, 1.0, 0.3),
        pipe("Pipe", -1.9, -5.0, 150, interval=0.04), box("Step", -1.5, -7.7, 2.0, 1.4),
        box("Fence", -0.56, -6.7, 0.12, 0.6), player("Bather", -1.6, -6.2, 30),
        box("Crossbar", 0.0, 1.0, 5.0, 0.3), nest("Nest", 0.0, 0.0, 10, 0.8),
        ban("BanArea", 0.0, -6.35, 5.0, 4.1)]


def build():
    write("level7", level("Level7", children()),
          hint(7, [[-2.15, -3.7], [2.15, -3.7]],
               "A lid on the well's brackets: the mosquitoes stay up in the well, the pipe still fills the tub."))
