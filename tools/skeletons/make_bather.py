"""The bathing character: a plump round kitten facing left (local x scale +1 faces
left), 1.5 units tall with its origin at the middle. Writes assets/skeletons/bather.json.

Animations are the ones the character's states play (idle, bath stages, bites, moods,
walking and sliding, deaths) and the start-screen story's (c_jing_*, chu_*).
Bump slots "bi_bao" (nose side), "to_bao" (top of the head), "er_bao" (far ear),
"du_bao" (belly), "wei_bao" (tail) are transparent in the setup pose; the game shows
them by setting their colour to opaque white, so no animation keys their colour.
"""

import math
import os

from skel import (Skeleton, arc, circle, ellipse, polygon, polyline, radial, OUTLINE)

CREAM = "#FFE3C2"
CREAM_HI = "#FFF1DF"
CREAM_SH = "#F2C8A0"
BELLY = "#FFF3E3"
CHEEK = "#FF9AA2"
NOSE = "#E8737E"
EYE = "#3A2A26"
WHITE = "#FFFFFF"
PINK_IN = "#FFC2C7"
BUMP = "#FF6B6B"
BUMP_HI = "#FFA3A3"
MOUTH_IN = "#8C3A44"
TONGUE = "#FF8F9B"

# Dirty-water tints (slot colours multiply the art).
GREEN = "#B3D07AFF"
HIDDEN = "#FFFFFF00"

S = Skeleton("bather")

# ---- bones -------------------------------------------------------------------------
S.bone("root")
S.bone("hip", "root", 0, -0.30)
S.bone("body", "hip")
S.bone("tail", "hip", 0.25, -0.12, 8, 0.3)
S.bone("head", "hip", 0, 0.50)
S.bone("ear_L", "head", -0.23, 0.29, 22)
S.bone("ear_R", "head", 0.24, 0.28, -22)
S.bone("eye_L", "head", -0.19, 0.04)
S.bone("eye_R", "head", 0.07, 0.05)
S.bone("mouth", "head", -0.10, -0.175)
S.bone("fx", "head", 0.31, 0.22)
S.bone("foam", "head", 0.0, 0.36)
S.bone("stink", "head", 0.0, 0.42)
FOAM = [("foam1", -0.13, 0.0), ("foam2", 0.12, 0.01), ("foam3", 0.0, 0.08), ("foam4", -0.26, -0.06)]
for n, x, y in FOAM:
    S.bone(n, "foam", x, y, scaleX=1.0, scaleY=1.0)
S.bone("arm_L", "hip", -0.19, 0.07, -122, 0.17)
S.bone("arm_R", "hip", 0.19, 0.07, -58, 0.17)
for side, x in (("L", -0.11), ("R", 0.11)):
    S.bone("thigh_" + side, "hip", x, -0.17, -90, 0.11)
    S.bone("shin_" + side, "thigh_" + side, 0.11, 0, 0, 0.13)
    S.bone("foot_" + side, "shin_" + side, 0.13, 0, 90)
S.bone("leg_foot_ik_L", "root", -0.11, -0.69)
S.bone("leg_foot_ik_r", "root", 0.11, -0.69)
S.ik_constraint("leg_foot_ik_L", ["thigh_L", "shin_L"], "leg_foot_ik_L", bend=-1)
S.ik_constraint("leg_foot_ik_r", ["thigh_R", "shin_R"], "leg_foot_ik_r", bend=-1)

# ---- art ---------------------------------------------------------------------------
def limb(length, width, tip_r, tip_fill=CREAM):
    return [polyline([(0, 0), (length, 0)], CREAM, width),
            circle(length, 0, tip_r, tip_fill)]


def bump():
    return [circle(0, 0, 0.062, BUMP, grad=radial(BUMP, -0.02, 0.03), width=0.022),
            ellipse(-0.018, 0.022, 0.022, 0.014, "#FFFFFFB0", rotation=30, outline=False)]


def bump_at(x, y):
    out = []
    for s in bump():
        s = dict(s, x=round(s["x"] + x, 4), y=round(s["y"] + y, 4))
        if "gradient" in s:
            fx, fy = s["gradient"]["from"]
            s["gradient"] = dict(s["gradient"], **{"from": [round(fx + x, 4), round(fy + y, 4)]})
        out.append(s)
    return out


def ear(inner_scale=1.0):
    outer = [(-0.12, -0.06), (0.11, -0.06), (0.02, 0.20)]
    inner = [(-0.06, -0.02), (0.06, -0.02), (0.012, 0.12)]
    return [polygon(outer, CREAM, width=0.05),
            polygon([(x * inner_scale, y * inner_scale) for x, y in inner], PINK_IN, outline=False)]


S.slot("tail", "tail", {"tail": [
    polyline([(0, 0), (0.1, 0.0), (0.19, 0.04), (0.25, 0.11), (0.26, 0.19)], CREAM, 0.095),
    circle(0.26, 0.2, 0.062, CREAM_HI, grad=radial(CREAM_SH, 0.24, 0.23))]})
S.slot("wei_bao", "tail", {"bao": bump_at(0.22, 0.08)}, color=HIDDEN)

S.slot("ear_R", "ear_R", {"ear": ear()})
S.slot("er_bao", "ear_R", {"bao": bump_at(0.0, 0.07)}, color=HIDDEN)
S.slot("ear_L", "ear_L", {"ear": ear()})
S.slot("arm_R", "arm_R", {"arm": limb(0.15, 0.12, 0.072, CREAM_SH)})
for side in ("R", "L"):
    S.slot("thigh_" + side, "thigh_" + side, {"thigh": [polyline([(0, 0), (0.11, 0)], CREAM, 0.15)]})
    S.slot("shin_" + side, "shin_" + side, {"shin": [polyline([(0, 0), (0.12, 0)], CREAM, 0.13)]})
    S.slot("foot_" + side, "foot_" + side, {"foot": [
        ellipse(-0.03, -0.005, 0.105, 0.062, CREAM, grad=radial(CREAM_SH, -0.06, 0.03)),
        ellipse(-0.075, -0.01, 0.022, 0.018, "#FFB3BA", outline=False),
        ellipse(-0.035, -0.025, 0.02, 0.016, "#FFB3BA", outline=False)]})

S.slot("body", "body", {"body": [
    ellipse(0, 0, 0.30, 0.285, CREAM_HI, grad=radial(CREAM_SH, -0.10, 0.10))]})
S.slot("belly", "body", {"belly": [ellipse(-0.07, -0.05, 0.17, 0.16, BELLY, outline=False)]})
S.slot("du_bao", "body", {"bao": bump_at(-0.12, -0.10)}, color=HIDDEN)

S.slot("head", "head", {"head": [
    circle(0, 0, 0.42, CREAM_HI, grad=radial(CREAM_SH, -0.14, 0.16), width=0.04),
    # a tuft of fur on top
    polygon([(-0.06, 0.40), (0.0, 0.47), (0.02, 0.41), (0.07, 0.45), (0.08, 0.39)], CREAM_HI, width=0.03),
    circle(0, 0, 0.42, CREAM_HI, grad=radial(CREAM_SH, -0.14, 0.16), outline=False)]})
S.slot("cheek_R", "head", {"cheek": [ellipse(0.17, -0.085, 0.062, 0.04, CHEEK, outline=False)]}, color="#FFFFFF99")
S.slot("cheek_L", "head", {"cheek": [ellipse(-0.32, -0.095, 0.068, 0.044, CHEEK, outline=False)]},
       color="#FFFFFF99")
S.slot("muzzle", "head", {"muzzle": [ellipse(-0.11, -0.115, 0.135, 0.09, BELLY, outline=False)]})
S.slot("nose", "head", {"nose": [
    ellipse(-0.125, -0.075, 0.045, 0.032, NOSE, width=0.02),
    ellipse(-0.138, -0.066, 0.014, 0.009, "#FFFFFFB0", outline=False)]})

MOUTH_W = 0.022
S.slot("mouth", "mouth", {
    "smile": [polyline([(-0.06, 0.01)] + arc(-0.03, 0.01, 0.03, 0.028, 180, 360, 7)[1:] +
                       arc(0.03, 0.01, 0.03, 0.028, 180, 360, 7)[1:], OUTLINE, MOUTH_W, outline=False)],
    "open": [ellipse(0, -0.01, 0.055, 0.05, MOUTH_IN, width=0.022),
             ellipse(0.0, -0.038, 0.032, 0.018, TONGUE, outline=False)],
    "o": [ellipse(0, -0.012, 0.028, 0.034, MOUTH_IN, width=0.02)],
    "frown": [polyline(arc(0, -0.04, 0.05, 0.04, 20, 160, 8), OUTLINE, MOUTH_W, outline=False)],
    "pout": [polyline([(-0.045, -0.005), (-0.02, 0.012), (0.005, -0.005), (0.03, 0.012)], OUTLINE, MOUTH_W,
                      outline=False)],
    "grin": [polygon([(-0.07, 0.01), (0.07, 0.01)] + arc(0, 0.01, 0.07, 0.065, 0, -180, 10)[1:-1], MOUTH_IN,
                     width=0.022),
             ellipse(0.0, -0.035, 0.035, 0.018, TONGUE, outline=False)],
}, setup="smile")


def eye_set(pupil_dx):
    return {
        "eye": [ellipse(0, 0, 0.062, 0.082, EYE, outline=False),
                circle(-0.02 + pupil_dx, 0.032, 0.024, WHITE, outline=False),
                circle(0.022 + pupil_dx, -0.03, 0.011, WHITE, outline=False)],
        "wide": [circle(0, 0.005, 0.09, WHITE, width=0.02),
                 circle(pupil_dx * 2, 0.0, 0.038, EYE, outline=False),
                 circle(pupil_dx * 2 - 0.012, 0.014, 0.012, WHITE, outline=False)],
        "happy": [polyline(arc(0, -0.03, 0.058, 0.06, 20, 160, 9), EYE, 0.03, outline=False)],
        "squeeze": [polyline([(-0.055, 0.04), (0.04, 0.0), (-0.055, -0.04)] if pupil_dx < 0 else
                             [(0.055, 0.04), (-0.04, 0.0), (0.055, -0.04)], EYE, 0.03, outline=False)],
        "x": [polyline([(-0.05, 0.05), (0.05, -0.05)], EYE, 0.03, outline=False),
              polyline([(-0.05, -0.05), (0.05, 0.05)], EYE, 0.03, outline=False)],
        "half": [polygon(arc(0, 0.0, 0.062, 0.07, 180, 360, 10), EYE, outline=False),
                 polyline([(-0.07, 0.0), (0.07, 0.0)], EYE, 0.024, outline=False),
                 circle(-0.018 + pupil_dx, -0.025, 0.013, WHITE, outline=False)],
    }


S.slot("eye_R", "eye_R", eye_set(0.004), setup="eye")
S.slot("eye_L", "eye_L", eye_set(-0.004), setup="eye")
S.slot("brow_R", "eye_R", {
    "angry": [polyline([(-0.05, 0.14), (0.06, 0.11)], OUTLINE, 0.028, outline=False)],
    "worried": [polyline([(-0.05, 0.115), (0.06, 0.135)], OUTLINE, 0.026, outline=False)]}, setup="")
S.slot("brow_L", "eye_L", {
    "angry": [polyline([(-0.06, 0.11), (0.05, 0.14)], OUTLINE, 0.028, outline=False)],
    "worried": [polyline([(-0.06, 0.135), (0.05, 0.115)], OUTLINE, 0.026, outline=False)]}, setup="")

S.slot("sweat", "fx", {"drop": [polygon([(0, 0.07)] + arc(0, 0, 0.04, 0.04, 150, 390, 9)[1:-1], "#A6E6FF",
                                        width=0.02, grad=radial("#3FB8F5", 0.01, -0.01))]}, setup="")
S.slot("anger", "fx", {"mark": [
    polyline(arc(-0.045, 0.045, 0.035, 0.035, 270, 360, 5), "#F25F5C", 0.026, outline=False),
    polyline(arc(0.045, 0.045, 0.035, 0.035, 180, 270, 5), "#F25F5C", 0.026, outline=False),
    polyline(arc(-0.045, -0.045, 0.035, 0.035, 0, 90, 5), "#F25F5C", 0.026, outline=False),
    polyline(arc(0.045, -0.045, 0.035, 0.035, 90, 180, 5), "#F25F5C", 0.026, outline=False)]}, setup="")
S.slot("stink", "stink", {"lines": [
    polyline([(x, 0.02), (x + 0.03, 0.07), (x - 0.01, 0.12), (x + 0.03, 0.17)], "#7D8C3C", 0.024, outline=False)
    for x in (-0.16, 0.0, 0.16)]}, setup="")
S.slot("arm_R_front", "arm_R", {"arm": limb(0.15, 0.12, 0.072)}, setup="")
S.slot("arm_L", "arm_L", {"arm": limb(0.15, 0.12, 0.075)})


def foam_cluster(r):
    return [circle(-r * 0.9, -r * 0.2, r * 0.8, WHITE, outline="#8FD3F0", width=0.014,
                   grad=radial("#E2F6FF", -r * 1.1, 0.0)),
            circle(r * 0.8, -r * 0.25, r * 0.75, WHITE, outline="#8FD3F0", width=0.014,
                   grad=radial("#E2F6FF", r * 0.6, -r * 0.2)),
            circle(0, r * 0.35, r, WHITE, outline="#8FD3F0", width=0.014, grad=radial("#E2F6FF", -r * 0.3, r * 0.6)),
            circle(-r * 0.35, r * 0.75, r * 0.22, "#FFFFFFD0", outline=False)]


for i, (n, _, _) in enumerate(FOAM):
    S.slot(n, n, {"foam": foam_cluster([0.075, 0.07, 0.085, 0.06][i])}, color=HIDDEN)
S.slot("to_bao", "head", {"bao": bump_at(0.03, 0.37)}, color=HIDDEN)
S.slot("bi_bao", "head", {"bao": bump_at(-0.33, 0.13)}, color=HIDDEN)

BODY_SLOTS = ["tail", "ear_R", "ear_L", "arm_R", "arm_R_front", "arm_L", "thigh_L", "shin_L", "foot_L", "thigh_R", "shin_R",
              "foot_R", "body", "belly", "head", "muzzle"]

# ---- animation helpers -----------------------------------------------------------------
HIP = S.world_of("hip")
TARGETS = {"leg_foot_ik_L": S.world_of("leg_foot_ik_L"), "leg_foot_ik_r": S.world_of("leg_foot_ik_r")}


def feet_follow_hip(a, keys):
    """Moves both foot targets as if glued to the hip: keys (time, dx, dy, degrees[, curve])."""
    for target, (tx, ty, _) in TARGETS.items():
        out = []
        for k in keys:
            t, dx, dy, deg = k[:4]
            curve = k[4] if len(k) > 4 else "smooth"
            c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
            rx, ry = tx - HIP[0], ty - HIP[1]
            nx = HIP[0] + dx + c * rx - s * ry
            ny = HIP[1] + dy + s * rx + c * ry
            out.append((t, nx - tx, ny - ty, curve))
        a.move(target, out)


def breathe(a, period, amount=0.03):
    a.scale("body", [(0, 1, 1), (period / 2, 1 + amount * 0.7, 1 + amount), (period, 1, 1)])


def blink(a, at):
    for eye in ("eye_L", "eye_R"):
        a.scale(eye, [(0, 1, 1), (at, 1, 1, "linear"), (at + 0.07, 1, 0.12, "linear"), (at + 0.14, 1, 1)])


def face(a, eyes=None, mouth=None, brows=None, at=0.0, until=None):
    """Switches face parts at `at` and (optionally) back to neutral at `until`."""
    def keys(neutral, value):
        ks = [(0, neutral)] if at > 0 else []
        ks.append((at, value))
        if until is not None:
            ks.append((until, neutral))
        return ks
    if eyes is not None:
        for e in ("eye_L", "eye_R"):
            a.show(e, keys("eye", eyes))
    if mouth is not None:
        a.show("mouth", keys("smile", mouth))
    if brows is not None:
        for b in ("brow_L", "brow_R"):
            a.show(b, keys("", brows))


def cheeks(a, keys):
    for c in ("cheek_L", "cheek_R"):
        a.color(c, keys)


# ---- animations ----------------------------------------------------------------------
a = S.anim("idle", 2.4)
breathe(a, 2.4)
a.move("head", [(0, 0, 0), (1.2, 0, -0.012), (2.4, 0, 0)])
a.rot("head", [(0, 0), (1.2, 2.5), (2.4, 0)])
a.rot("tail", [(0, 0), (0.8, 14), (1.6, -6), (2.4, 0)])
a.rot("ear_R", [(0, 0), (1.85, 0, "linear"), (1.93, -14), (2.1, 0)])
a.rot("arm_L", [(0, 0), (1.2, 4), (2.4, 0)])
a.rot("arm_R", [(0, 0), (1.2, -4), (2.4, 0)])
blink(a, 1.3)


def bath(name, foam_count, lively):
    a = S.anim(name, 1.6)
    breathe(a, 1.6, 0.035)
    a.rot("hip", [(0, 0), (0.4, 3 * lively), (1.2, -3 * lively), (1.6, 0)])
    a.rot("head", [(0, 0), (0.4, -4), (1.2, 4), (1.6, 0)])
    # scrubbing: the front paw rubs the head, the back paw the belly
    up = -150 if foam_count >= 3 else -110
    a.rot("arm_L", [(0, up), (0.2, up - 18), (0.4, up), (0.6, up - 18), (0.8, up), (1.0, up - 18), (1.2, up),
                    (1.4, up - 18), (1.6, up)])
    a.rot("arm_R", [(0, 40), (0.4, 60), (0.8, 40), (1.2, 60), (1.6, 40)])
    a.rot("tail", [(0, 0), (0.4, 18), (0.8, 0), (1.2, 18), (1.6, 0)])
    a.rot("ear_L", [(0, 0), (0.8, 8), (1.6, 0)])
    a.rot("ear_R", [(0, 0), (0.8, -8), (1.6, 0)])
    face(a, eyes="happy", mouth="grin" if foam_count >= 4 else "smile")
    cheeks(a, [(0, "#FFFFFFCC")])
    grow = [0.0, 0.75, 1.0, 1.15, 1.35]
    for i, (n, _, _) in enumerate(FOAM):
        if i < foam_count:
            s = grow[min(foam_count, 4)] * (1.0 - 0.08 * i)
            a.color(n, [(0, "#FFFFFFFF")])
            a.scale(n, [(0, s, s), (0.4 + 0.1 * i, s * 1.08, s * 1.08), (0.8 + 0.1 * i, s * 0.96, s * 0.96),
                        (1.6, s, s)])
    return a


bath("idle_xizao", 0, 0.6)
bath("idle_xizao1", 1, 0.8)
bath("idle_xizao2", 2, 1.0)
bath("idle_xizao3", 3, 1.2)
a = bath("idle_xizao4", 4, 1.5)
a.move("hip", [(0, 0, 0), (0.4, 0, 0.05, "out"), (0.8, 0, 0, "in"), (1.2, 0, 0.05, "out"), (1.6, 0, 0, "in")])

# bitten: flinch away, squeeze the eyes, "ouch"
a = S.anim("idle_bao", 0.9)
a.move("hip", [(0, 0, 0), (0.08, 0.06, 0.07, "out"), (0.3, 0.03, 0.0, "in"), (0.9, 0, 0)])
a.scale("body", [(0, 1, 1), (0.08, 0.9, 1.12, "out"), (0.3, 1.1, 0.92), (0.5, 1, 1)])
a.rot("head", [(0, 0), (0.1, -12, "out"), (0.45, 6), (0.9, 0)])
a.rot("arm_L", [(0, 0), (0.1, -60, "out"), (0.6, -50), (0.9, 0)])
a.rot("arm_R", [(0, 0), (0.1, 70, "out"), (0.6, 60), (0.9, 0)])
a.rot("ear_L", [(0, 0), (0.1, 25), (0.7, 20), (0.9, 0)])
a.rot("ear_R", [(0, 0), (0.1, -25), (0.7, -20), (0.9, 0)])
face(a, eyes="squeeze", mouth="open", brows="worried", at=0.02, until=0.75)
feet_follow_hip(a, [(0, 0, 0, 0), (0.08, 0.06, 0.07, 0, "out"), (0.3, 0.03, 0.0, 0, "in"), (0.9, 0, 0, 0)])

# fear: a mosquito is coming
a = S.anim("idle_haipa", 1.3)
shake = [(0, 0, 0)] + [(0.1 + 0.06 * i, 0.018 * (1 if i % 2 == 0 else -1), -0.02, "linear") for i in range(16)] + \
        [(1.3, 0, 0)]
a.move("hip", shake)
a.scale("body", [(0, 1, 1), (0.1, 0.94, 1.06, "out"), (1.1, 0.95, 1.05), (1.3, 1, 1)])
a.rot("arm_L", [(0, 0), (0.12, -95, "out"), (1.1, -90), (1.3, 0)])
a.rot("arm_R", [(0, 0), (0.12, 95, "out"), (1.1, 90), (1.3, 0)])
a.rot("ear_L", [(0, 0), (0.12, 35), (1.1, 30), (1.3, 0)])
a.rot("ear_R", [(0, 0), (0.12, -35), (1.1, -30), (1.3, 0)])
a.rot("tail", [(0, 0), (0.12, -40), (1.1, -35), (1.3, 0)])
a.move("fx", [(0, 0, 0), (0.15, 0, 0), (1.1, 0, -0.12, "in")])
a.show("sweat", [(0, ""), (0.12, "drop"), (1.15, "")])
face(a, eyes="wide", mouth="o", brows="worried", at=0.05, until=1.2)

# angry (dry): hugs itself, cheeks flushed, humph
def hug(a, duration, fierce):
    # the far arm comes round to the front so that both arms cross over the belly
    a.rot("arm_L", [(0, 0), (0.2, 105, "back"), (duration - 0.2, 105), (duration, 0)])
    a.rot("arm_R", [(0, 0), (0.2, -100, "back"), (duration - 0.2, -100), (duration, 0)])
    a.move("arm_L", [(0, 0, 0), (0.2, 0.06, -0.03), (duration - 0.2, 0.06, -0.03), (duration, 0, 0)])
    a.move("arm_R", [(0, 0, 0), (0.2, 0.0, -0.06), (duration - 0.2, 0.0, -0.06), (duration, 0, 0)])
    a.show("arm_R", [(0, "arm"), (0.1, ""), (duration - 0.1, "arm")])
    a.show("arm_R_front", [(0, ""), (0.1, "arm"), (duration - 0.1, "")])
    turn = [(0, 0)]
    t = 0.25
    while t < duration - 0.3:
        turn.append((t, 8 * fierce))
        turn.append((t + 0.18, -4 * fierce))
        t += 0.36
    turn.append((duration, 0))
    a.rot("head", turn)
    a.scale("body", [(0, 1, 1), (0.2, 0.93, 1.04), (duration - 0.2, 0.95, 1.03), (duration, 1, 1)])
    cheeks(a, [(0, "#FFFFFF99"), (0.2, "#FF5A6AFF"), (duration - 0.2, "#FF5A6AFF"), (duration, "#FFFFFF99")])
    a.show("anger", [(0, ""), (0.2, "mark"), (duration - 0.15, "")])
    a.scale("fx", [(0, 1, 1), (0.2, 0.8, 0.8)] +
            [(0.3 + 0.2 * i, 1.2 if i % 2 == 0 else 0.9, 1.2 if i % 2 == 0 else 0.9) for i in range(int(duration * 4))] +
            [(duration, 1, 1)])
    face(a, eyes="half", mouth="pout", brows="angry", at=0.1, until=duration - 0.1)


hug(S.anim("idle_shenqi2", 1.6), 1.6, 1.0)


# stomping with impatience
a = S.anim("idle_duojiao", 1.2)
a.move("leg_foot_ik_r", [(0, 0, 0), (0.15, 0.02, 0.14, "out"), (0.27, 0, 0, "in"), (0.55, 0.02, 0.14, "out"),
                         (0.67, 0, 0, "in"), (1.2, 0, 0)])
a.move("hip", [(0, 0, 0), (0.15, 0, 0.03), (0.27, 0, -0.04, "in"), (0.4, 0, 0), (0.55, 0, 0.03), (0.67, 0, -0.04, "in"),
               (0.85, 0, 0), (1.2, 0, 0)])
a.scale("body", [(0, 1, 1), (0.27, 1.0, 1.0, "linear"), (0.32, 1.1, 0.9, "out"), (0.45, 1, 1), (0.67, 1, 1, "linear"),
                 (0.72, 1.1, 0.9, "out"), (0.85, 1, 1)])
a.rot("head", [(0, 0), (0.27, -3), (0.32, 4), (0.67, -3), (0.72, 4), (1.2, 0)])
a.rot("arm_L", [(0, 0), (0.15, 25), (0.3, -10), (0.55, 25), (0.7, -10), (1.2, 0)])
a.rot("arm_R", [(0, 0), (0.15, -25), (0.3, 10), (0.55, -25), (0.7, 10), (1.2, 0)])
a.rot("tail", [(0, 0), (0.3, 25), (0.7, 25), (1.2, 0)])
face(a, eyes="half", mouth="pout", brows="angry", at=0.05, until=1.05)
cheeks(a, [(0, "#FFFFFF99"), (0.25, "#FF7A88FF"), (0.9, "#FF7A88FF"), (1.2, "#FFFFFF99")])

# angry (the other angry face): arms on hips, huffing
a = S.anim("idle_shenqi_gd", 1.4)
a.rot("arm_L", [(0, 0), (0.2, 60, "back"), (1.2, 60), (1.4, 0)])
a.rot("arm_R", [(0, 0), (0.2, -60, "back"), (1.2, -60), (1.4, 0)])
a.move("hip", [(0, 0, 0), (0.2, 0, 0.03), (0.35, 0, 0), (0.55, 0, 0.03), (0.7, 0, 0), (0.9, 0, 0.03), (1.05, 0, 0),
               (1.4, 0, 0)])
a.scale("body", [(0, 1, 1), (0.2, 1.06, 1.06), (0.35, 1, 1), (0.55, 1.06, 1.06), (0.7, 1, 1), (0.9, 1.06, 1.06),
                 (1.05, 1, 1)])
a.rot("head", [(0, 0), (0.2, 6), (1.2, 6), (1.4, 0)])
cheeks(a, [(0, "#FFFFFF99"), (0.2, "#FF5A6AFF"), (1.2, "#FF5A6AFF"), (1.4, "#FFFFFF99")])
a.show("anger", [(0, ""), (0.15, "mark"), (1.25, "")])
face(a, eyes="half", mouth="frown", brows="angry", at=0.05, until=1.3)
feet_follow_hip(a, [(0, 0, 0, 0), (1.4, 0, 0, 0)])

# dirty water: turns green and wilts, and stays that way
a = S.anim("idle_shenqi", 1.5)
for slot in BODY_SLOTS:
    a.color(slot, [(0, "#FFFFFFFF"), (0.6, GREEN)])
a.show("stink", [(0, ""), (0.5, "lines")])
a.color("stink", [(0, "#FFFFFF00"), (0.5, "#FFFFFF00"), (1.0, "#FFFFFFFF")])
a.move("stink", [(0, 0, 0), (0.5, 0, -0.05), (1.5, 0, 0.04)])
a.rot("ear_L", [(0, 0), (0.8, 60)])
a.rot("ear_R", [(0, 0), (0.8, -60)])
a.rot("head", [(0, 0), (0.2, 5), (0.9, -10)])
a.move("head", [(0, 0, 0), (0.9, 0, -0.05)])
a.move("hip", [(0, 0, 0), (0.9, 0, -0.03)])
a.scale("body", [(0, 1, 1), (0.2, 0.92, 1.08, "out"), (0.9, 1.1, 0.88)])
a.rot("arm_L", [(0, 0), (0.9, 25)])
a.rot("arm_R", [(0, 0), (0.9, -25)])
a.rot("tail", [(0, 0), (0.9, -55)])
face(a, eyes="half", mouth="frown", brows="worried", at=0.15)
cheeks(a, [(0, "#FFFFFF99"), (0.6, "#FFFFFF20")])
feet_follow_hip(a, [(0, 0, 0, 0), (0.9, 0, 0, 0)])

# happy: a hop with squash and stretch
a = S.anim("idle_kx", 1.0)
a.move("hip", [(0, 0, 0), (0.12, 0, -0.05, "in"), (0.38, 0, 0.22, "out"), (0.62, 0, 0, "in"), (0.72, 0, -0.04),
               (1.0, 0, 0)])
a.scale("body", [(0, 1, 1), (0.12, 1.12, 0.88), (0.3, 0.9, 1.12), (0.55, 1, 1), (0.66, 1.12, 0.88), (0.85, 1, 1)])
a.rot("arm_L", [(0, 0), (0.15, -20), (0.35, -130, "out"), (0.7, -120), (1.0, 0)])
a.rot("arm_R", [(0, 0), (0.15, 20), (0.35, 130, "out"), (0.7, 120), (1.0, 0)])
a.rot("tail", [(0, 0), (0.3, 30), (0.6, -10), (1.0, 0)])
a.rot("ear_L", [(0, 0), (0.38, -12), (0.66, 10), (1.0, 0)])
a.rot("ear_R", [(0, 0), (0.38, 12), (0.66, -10), (1.0, 0)])
face(a, eyes="happy", mouth="grin", at=0.05, until=0.95)
a.move("leg_foot_ik_L", [(0, 0, 0), (0.12, 0, 0, "in"), (0.38, 0, 0.2, "out"), (0.62, 0, 0, "in"), (1.0, 0, 0)])
a.move("leg_foot_ik_r", [(0, 0, 0), (0.12, 0, 0, "in"), (0.38, 0, 0.2, "out"), (0.62, 0, 0, "in"), (1.0, 0, 0)])

# relaxing: a big stretch and a yawn
a = S.anim("idle_xiuxian", 2.0)
a.scale("body", [(0, 1, 1), (0.5, 0.94, 1.08), (1.4, 0.95, 1.07), (1.8, 1, 1)])
a.move("head", [(0, 0, 0), (0.5, 0, 0.04), (1.4, 0, 0.04), (1.8, 0, 0)])
a.rot("head", [(0, 0), (0.5, -6), (1.4, 6), (1.8, 0)])
a.rot("arm_L", [(0, 0), (0.5, -135, "out"), (1.4, -140), (1.8, 0)])
a.rot("arm_R", [(0, 0), (0.5, 135, "out"), (1.4, 140), (1.8, 0)])
a.rot("tail", [(0, 0), (0.6, 25), (1.2, -10), (2.0, 0)])
a.rot("ear_L", [(0, 0), (0.5, -8), (1.4, -8), (1.8, 0)])
a.rot("ear_R", [(0, 0), (0.5, 8), (1.4, 8), (1.8, 0)])
a.scale("mouth", [(0, 1, 1), (0.5, 1.1, 1.3), (1.3, 1.0, 1.1), (1.6, 1, 1)])
face(a, eyes="happy", mouth="open", at=0.3, until=1.5)
blink(a, 1.8)

# walking (also on the start screen: c_jing_1); feet step in turn, body bobs
def walk_cycle(a, period, stride, lift, bob, arm_swing, run=False):
    h = period / 2
    q = period / 4
    a.move("leg_foot_ik_L", [(0, -stride, 0, "linear"), (h, stride, 0, "smooth"), (h + q, 0, lift, "smooth"),
                             (period, -stride, 0, "linear")])
    a.move("leg_foot_ik_r", [(0, stride, 0, "smooth"), (q, 0, lift, "smooth"), (h, -stride, 0, "linear"),
                             (period, stride, 0, "smooth")])
    a.move("hip", [(0, 0, 0), (q, 0, bob), (h, 0, 0), (h + q, 0, bob), (period, 0, 0)])
    a.rot("hip", [(0, -2 if not run else -8), (h, 2 if not run else -6), (period, -2 if not run else -8)])
    a.rot("arm_L", [(0, arm_swing), (h, -arm_swing), (period, arm_swing)])
    a.rot("arm_R", [(0, -arm_swing), (h, arm_swing), (period, -arm_swing)])
    a.rot("tail", [(0, 8), (h, -8), (period, 8)])
    a.rot("head", [(0, 0), (q, -2), (h, 0), (h + q, -2), (period, 0)])
    a.scale("body", [(0, 1, 1), (q, 0.98, 1.03), (h, 1, 1), (h + q, 0.98, 1.03), (period, 1, 1)])


walk_cycle(S.anim("walk", 0.7), 0.7, 0.07, 0.07, 0.03, 25)
walk_cycle(S.anim("c_jing_1", 0.7), 0.7, 0.07, 0.07, 0.03, 25)
a = S.animations["c_jing_1"]
face(a, mouth="grin")

# walking while being showered: a shuffle that shakes the water off
a = S.anim("idle_ci", 0.9)
walk_cycle(a, 0.9, 0.05, 0.05, 0.02, 15)
a.rot("head", [(0, 0), (0.15, 10), (0.3, -10), (0.45, 10), (0.6, -10), (0.75, 0), (0.9, 0)])
a.rot("ear_L", [(0, 0), (0.15, 15), (0.3, -10), (0.45, 15), (0.6, -10), (0.9, 0)])
a.rot("ear_R", [(0, 0), (0.15, 10), (0.3, -15), (0.45, 10), (0.6, -15), (0.9, 0)])
face(a, eyes="happy", mouth="smile", at=0.05, until=0.85)

# sliding on slopes: a transition into the lean, then a wobbling slide
def slide(name, lean, loop_len, wobble, panic):
    a = S.anim(name, loop_len)
    a.rot("hip", [(0, lean), (loop_len / 2, lean + wobble), (loop_len, lean)])
    feet_follow_hip(a, [(0, 0, 0, lean), (loop_len / 2, 0, 0, lean + wobble), (loop_len, 0, 0, lean)])
    a.rot("arm_L", [(0, -60), (loop_len / 2, -75), (loop_len, -60)])
    a.rot("arm_R", [(0, 70), (loop_len / 2, 85), (loop_len, 70)])
    a.rot("tail", [(0, 35), (loop_len / 2, 50), (loop_len, 35)])
    a.rot("ear_L", [(0, 25), (loop_len / 2, 32), (loop_len, 25)])
    a.rot("ear_R", [(0, -25), (loop_len / 2, -32), (loop_len, -25)])
    face(a, eyes="wide" if panic else "eye", mouth="open" if panic else "o", brows="worried" if panic else None)
    return a


def slide_in(name, lean, length, panic):
    """The teeter before a slide (it loops): rocks into the lean and back upright."""
    a = S.anim(name, length)
    h = length / 2
    a.rot("hip", [(0, 0), (h, lean, "out"), (length, 0)])
    feet_follow_hip(a, [(0, 0, 0, 0), (h, 0, 0, lean, "out"), (length, 0, 0, 0)])
    a.rot("arm_L", [(0, -30), (h, -70, "out"), (length, -30)])
    a.rot("arm_R", [(0, 30), (h, 80, "out"), (length, 30)])
    a.rot("tail", [(0, 10), (h, 35), (length, 10)])
    a.rot("ear_L", [(0, 10), (h, 25), (length, 10)])
    a.rot("ear_R", [(0, -10), (h, -25), (length, -10)])
    a.scale("body", [(0, 1, 1), (h * 0.6, 0.94, 1.06), (h, 1, 1), (length, 1, 1)])
    face(a, eyes="wide", mouth="o" if not panic else "open", brows="worried" if panic else None)
    return a


slide_in("35Transition", -12, 0.6, False)
slide("35oc", -12, 0.5, -4, False)
slide_in("45Transition", -22, 0.5, True)
slide("45oc", -22, 0.4, -6, True)

# hit by lava, a stone or too many bites: a jolt, then flat on its back with X eyes
a = S.anim("death", 1.2)
# Lying down, the head (the widest part) rests on the ground line at y = -0.75.
a.move("hip", [(0, 0, 0), (0.15, 0, 0.14, "out"), (0.55, -0.2, -0.08, "in"), (0.7, -0.2, -0.05), (0.8, -0.2, -0.08)])
a.rot("hip", [(0, 0), (0.15, 6, "out"), (0.55, -84, "in"), (0.7, -80), (0.8, -84)])
feet_follow_hip(a, [(0, 0, 0, 0), (0.15, 0, 0.14, 6, "out"), (0.55, -0.2, -0.08, -84, "in"), (0.7, -0.2, -0.05, -80),
                    (0.8, -0.2, -0.08, -84)])
a.scale("body", [(0, 1, 1), (0.15, 0.9, 1.1), (0.6, 1.1, 0.9), (0.8, 1, 1)])
a.rot("arm_L", [(0, 0), (0.15, -60), (0.6, 40), (0.8, 30)])
a.rot("arm_R", [(0, 0), (0.15, 60), (0.6, -30), (0.8, -20)])
a.rot("ear_L", [(0, 0), (0.6, 40)])
a.rot("ear_R", [(0, 0), (0.6, -40)])
a.rot("tail", [(0, 0), (0.6, -50)])
a.rot("head", [(0, 0), (0.6, 10), (0.8, 6)])
a.show("eye_L", [(0, "eye"), (0.02, "wide"), (0.55, "x")])
a.show("eye_R", [(0, "eye"), (0.02, "wide"), (0.55, "x")])
a.show("mouth", [(0, "smile"), (0.02, "open"), (0.55, "frown")])

# fell into a pit or onto spikes: jumps in fright, then squashed flat
a = S.anim("death2", 1.1)
a.move("hip", [(0, 0, 0), (0.18, 0, 0.3, "out"), (0.45, 0, -0.1, "in"), (0.55, 0, -0.16), (0.7, 0, -0.14),
               (0.8, 0, -0.16)])
a.scale("body", [(0, 1, 1), (0.18, 0.85, 1.15), (0.45, 1.1, 0.9), (0.55, 1.35, 0.65, "out"), (0.8, 1.3, 0.7)])
a.scale("head", [(0, 1, 1), (0.45, 1, 1), (0.55, 1.15, 0.82, "out"), (0.8, 1.12, 0.85)])
a.move("head", [(0, 0, 0), (0.45, 0, 0), (0.55, 0, -0.12), (0.8, 0, -0.1)])
a.move("leg_foot_ik_L", [(0, 0, 0), (0.18, 0, 0.3, "out"), (0.45, 0, 0, "in"), (0.55, -0.08, 0)])
a.move("leg_foot_ik_r", [(0, 0, 0), (0.18, 0, 0.3, "out"), (0.45, 0, 0, "in"), (0.55, 0.08, 0)])
a.rot("arm_L", [(0, 0), (0.18, -120), (0.55, 50)])
a.rot("arm_R", [(0, 0), (0.18, 120), (0.55, -50)])
a.rot("ear_L", [(0, 0), (0.18, -15), (0.55, 50)])
a.rot("ear_R", [(0, 0), (0.18, 15), (0.55, -50)])
a.rot("tail", [(0, 0), (0.18, 40), (0.55, -60)])
a.show("eye_L", [(0, "eye"), (0.02, "wide"), (0.5, "x")])
a.show("eye_R", [(0, "eye"), (0.02, "wide"), (0.5, "x")])
a.show("mouth", [(0, "smile"), (0.02, "open"), (0.5, "frown")])
a.show("brow_L", [(0, ""), (0.02, "worried")])
a.show("brow_R", [(0, ""), (0.02, "worried")])

# start screen: hops into the shower
a = S.anim("c_jing_2", 0.8)
a.move("hip", [(0, 0, 0), (0.12, 0, -0.05, "in"), (0.35, -0.05, 0.2, "out"), (0.6, 0, 0, "in"), (0.7, 0, -0.04),
               (0.8, 0, 0)])
feet_follow_hip(a, [(0, 0, 0, 0), (0.12, 0, 0, 0, "in"), (0.35, -0.05, 0.2, 0, "out"), (0.6, 0, 0, 0, "in"),
                    (0.8, 0, 0, 0)])
a.scale("body", [(0, 1, 1), (0.12, 1.12, 0.88), (0.3, 0.9, 1.12), (0.6, 1, 1), (0.68, 1.1, 0.9), (0.8, 1, 1)])
a.rot("arm_L", [(0, 0), (0.35, -130, "out"), (0.8, -110)])
a.rot("arm_R", [(0, 0), (0.35, 130, "out"), (0.8, 40)])
face(a, eyes="happy", mouth="grin", at=0.05)

# start screen: bitten, jumps out of the shower
a = S.anim("chu_3", 0.8)
a.move("hip", [(0, 0, 0), (0.1, 0, -0.04), (0.35, 0.1, 0.32, "out"), (0.65, 0.05, 0, "in"), (0.8, 0, 0)])
feet_follow_hip(a, [(0, 0, 0, 0), (0.1, 0, 0, 0), (0.35, 0.1, 0.32, 0, "out"), (0.65, 0.05, 0, 0, "in"),
                    (0.8, 0, 0, 0)])
a.scale("body", [(0, 1, 1), (0.1, 1.1, 0.9), (0.3, 0.88, 1.14), (0.65, 1.08, 0.92), (0.8, 1, 1)])
a.rot("arm_L", [(0, 0), (0.1, -40), (0.35, -150, "out"), (0.8, -120)])
a.rot("arm_R", [(0, 0), (0.1, 40), (0.35, 150, "out"), (0.8, 120)])
a.rot("ear_L", [(0, 0), (0.35, 30)])
a.rot("ear_R", [(0, 0), (0.35, -30)])
a.rot("tail", [(0, 0), (0.35, 45)])
face(a, eyes="wide", mouth="open", brows="worried", at=0.03)

# start screen: runs off to the left, arms flailing
a = S.anim("chu_2", 0.4)
walk_cycle(a, 0.4, 0.11, 0.1, 0.05, 60, run=True)
a.rot("ear_L", [(0, 30), (0.2, 40), (0.4, 30)])
a.rot("ear_R", [(0, -30), (0.2, -40), (0.4, -30)])
face(a, eyes="squeeze", mouth="open", brows="worried")

if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.normpath(os.path.join(here, "..", "..", "assets", "skeletons"))
    print(S.write(out))
