# 22: a patrolling wall and cone spikes: the bather hangs over a spiked shelf and drops
# once the line exists; a slide must carry it over the fence into the small tub under the
# shower. A wall patrols the middle below, shoving any slide laid low across its track, so
# the slide runs high, from the bracket on the left wall to the peg over the wall's reach, and
# its foot rests against the tub's fence.
from kit import box, hint, level, move_wall, peg, player, shower, spikes, walls, write


def build():
    write("level22", level("Level22", walls() + [
        spikes("SpikesLeft", -1.95, -8.4), spikes("SpikesRight", 1.95, -8.4),
        box("SpikeShelf", -3.4, -0.85, 3.6, 0.3), spikes("SpikesOnShelf", -3.4, -0.7),
        box("Track", -0.2, -5.65, 3.6, 0.3), move_wall("Wall", -0.2, -4.0, 1.2, 1.0),
        box("TubLip", 2.1, -3.3, 0.6, 0.3), box("Tub", 4.15, -3.3, 2.5, 0.3), box("TubFence", 1.86, -2.95, 0.12, 0.3),
        box("TubPost", 3.1, -2.8, 0.12, 0.7),
        player("Bather", -3.5, 4.0, 30), shower("Shower", 2.4, 6.2, 140),
        box("BracketHigh", -4.9, 1.9, 1.0, 0.3), peg("PegOverWall", 0.4, -2.1)]),
          hint(22, [[-5.0, 3.3], [1.55, -2.35]],
               "A slide from the bracket by the shelf to the peg over the wall: the bather rides it past the wall into the tub."))
