# 10: cone spikes: the bather hangs over a spiked shelf and drops once the line exists. A
# slide under it must carry it past the spikes into the tub under the shower.
from kit import box, hint, level, peg, player, shower, spikes, walls, write


def build():
    write("level10", level("Level10", walls() + [
        spikes("SpikesLeft", -1.95, -8.4), spikes("SpikesRight", 1.95, -8.4),
        box("SpikeShelf", -2.0, -2.35, 4.0, 0.3), spikes("SpikesOnShelf", -2.0, -2.2),
        box("TubLip", 2.1, -3.0, 0.6, 0.3), box("Tub", 4.15, -3.0, 2.5, 0.3), box("TubFence", 1.86, -2.55, 0.12, 0.6), box("TubPost", 4.1, -2.5, 0.12, 0.7),
        player("Bather", -2.0, 3.0, 30), shower("Shower", 3.2, 6.0, 120),
        peg("PegHigh", -2.7, 0.8), peg("PegLow", 0.6, -1.7)]),
          hint(10, [[-3.3, 2.0], [1.55, -1.75]],
               "A slide under the bather: it carries it past the spikes into the tub under the shower."))
