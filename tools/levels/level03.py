# 3: a forbidden area: level 1 mirrored, with a forbidden band over the shelf's place
# (a line drawn high or through it is cut there).
import level01
from kit import ban, hint, level, mirrored, write


def build():
    children = mirrored(level01.children())
    for c in children:
        if c.get("name") == "Bather":
            c["overrides"][0]["fields"]["WaterNeedTotal"] = 26
    write("level3", level("Level3", children + [ban("BanArea", -1.6, 3.3, 4.4, 1.2)]),
          hint(3, [[3.75, 1.55], [-2.3, 1.95]],
               "The shelf under the forbidden band: the water runs off its right end into the funnel."))
