"""Small helpers for writing skeleton files (see engine/skeleton/skeleton_json.h).

Shapes, bones, slots and animations are plain dicts; the helpers keep the art scripts
short. Units are world units, angles degrees counter-clockwise.
"""

import json
import math
import os

OUTLINE = "#5A3E36"
OUTLINE_W = 0.035


def _r(v):
    return round(v, 4)


def _pts(points):
    return [[_r(x), _r(y)] for x, y in points]


def shape(kind, fill, outline=True, width=None, grad=None, **kw):
    s = {"type": kind}
    for k, v in kw.items():
        s[k] = _r(v) if isinstance(v, float) else v
    s["fill"] = fill
    if grad:
        s["gradient"] = grad
    if outline:
        s["outline"] = outline if isinstance(outline, str) else OUTLINE
        s["outlineWidth"] = _r(width if width is not None else OUTLINE_W)
    return s


def circle(x, y, r, fill, **kw):
    return shape("circle", fill, x=x, y=y, r=r, **kw)


def ellipse(x, y, rx, ry, fill, rotation=0.0, **kw):
    return shape("ellipse", fill, x=x, y=y, rx=rx, ry=ry, rotation=rotation, **kw)


def rect(x, y, w, h, radius, fill, rotation=0.0, **kw):
    return shape("rect", fill, x=x, y=y, w=w, h=h, radius=radius, rotation=rotation, **kw)


def polygon(points, fill, **kw):
    return shape("polygon", fill, points=_pts(points), **kw)


def polyline(points, fill, lw, closed=False, **kw):
    """lw: the line's width; width (keyword): its outline's."""
    s = shape("polyline", fill, points=_pts(points), **kw)
    s["width"] = _r(lw)
    if closed:
        s["closed"] = True
    return s


def radial(color, cx, cy):
    return {"type": "radial", "color": color, "from": [_r(cx), _r(cy)]}


def linear(color, x0, y0, x1, y1):
    return {"type": "linear", "color": color, "from": [_r(x0), _r(y0)], "to": [_r(x1), _r(y1)]}


def arc(cx, cy, rx, ry, a0, a1, n=9):
    """Points on an elliptical arc from a0 to a1 degrees."""
    out = []
    for i in range(n):
        a = math.radians(a0 + (a1 - a0) * i / (n - 1))
        out.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return out


class Skeleton:
    def __init__(self, name):
        self.name = name
        self.bones = []
        self.slots = []
        self.ik = []
        self.skins = {"default": {}}
        self.animations = {}
        self._bone_setup = {}

    def bone(self, name, parent=None, x=0.0, y=0.0, rotation=0.0, length=0.0, scaleX=1.0, scaleY=1.0):
        b = {"name": name}
        if parent:
            b["parent"] = parent
        for k, v in (("x", x), ("y", y), ("rotation", rotation), ("length", length)):
            if v:
                b[k] = _r(v)
        if scaleX != 1.0:
            b["scaleX"] = scaleX
        if scaleY != 1.0:
            b["scaleY"] = scaleY
        self.bones.append(b)
        self._bone_setup[name] = (parent, x, y, rotation)
        return name

    def slot(self, name, bone, attachments, setup=None, color=None, skin="default"):
        """attachments: {attachment name: [shapes]}; setup: shown attachment (None: first)."""
        s = {"name": name, "bone": bone}
        if color:
            s["color"] = color
        if setup is None:
            setup = next(iter(attachments)) if attachments else ""
        if setup:
            s["attachment"] = setup
        self.slots.append(s)
        self.skin(skin, name, attachments)
        return name

    def skin(self, skin, slot, attachments):
        target = self.skins.setdefault(skin, {}).setdefault(slot, {})
        for att, shapes in attachments.items():
            target[att] = {"shapes": shapes}

    def ik_constraint(self, name, bones, target, bend=1):
        self.ik.append({"name": name, "bones": bones, "target": target, "bend": bend})

    def world_of(self, bone):
        """Setup-pose world position and rotation of a bone (no scale in these rigs)."""
        parent, x, y, rot = self._bone_setup[bone]
        if not parent:
            return (x, y, rot)
        px, py, prot = self.world_of(parent)
        c, s = math.cos(math.radians(prot)), math.sin(math.radians(prot))
        return (px + c * x - s * y, py + s * x + c * y, prot + rot)

    def anim(self, name, duration=None):
        a = Anim(duration)
        self.animations[name] = a
        return a

    def to_json(self):
        skins = {k: v for k, v in self.skins.items() if v}
        out = {"name": self.name, "bones": self.bones, "slots": self.slots}
        if self.ik:
            out["ik"] = self.ik
        out["skins"] = skins
        out["animations"] = {k: v.to_json() for k, v in self.animations.items()}
        return out

    def write(self, folder):
        path = os.path.join(folder, self.name + ".json")
        with open(path, "w") as f:
            json.dump(self.to_json(), f, indent=1, ensure_ascii=False)
            f.write("\n")
        return path


def _key(t, curve, **values):
    k = {"time": _r(t)}
    for name, v in values.items():
        k[name] = _r(v) if isinstance(v, float) else v
    if curve and curve != "linear":
        k["curve"] = curve
    return k


class Anim:
    """Keys are tuples: (time, value[s]..., [curve]); curve defaults to "smooth"."""

    def __init__(self, duration=None):
        self.duration = duration
        self.bones = {}
        self.slots = {}

    @staticmethod
    def _split(k, n):
        curve = k[n + 1] if len(k) > n + 1 else "smooth"
        return k[0], k[1:n + 1], curve

    def rot(self, bone, keys):
        out = []
        for k in keys:
            t, (a,), c = self._split(k, 1)
            out.append(_key(t, c, angle=float(a)))
        self.bones.setdefault(bone, {})["rotate"] = out
        return self

    def _xy(self, bone, prop, keys):
        out = []
        for k in keys:
            t, (x, y), c = self._split(k, 2)
            out.append(_key(t, c, x=float(x), y=float(y)))
        self.bones.setdefault(bone, {})[prop] = out
        return self

    def move(self, bone, keys):
        return self._xy(bone, "translate", keys)

    def scale(self, bone, keys):
        return self._xy(bone, "scale", keys)

    def color(self, slot, keys):
        out = []
        for k in keys:
            t, (c,), curve = self._split(k, 1)
            out.append(_key(t, curve, color=c))
        self.slots.setdefault(slot, {})["color"] = out
        return self

    def show(self, slot, keys):
        """keys: (time, attachment name or "")."""
        self.slots.setdefault(slot, {})["attachment"] = [{"time": _r(t), "name": n} for t, n in keys]
        return self

    def to_json(self):
        out = {}
        if self.duration is not None:
            out["duration"] = self.duration
        if self.bones:
            out["bones"] = self.bones
        if self.slots:
            out["slots"] = self.slots
        return out
