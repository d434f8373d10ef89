# Building blocks of the shipped levels: static ledges, pegs and forbidden areas drawn in
# the house style, and placements of the shared templates (bather, shower head). A level
# file under tools/levels/ calls these and ends with write(...).
import copy
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")


LEDGE_LIGHT, LEDGE_SHADE, LEDGE_OUTLINE = "#F4E6C6", "#D4BE93", "#8A6A4A"


def box(name, cx, cy, w, h, rot=0, light=LEDGE_LIGHT, shade=LEDGE_SHADE):
    """A static ledge: warm beige, lit from the upper left, shaded to the lower right."""
    paint = {"colors": [light, shade], "from": [-w / 2, h / 2], "to": [w / 2, -h / 2]}
    o = {"name": name, "position": [cx, cy], "components": [
        {"type": "BoxCollider2D", "fields": {"size": [w, h]}},
        {"type": "SpriteRenderer", "fields": {"sortingOrder": 2, "sprite": {"shapes": [
            {"type": "roundedRect", "rect": [-w / 2, -h / 2, w, h], "radius": min(0.12, h / 2), "gradient": paint,
             "outline": LEDGE_OUTLINE, "outlineWidth": 0.05}]}}}]}
    if rot:
        o["rotation"] = rot
    return o


def peg(name, x, y, r=0.22):
    return {"name": name, "position": [x, y], "components": [
        {"type": "CircleCollider2D", "fields": {"radius": r}},
        {"type": "SpriteRenderer", "fields": {"sortingOrder": 2, "sprite": {"shapes": [
            {"type": "circle", "center": [0, 0], "radius": r, "gradient": {"colors": ["#E4EAEF", "#9AA8B4"], "radial": [-r * 0.35, r * 0.35, r * 1.4]},
             "outline": "#5A3E36",
             "outlineWidth": 0.05}]}}}]}


def floor():
    return box("Floor", 0, -8.8, 10.8, 0.8)


def walls():
    return [box("Floor", 0, -8.8, 10.8, 0.8), box("WallLeft", -5.6, 0, 0.4, 19.2), box("WallRight", 5.6, 0, 0.4, 19.2)]


def drained():
    """Side walls and a floor only under the two corners: water in the middle drains away."""
    return [box("FloorLeft", -4.4, -8.8, 2.0, 0.8), box("FloorRight", 4.4, -8.8, 2.0, 0.8),
            box("WallLeft", -5.6, 0, 0.4, 19.2), box("WallRight", 5.6, 0, 0.4, 19.2)]


def player(name, x, y, need):
    return {"template": "Player", "name": name, "position": [x, y],
            "overrides": [{"object": "", "type": "Player", "fields": {"WaterNeedTotal": need}}]}


def shower(name, x, y, drops=100, mirror=False, dirty=False):
    f = {"maxDrops": drops}
    if dirty:
        f.update({"waterType": 1, "waterDropTemplate": "DirtyWaterDrop"})
    o = {"template": "ShowerHead", "name": name, "position": [x, y],
         "overrides": [{"object": "Tank", "type": "WaterSpawner", "fields": f}]}
    if mirror:
        o["scale"] = [-1, 1, 1]
    return o


def ban(name, cx, cy, w, h):
    return {"name": name, "layer": "BanArea", "position": [cx, cy], "components": [
        {"type": "BoxCollider2D", "fields": {"size": [w, h], "isTrigger": True}},
        {"type": "BanArea"}, {"type": "BanAreaRenderer", "fields": {"sortingOrder": 1, "area": [-w / 2, -h / 2, w, h]}}]}


def corner(side, name, need):
    """A step, its fence, a funnel and a bather in one bottom corner; side -1 left, +1 right."""
    m = 1 if side < 0 else -1
    return [box("Step" + name, -4.4 * m, -7.4, 2.0, 2.0), box("Fence" + name, -3.48 * m, -6.1, 0.12, 0.6),
            box("FunnelOuter" + name, -4.9 * m, -1.3, 2.79, 0.3, -69 * m),
            box("FunnelInner" + name, -2.7 * m, -1.3, 3.16, 0.3, 55.3 * m),
            player("Bather" + name, -4.05 * m, -5.6, need)]


def mirrored(children):
    out = copy.deepcopy(children)
    for c in out:
        if "position" in c:
            c["position"][0] = -c["position"][0]
        if "rotation" in c:
            c["rotation"] = -c["rotation"]
    return out


def level(name, children):
    """A level's root: the camera rig, the tiled bathroom wall behind everything, then the
    level's own objects. The camera keeps the whole 10.8 x 19.2 design in view, so a wide
    window sees far to the sides and a narrow one far above and below: the wall (19 x 19
    blocks of 2.4, one centred on the origin) covers windows from 1:4 to 2.3:1, a banner
    strip included."""
    wall = {"name": "Wall", "components": [
        {"type": "SpriteRenderer", "fields": {"sortingOrder": -20, "sprite": "drawing/bathroom_wall",
                                              "drawMode": "Tiled", "size": [45.6, 45.6]}}]}
    return {"name": name, "children": [{"template": "CameraRig", "name": "CameraRig"}, wall] + children}


def hint(num, pts, note):
    return {"_": note, "levelNumber": num, "lineThickness": 0.1, "points": pts,
            "lineSegments": [{"startIndex": i, "endIndex": i + 1, "type": "Straight"} for i in range(len(pts) - 1)]}


def write(key, level_object, hint_object):
    with open(f"{ROOT}/maps/{key}.json", "w") as f:
        f.write(json.dumps(level_object, indent=1) + "\n")
    with open(f"{ROOT}/hints/{key}.json", "w") as f:
        f.write(json.dumps(hint_object, indent=1) + "\n")


def nest(name, x, y, count=10, spawn_range=None):
    """A mosquito nest; it releases `count` mosquitoes once the barrier exists."""
    f = {"maxEnemyCount": count}
    if spawn_range is not None:
        f["spawnRange"] = spawn_range
    return {"template": "MosquitoNest", "name": name, "position": [x, y],
            "overrides": [{"object": "", "type": "EnemySpawner", "fields": f}]}


def move_wall(name, x, y, move_range=2.0, speed=0.8):
    """A patrolling wall (0.5 x 3) centred at (x, y); it patrols +-move_range once the barrier exists."""
    return {"template": "MoveWall", "name": name, "position": [x, y],
            "overrides": [{"object": "", "type": "MoveWall", "fields": {"MoveRange": move_range, "moveSpeed": speed}}]}


def move_stab(name, x, y, move_range=2.0, speed=0.8):
    """A patrolling spike block (1.6 x 0.5, spikes on top) centred at (x, y)."""
    return {"template": "MoveStab", "name": name, "position": [x, y],
            "overrides": [{"object": "", "type": "MoveStab", "fields": {"MoveRange": move_range, "moveSpeed": speed}}]}


def pipe(name, x, y, drops=100, mirror=False, dirty=False, interval=None):
    """A horizontal pipe whose mouth points +x (-x when mirrored); `interval` s between drops."""
    f = {"maxDrops": drops}
    if interval is not None:
        f["spawnInterval"] = interval
    if dirty:
        f.update({"waterType": 1, "waterDropTemplate": "DirtyWaterDrop"})
    o = {"template": "Pipe", "name": name, "position": [x, y],
         "overrides": [{"object": "Source", "type": "WaterSpawner", "fields": f}]}
    if mirror:
        o["scale"] = [-1, 1, 1]
    return o


def inlet(name, x, y, rate=0.05, hold=100):
    """An inlet at (x, y) whose outlet pours 3 below it; rate x hold drops a second come out."""
    return {"template": "WaterInlet", "name": name, "position": [x, y], "overrides": [
        {"object": "Inlet", "type": "WaterInHandle", "fields": {"maxWaterHold": hold}},
        {"object": "Outlet", "type": "WaterOutHandle", "fields": {"spawnRate": rate}}]}


def lava(name, x, y):
    return {"template": "Lava", "name": name, "position": [x, y]}


def stone(name, x, y):
    return {"template": "Stone", "name": name, "position": [x, y]}


def spikes(name, x, y, rot=0):
    """The template's row of ten cone spikes (3.9 wide) centred on (x, y), tips up; rot turns it."""
    o = {"template": "ConeSpikes", "name": name, "position": [x, y]}
    if rot:
        o["rotation"] = rot
    return o


def corner_spout(side, name="", post=4.75):
    """For corner(): a post that keeps the bather under the funnel and a short chute under the
    funnel's mouth that straightens its slanting stream onto the bather; side -1 left, +1 right.
    `post` is the post's distance from the middle (a nearer post holds the bather closer in)."""
    m = 1 if side < 0 else -1
    return [box("Post" + name, -post * m, -6.1, 0.12, 0.6), box("ChuteOuter" + name, -4.45 * m, -3.3, 0.1, 1.4),
            box("ChuteInner" + name, -3.55 * m, -3.3, 0.1, 1.4)]


def tray(name, cx, cy, w, h, centre_of_mass, mass=2.0, rot=0, bumps=()):
    """A loose plank (a dynamic body) whose centre of mass sits at `centre_of_mass`
    (local u) through CenterOfMassAdjuster, so that it tips or balances that way; low
    bumps on its top at the local x of `bumps` stop a line sliding along it."""
    o = box(name, cx, cy, w, h, rot, light="#E9C99A", shade="#C29A66")
    o["components"][:0] = [{"type": "RigidBody2D", "fields": {"mass": mass, "sleepMode": "NeverSleep"}},
                           {"type": "CenterOfMassAdjuster", "fields": {"centerOfMassOffset": centre_of_mass}}]
    for bump_x in bumps:
        b = 0.16
        o["components"].insert(3, {"type": "BoxCollider2D", "fields": {"size": [b, b], "offset": [bump_x, h / 2 + b / 2]}})
        o["components"][-1]["fields"]["sprite"]["shapes"].append(
            {"type": "roundedRect", "rect": [bump_x - b / 2, h / 2 - 0.02, b, b + 0.02], "radius": 0.05, "fill": "#C29A66",
             "outline": LEDGE_OUTLINE, "outlineWidth": 0.04})
    return o
