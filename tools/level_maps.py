#!/usr/bin/env python3
# Writes the map templates (assets/maps/levelN.json) and hint lines (assets/hints/levelN.json)
# of the shipped levels. Each level is one file tools/levels/levelNN.py with a build()
# that places shared templates and static ledges (placement and settings only) through
# tools/levels/kit.py. Run from anywhere, with level numbers to write only those:
#   tools/level_maps.py          every level
#   tools/level_maps.py 5 6      levels 5 and 6
# then `bathline verify --regenerate-digests` if a level changed on purpose.
import glob
import importlib
import os
import re
import sys

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "levels")
sys.path.insert(0, HERE)
wanted = {int(a) for a in sys.argv[1:]}
for path in sorted(glob.glob(os.path.join(HERE, "level[0-9]*.py"))):
    number = int(re.search(r"level(\d+)\.py$", path).group(1))
    if wanted and number not in wanted:
        continue
    importlib.import_module(f"level{number:02d}").build()
