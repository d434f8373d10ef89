"""The other skeletons: the mosquito, its nest, the start screen's water effect and wet
footprint, and the victory panel's ribbons, light and title (skins "1", "2", "3" show
that many gold stars). Writes them into assets/skeletons/.

Units are world units; a skeleton shown on the interface is scaled by its widget.
"""

import math
import os
import random

from skel import Skeleton, arc, circle, ellipse, polygon, polyline, radial, rect, linear

OUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "skeletons"))

BODY = "#4B4458"
STRIPE = "#7A6F8C"
WING = "#FFFFFF73"  # white at 45 %
NEEDLE = "#C94A5A"
EYE = "#3A2A26"


def mosquito():
    """Faces left (its nose points to -x), about 0.9 units across."""
    s = Skeleton("mosquito")
    s.bone("root")
    s.bone("body", "root")
    s.bone("abdomen", "body", 0.12, 0.0, -12, 0.3)
    s.bone("head", "body", -0.17, 0.05)
    s.bone("needle", "head", -0.11, -0.03, 195, 0.2)
    s.bone("wing_back", "body", 0.03, 0.1, 70)
    s.bone("wing_front", "body", -0.03, 0.1, 105)
    for i, (x, rot) in enumerate(((-0.08, -115), (0.0, -95), (0.08, -70))):
        s.bone("leg%d" % (i + 1), "body", x, -0.08, rot, 0.2)

    wing = [ellipse(0.2, 0, 0.2, 0.085, WING, outline="#FFFFFF", width=0.02),
            polyline([(0.05, 0), (0.32, 0.0)], "#FFFFFF99", 0.012, outline=False)]
    s.slot("wing_back", "wing_back", {"wing": wing})
    for i in range(3):
        n = "leg%d" % (i + 1)
        s.slot(n, n, {"leg": [polyline([(0, 0), (0.11, -0.03), (0.2, 0.02)], BODY, 0.025, width=0.012)]})
    s.slot("abdomen", "abdomen", {"abdomen": [
        ellipse(0.17, 0, 0.19, 0.1, BODY, grad=radial("#2F2A3A", 0.12, 0.04), width=0.03),
        polyline([(0.1, 0.085), (0.1, -0.085)], STRIPE, 0.035, outline=False),
        polyline([(0.2, 0.085), (0.2, -0.085)], STRIPE, 0.035, outline=False),
        polyline([(0.29, 0.06), (0.29, -0.06)], STRIPE, 0.03, outline=False)]})
    s.slot("body", "body", {"thorax": [circle(0, 0, 0.12, STRIPE, grad=radial(BODY, -0.03, 0.04), width=0.03)]})
    s.slot("needle", "needle", {"needle": [polyline([(0, 0), (0.2, 0)], NEEDLE, 0.03, width=0.012)]})
    s.slot("head", "head", {"head": [circle(0, 0, 0.1, BODY, grad=radial("#6A6080", -0.03, 0.03), width=0.03)]})
    s.slot("eye", "head", {
        "eye": [circle(-0.035, 0.02, 0.055, "#FFFFFF", width=0.015), circle(-0.05, 0.015, 0.028, EYE, outline=False),
                circle(-0.058, 0.026, 0.01, "#FFFFFF", outline=False)],
        "mean": [circle(-0.035, 0.02, 0.055, "#FFFFFF", width=0.015),
                 circle(-0.05, 0.01, 0.028, EYE, outline=False),
                 polyline([(-0.09, 0.06), (0.0, 0.035)], "#2A2430", 0.022, outline=False)]}, setup="eye")
    s.slot("wing_front", "wing_front", {"wing": wing})

    def flap(a, period, amp, bob):
        h = period / 2
        a.rot("wing_back", [(0, amp, "linear"), (h, -amp, "linear"), (period, amp)])
        a.rot("wing_front", [(0, -amp, "linear"), (h, amp, "linear"), (period, -amp)])
        a.move("body", [(0, 0, 0), (h, 0, bob), (period, 0, 0)])

    a = s.anim("idle", 0.24)
    flap(a, 0.12, 28, 0.0)
    a.move("body", [(0, 0, 0), (0.12, 0, 0.025), (0.24, 0, 0)])
    a.rot("leg1", [(0, 0), (0.12, 8), (0.24, 0)])
    a.rot("leg3", [(0, 0), (0.12, -8), (0.24, 0)])
    a.rot("abdomen", [(0, 0), (0.12, 4), (0.24, 0)])

    # the bite: rears back, then stabs forward
    a = s.anim("SY", 0.6)
    a.rot("wing_back", [(0.04 * i, 28 if i % 2 == 0 else -28, "linear") for i in range(16)])
    a.rot("wing_front", [(0.04 * i, -28 if i % 2 == 0 else 28, "linear") for i in range(16)])
    a.move("body", [(0, 0, 0), (0.2, 0.08, 0.03, "out"), (0.3, -0.1, -0.02, "in"), (0.45, -0.1, -0.02), (0.6, 0, 0)])
    a.rot("body", [(0, 0), (0.2, -8), (0.3, 12), (0.45, 12), (0.6, 0)])
    a.scale("needle", [(0, 1, 1), (0.2, 0.8, 1), (0.3, 1.3, 1, "out"), (0.45, 1.3, 1), (0.6, 1, 1)])
    a.show("eye", [(0, "eye"), (0.15, "mean"), (0.55, "eye")])

    # full of blood: the belly swells red and it wobbles happily
    a = s.anim("SY2", 0.8)
    a.rot("wing_back", [(0.05 * i, 24 if i % 2 == 0 else -24, "linear") for i in range(17)])
    a.rot("wing_front", [(0.05 * i, -24 if i % 2 == 0 else 24, "linear") for i in range(17)])
    a.scale("abdomen", [(0, 1, 1), (0.35, 1.15, 1.45, "back"), (0.6, 1.1, 1.35), (0.8, 1.12, 1.4)])
    a.color("abdomen", [(0, "#FFFFFFFF"), (0.35, "#FF9A9AFF")])
    a.rot("body", [(0, 0), (0.2, 10), (0.4, -10), (0.6, 6), (0.8, 0)])
    a.move("body", [(0, 0, 0), (0.4, 0, 0.06), (0.8, 0, 0)])

    # chasing: leaning forward, wings a blur
    a = s.anim("SY3", 0.2)
    flap(a, 0.1, 34, 0.0)
    a.rot("body", [(0, 10), (0.1, 12), (0.2, 10)])
    a.move("body", [(0, 0, 0), (0.1, 0, 0.02), (0.2, 0, 0)])
    a.rot("leg1", [(0, 25)])
    a.rot("leg2", [(0, 30)])
    a.rot("leg3", [(0, 35)])
    a.show("eye", [(0, "mean")])
    return s


def nest():
    """The mosquitoes' nest: a murky puddle with a reed; "anim" bubbles and shakes it."""
    s = Skeleton("mosquito_nest")
    s.bone("root")
    s.bone("pool", "root")
    s.bone("reed", "root", 0.25, 0.0, 80, 0.5)
    for i, x in enumerate((-0.2, 0.05, 0.22)):
        s.bone("bubble%d" % (i + 1), "pool", x, 0.05)
    s.slot("reed", "reed", {"reed": [polyline([(0, 0), (0.45, 0.04)], "#6E8A3A", 0.05),
                                     ellipse(0.42, 0.04, 0.09, 0.035, "#8A5A3A", rotation=2)]})
    s.slot("pool", "pool", {"pool": [ellipse(0, 0, 0.5, 0.16, "#7D8C3C", grad=radial("#5C6A28", 0.1, -0.05), width=0.035),
                                     ellipse(-0.12, 0.05, 0.2, 0.04, "#A9B85A99", outline=False)]})
    for i in range(3):
        n = "bubble%d" % (i + 1)
        s.slot(n, n, {"bubble": [circle(0, 0, 0.05, "#A9B85A", outline="#5C6A28", width=0.015),
                                 circle(-0.015, 0.015, 0.012, "#FFFFFFAA", outline=False)]}, color="#FFFFFF00")
    a = s.anim("anim", 1.2)
    a.scale("pool", [(0, 1, 1), (0.15, 1.08, 0.9), (0.35, 0.95, 1.08), (0.55, 1, 1), (1.2, 1, 1)])
    a.rot("reed", [(0, 0), (0.2, 8), (0.45, -6), (0.7, 3), (1.0, 0)])
    for i in range(3):
        n = "bubble%d" % (i + 1)
        t0 = 0.1 + 0.25 * i
        a.move(n, [(0, 0, 0), (t0, 0, 0), (t0 + 0.5, 0.02, 0.3, "out")])
        a.color(n, [(0, "#FFFFFF00"), (t0, "#FFFFFF00", "linear"), (t0 + 0.05, "#FFFFFFFF"), (t0 + 0.4, "#FFFFFFFF"),
                    (t0 + 0.5, "#FFFFFF00")])
        a.scale(n, [(0, 0.5, 0.5), (t0, 0.5, 0.5), (t0 + 0.4, 1.1, 1.1), (t0 + 0.5, 1.5, 1.5)])
    return s


def water_effect():
    """The start screen's shower stream: "idle" pours, "idle2" sputters out."""
    s = Skeleton("water_effect")
    s.bone("root")
    drops = []
    for i in range(7):
        n = "drop%d" % (i + 1)
        s.bone(n, "root", -0.25 + 0.085 * i, 0.0)
        drops.append(n)
    for n in drops:
        s.slot(n, n, {"drop": [polygon([(0, 0.1)] + arc(0, 0, 0.045, 0.045, 160, 380, 9)[1:-1], "#3FB8F5",
                                       outline="#2295D6", width=0.015, grad=radial("#A6E6FF", -0.012, 0.01))]})
    for name, length, fade in (("idle", 0.6, False), ("idle2", 0.9, True)):
        a = s.anim(name, length)
        rnd = random.Random(7 if not fade else 11)
        for i, n in enumerate(drops):
            off = (0.05 + (i * 0.37) % 0.9) * length
            keys = []
            # each drop falls 2 units once per cycle; the cycle's start is staggered
            steps = [0.0, length - off, length - off + 0.001, length]
            ys = [-2.0 * off / length, -2.0, 0.0, -2.0 * off / length]
            for t, y in zip(steps, ys):
                keys.append((t, rnd.uniform(-0.02, 0.02), y, "linear"))
            a.move(n, keys)
            if fade:
                a.color(n, [(0, "#FFFFFFFF"), (length * 0.6, "#FFFFFF80"), (length, "#FFFFFF00")])
    return s


def footprint():
    """A wet footprint: "animation" appears, "animation2" stays, "animation3" dries."""
    s = Skeleton("water_step")
    s.bone("root")
    s.bone("print", "root")
    s.slot("print", "print", {"print": [
        ellipse(0, 0, 0.08, 0.05, "#3FB8F5AA", outline=False),
        circle(-0.09, 0.045, 0.022, "#3FB8F5AA", outline=False),
        circle(-0.035, 0.07, 0.022, "#3FB8F5AA", outline=False),
        circle(0.025, 0.072, 0.022, "#3FB8F5AA", outline=False)]})
    a = s.anim("animation", 0.5)
    a.scale("print", [(0, 0.3, 0.3), (0.3, 1.1, 1.1, "back"), (0.5, 1, 1)])
    a.color("print", [(0, "#FFFFFF00"), (0.2, "#FFFFFFFF")])
    a = s.anim("animation2", 1.0)
    a.color("print", [(0, "#FFFFFFFF"), (1.0, "#FFFFFFD0")])
    a = s.anim("animation3", 0.5)
    a.color("print", [(0, "#FFFFFFD0"), (0.5, "#FFFFFF00")])
    a.scale("print", [(0, 1, 1), (0.5, 0.8, 0.8)])
    return s


RIBBON_COLOURS = ["#FF6B6B", "#FFC53D", "#5CCB5F", "#4FA9F7", "#FF9AA2", "#B98CF0"]


def ribbons():
    """"caidai": confetti and curly ribbons burst from the middle and float down."""
    s = Skeleton("victory_ribbons")
    s.bone("root")
    rnd = random.Random(42)
    pieces = []
    for i in range(18):
        n = "piece%d" % (i + 1)
        s.bone(n, "root")
        colour = RIBBON_COLOURS[i % len(RIBBON_COLOURS)]
        if i % 3 == 0:
            art = [polyline([(-0.2, 0), (-0.1, 0.06), (0, 0), (0.1, -0.06), (0.2, 0)], colour, 0.06, outline=False)]
        elif i % 3 == 1:
            art = [rect(0, 0, 0.16, 0.09, 0.02, colour, outline=False)]
        else:
            art = [circle(0, 0, 0.06, colour, outline=False)]
        s.slot(n, n, {"piece": art}, color="#FFFFFF00")
        pieces.append(n)
    a = s.anim("caidai", 2.0)
    for i, n in enumerate(pieces):
        ang = math.radians(i * 360.0 / len(pieces) + rnd.uniform(-8, 8))
        dist = rnd.uniform(2.2, 3.6)
        peak = (math.cos(ang) * dist, math.sin(ang) * dist * 0.8 + 1.0)
        end = (peak[0] * 1.1 + rnd.uniform(-0.3, 0.3), peak[1] - rnd.uniform(2.0, 3.0))
        a.move(n, [(0, 0, 0), (0.45, peak[0], peak[1], "out"), (2.0, end[0], end[1], "in")])
        spin = rnd.choice([-1, 1]) * rnd.uniform(360, 900)
        a.rot(n, [(0, 0, "linear"), (2.0, spin)])
        a.scale(n, [(0, 0.3, 0.3), (0.3, 1.2, 1.2), (1.0, 1.0, 0.4), (1.5, 1.0, 1.0), (2.0, 1.0, 0.5)])
        a.color(n, [(0, "#FFFFFFFF"), (1.5, "#FFFFFFFF"), (2.0, "#FFFFFF00")])
    return s


def light():
    """Golden rays behind the title: "win_hou" opens them, "win_hou2" turns them slowly."""
    s = Skeleton("victory_light")
    s.bone("root")
    s.bone("rays", "root")
    s.bone("glow", "root")
    rays = []
    for i in range(12):
        a0 = math.radians(i * 30 - 6)
        a1 = math.radians(i * 30 + 6)
        r = 3.2
        rays += [polygon([(0, 0), (math.cos(a0) * r, math.sin(a0) * r), (math.cos(a1) * r, math.sin(a1) * r)],
                         "#FFF3B0A0", outline=False,
                         grad={"type": "radial", "color": "#FFF3B000", "from": [0, 0]})]
    s.slot("rays", "rays", {"rays": rays}, color="#FFFFFF00")
    s.slot("glow", "glow", {"glow": [circle(0, 0, 1.5, "#FFF7D0E0", outline=False,
                                            grad={"type": "radial", "color": "#FFF7D000", "from": [0, 0]})]},
           color="#FFFFFF00")
    a = s.anim("win_hou", 1.33)
    a.scale("rays", [(0, 0.2, 0.2), (0.6, 1.1, 1.1, "back"), (1.33, 1, 1)])
    a.rot("rays", [(0, -30), (1.33, 0, "out")])
    a.color("rays", [(0, "#FFFFFF00"), (0.4, "#FFFFFFFF")])
    a.scale("glow", [(0, 0.3, 0.3), (0.5, 1.2, 1.2, "back"), (1.33, 1, 1)])
    a.color("glow", [(0, "#FFFFFF00"), (0.3, "#FFFFFFFF")])
    a = s.anim("win_hou2", 3.0)
    a.rot("rays", [(0, 0, "linear"), (3.0, -30)])  # 12 rays: a 30 degree turn loops seamlessly
    a.color("rays", [(0, "#FFFFFFFF"), (1.5, "#FFFFFFC0"), (3.0, "#FFFFFFFF")])
    a.color("glow", [(0, "#FFFFFFFF")])
    a.scale("glow", [(0, 1, 1), (1.5, 1.08, 1.08), (3.0, 1, 1)])
    return s


def star_points(r_out, r_in, cx=0.0, cy=0.0):
    pts = []
    for i in range(10):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(90 + i * 36)
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    return pts


def title():
    """The result banner with three stars; skin "N" shows N of them in gold."""
    s = Skeleton("victory_title")
    s.bone("root")
    s.bone("banner", "root", 0, -0.2)
    stars = [("star1", -1.05, 0.55, 18, 0.9), ("star2", 0.0, 0.85, 0, 1.15), ("star3", 1.05, 0.55, -18, 0.9)]
    for n, x, y, rot, sc in stars:
        s.bone(n, "root", x, y, rot, scaleX=sc, scaleY=sc)
    s.bone("sparkle", "root", 0, 0.6)
    blue, blue_dark = "#4FA9F7", "#2E7FCB"
    s.slot("banner_tails", "banner", {"tails": [
        polygon([(-1.9, -0.35), (-1.35, -0.25), (-1.35, 0.25), (-1.9, 0.15), (-1.7, -0.1)], blue_dark, width=0.04),
        polygon([(1.9, -0.35), (1.35, -0.25), (1.35, 0.25), (1.9, 0.15), (1.7, -0.1)], blue_dark, width=0.04)]})
    s.slot("banner", "banner", {"banner": [
        rect(0, 0, 2.9, 0.62, 0.16, blue, grad=linear("#3A93E6", 0, 0.3, 0, -0.3), width=0.045),
        rect(0, 0.16, 2.6, 0.1, 0.05, "#FFFFFF55", outline=False)]})
    # "WIN!" written with strokes, so the title needs no font
    w = 0.07
    letters = [
        [(-0.78, 0.17), (-0.68, -0.17), (-0.6, 0.07), (-0.52, -0.17), (-0.42, 0.17)],  # W
        [(-0.22, 0.17), (-0.22, -0.17)],  # I
        [(0.02, -0.17), (0.02, 0.17), (0.3, -0.17), (0.3, 0.17)],  # N
        [(0.52, 0.17), (0.52, -0.05)],  # !
    ]
    shapes = [polyline(p, "#FFFFFF", w, outline="#2A5F96", width=0.03) for p in letters]
    shapes.append(circle(0.52, -0.15, 0.045, "#FFFFFF", outline="#2A5F96", width=0.03))
    s.slot("title_text", "banner", {"text": shapes})
    gold = [polygon(star_points(0.42, 0.2), "#FFC53D", grad=radial("#FF9F1C", 0.1, -0.12), width=0.05),
            polygon(star_points(0.2, 0.1, -0.06, 0.08), "#FFE58A", outline=False)]
    empty = [polygon(star_points(0.42, 0.2), "#C9D3DB", grad=radial("#9AA8B4", 0.1, -0.12), width=0.05)]
    for n, *_ in stars:
        # no picture in the default skin: the star count's skin supplies it
        s.slots.append({"name": n, "bone": n, "attachment": "star"})
    for count in (1, 2, 3):
        for i, (n, *_) in enumerate(stars):
            s.skin(str(count), n, {"star": gold if i < count else empty})
    s.slot("sparkle", "sparkle", {"sparkle": [
        polygon([(0, 0.25), (0.05, 0.05), (0.25, 0), (0.05, -0.05), (0, -0.25), (-0.05, -0.05), (-0.25, 0),
                 (-0.05, 0.05)], "#FFFFFF", outline=False)]}, color="#FFFFFF00")
    a = s.anim("win_qian", 1.4)
    a.scale("banner", [(0, 0, 0), (0.35, 1.12, 1.12, "back"), (0.5, 1, 1)])
    for i, (n, x, y, rot, sc) in enumerate(stars):
        t0 = 0.35 + 0.2 * i
        a.scale(n, [(0, 0, 0), (t0, 0, 0, "linear"), (t0 + 0.18, 1.35, 1.35, "out"), (t0 + 0.32, 1, 1)])
        a.rot(n, [(0, -90), (t0, -90), (t0 + 0.3, 0, "out")])
    a.color("sparkle", [(0, "#FFFFFF00"), (1.0, "#FFFFFF00", "linear"), (1.1, "#FFFFFFFF"), (1.4, "#FFFFFF00")])
    a.scale("sparkle", [(0, 0.2, 0.2), (1.0, 0.2, 0.2), (1.25, 1.3, 1.3), (1.4, 0.6, 0.6)])
    a.rot("sparkle", [(0, 0), (1.0, 0), (1.4, 90)])
    return s


if __name__ == "__main__":
    for make in (mosquito, nest, water_effect, footprint, ribbons, light, title):
        print(make().write(OUT))
