# 2: two characters: a roof under the shower sends half the water each way.
from kit import box, corner, drained, hint, level, shower, write


def build():
    h = hint(2, [[-3.75, 1.45], [0.0, 1.95], [3.75, 1.45]],
             "A roof peaked under the shower, resting on both brackets: each side pours into one funnel.")
    # A flat line across the view on both curbs feeds both funnels too (verify finds it).
    h["_shortcutsAllowed"] = ("the second lesson, two bathers: any one line under the shower that reaches "
                              "both funnels is meant to win, a flat one as well as the roof")
    write("level2", level("Level2", drained() + corner(-1, "Left", 20) + corner(1, "Right", 20) + [
        box("BracketLeft", -3.0, 1.1, 0.6, 0.3), box("BracketRight", 3.0, 1.1, 0.6, 0.3),
        box("CurbLeft", -3.95, 1.15, 0.12, 0.4), box("CurbRight", 3.95, 1.15, 0.12, 0.4),
        shower("Shower", 0.0, 6.0, 240)]), h)
