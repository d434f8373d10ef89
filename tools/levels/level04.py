# 4: dirty water to keep away: level 1 over a drain, with a dirty shower beyond the
# backstop; a shelf reaching under it would pour dirty water into the funnel.
import level01
from kit import box, hint, level, shower, write


def build():
    children = [c for c in level01.children() if c.get("name") != "Floor"]
    for c in children:
        if c.get("name") == "Bather":
            c["overrides"][0]["fields"]["WaterNeedTotal"] = 24
        if c.get("name") == "Shower":
            c["overrides"][0]["fields"]["maxDrops"] = 200
    children += [box("FloorUnderStep", -4.4, -8.8, 2.0, 0.8), shower("DirtyShower", 3.9, 6.0, 120, dirty=True)]
    write("level4", level("Level4", children),
          hint(4, [[-3.75, 1.55], [2.3, 1.95]],
               "The shelf stops at the backstop: the dirty shower beyond it falls into the drain."))
