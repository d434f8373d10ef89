#!/usr/bin/env python3
# Writes the map templates (assets/maps/levelN.json) and hint lines (assets/hints/levelN.json)
# of the shipped levels from the shared templates: placement and settings only.
# Run from anywhere; then `bathline verify --regenerate-digests` if a level changed on purpose.
import os
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
import json
def box(name,cx,cy,w,h,rot=0,fill="#F3E4D0"):
    o={"name":name,"position":[cx,cy],"components":[
        {"type":"BoxCollider2D","fields":{"size":[w,h]}},
        {"type":"SpriteRenderer","fields":{"sortingOrder":2,"sprite":{"shapes":[
            {"type":"roundedRect","rect":[-w/2,-h/2,w,h],"radius":min(0.12,h/2),"fill":fill,"outline":"#5A3E36","outlineWidth":0.05}]}}}]}
    if rot: o["rotation"]=rot
    return o
def peg(name,x,y,r=0.22):
    return {"name":name,"position":[x,y],"components":[
        {"type":"CircleCollider2D","fields":{"radius":r}},
        {"type":"SpriteRenderer","fields":{"sortingOrder":2,"sprite":{"shapes":[
            {"type":"circle","center":[0,0],"radius":r,"fill":"#C9D3DB","outline":"#5A3E36","outlineWidth":0.05}]}}}]}
def floor(): return box("Floor",0,-8.8,10.8,0.8)
def player(name,x,y,need):
    return {"template":"Player","name":name,"position":[x,y],"overrides":[{"object":"","type":"Player","fields":{"WaterNeedTotal":need}}]}
def shower(name,x,y,drops=100,mirror=False,dirty=False):
    f={"maxDrops":drops}
    if dirty: f.update({"waterType":1,"waterDropTemplate":"DirtyWaterDrop"})
    o={"template":"ShowerHead","name":name,"position":[x,y],"overrides":[{"object":"Tank","type":"WaterSpawner","fields":f}]}
    if mirror: o["scale"]=[-1,1,1]
    return o
def ban(name,cx,cy,w,h):
    return {"name":name,"layer":"BanArea","position":[cx,cy],"components":[
        {"type":"BoxCollider2D","fields":{"size":[w,h],"isTrigger":True}},
        {"type":"BanArea"},{"type":"BanAreaRenderer","fields":{"sortingOrder":1,"area":[-w/2,-h/2,w,h]}}]}
def level(name,children):
    return {"name":name,"children":[{"template":"CameraRig","name":"CameraRig"}]+children}
def hint(num,pts,note):
    return {"_":note,"levelNumber":num,"lineThickness":0.1,"points":pts,
            "lineSegments":[{"startIndex":i,"endIndex":i+1,"type":"Straight"} for i in range(len(pts)-1)]}
L=[]
def walls(): return [box("Floor",0,-8.8,10.8,0.8),box("WallLeft",-5.6,0,0.4,19.2),box("WallRight",5.6,0,0.4,19.2)]
# 1: one character under one shower: a shelf laid on two pegs sends the water to the bather.
L.append(("level1",level("Level1",walls()+[box("Step",-4.4,-7.4,2.0,2.0),box("BracketLeft",-3.0,1.1,0.6,0.3),box("BracketRight",1.6,1.4,0.6,0.3),box("Curb",-3.95,1.15,0.12,0.4),box("Backstop",2.55,2.2,0.3,1.8),
    shower("Shower",0.6,6.0,160),box("FunnelLeft",-4.9,-1.3,2.79,0.3,-69),box("FunnelRight",-2.7,-1.3,3.16,0.3,55.3),box("Fence",-3.48,-6.1,0.12,0.6),player("Bather",-4.05,-5.6,30)]),
    hint(1,[[-3.75,1.45],[2.3,1.85]],"A shelf laid on the two pegs: the shower's water runs off its left end onto the bather.")))
def corner(side,name,need):
    m=1 if side<0 else -1
    # a step, its fence and a funnel on one side; side -1 left, +1 right
    return [box("Step"+name,-4.4*m,-7.4,2.0,2.0),box("Fence"+name,-3.48*m,-6.1,0.12,0.6),
            box("FunnelOuter"+name,-4.9*m,-1.3,2.79,0.3,-69*m),box("FunnelInner"+name,-2.7*m,-1.3,3.16,0.3,55.3*m),
            player("Bather"+name,-4.05*m,-5.6,need)]
# 2: two characters: a roof under the shower sends half the water each way.
def drained(): return [box("FloorLeft",-4.4,-8.8,2.0,0.8),box("FloorRight",4.4,-8.8,2.0,0.8),
    box("WallLeft",-5.6,0,0.4,19.2),box("WallRight",5.6,0,0.4,19.2)]
L.append(("level2",level("Level2",drained()+corner(-1,"Left",20)+corner(1,"Right",20)+[
    box("BracketLeft",-3.0,1.1,0.6,0.3),box("BracketRight",3.0,1.1,0.6,0.3),
    box("CurbLeft",-3.95,1.15,0.12,0.4),box("CurbRight",3.95,1.15,0.12,0.4),shower("Shower",0.0,6.0,240)]),
    hint(2,[[-3.75,1.45],[0.0,1.95],[3.75,1.45]],"A roof peaked under the shower, resting on both brackets: each side pours into one funnel.")))
import copy
def mirrored(children):
    out=copy.deepcopy(children)
    for c in out:
        if "position" in c: c["position"][0]=-c["position"][0]
        if "rotation" in c: c["rotation"]=-c["rotation"]
    return out
# 3: a forbidden area: level 1 mirrored, with a forbidden band over the shelf's place
# (a line drawn high or through it is cut there).
level1=L[0][1]["children"][1:]
for c in level1:
    if c.get("name")=="Bather": c=c
level3=mirrored(level1)
for c in level3:
    if c.get("name")=="Bather": c["overrides"][0]["fields"]["WaterNeedTotal"]=26
L.append(("level3",level("Level3",level3+[ban("BanArea",-1.6,3.3,4.4,1.2)]),
    hint(3,[[3.75,1.45],[-2.3,1.85]],"The shelf under the forbidden band: the water runs off its right end into the funnel.")))
# 4: dirty water to keep away: level 1 over a drain, with a dirty shower beyond the
# backstop; a shelf reaching under it would pour dirty water into the funnel.
level4=[c for c in copy.deepcopy(level1) if c.get("name") not in ("Floor",)]
for c in level4:
    if c.get("name")=="Bather": c["overrides"][0]["fields"]["WaterNeedTotal"]=24
    if c.get("name")=="Shower": c["overrides"][0]["fields"]["maxDrops"]=200
level4+=[box("FloorUnderStep",-4.4,-8.8,2.0,0.8),shower("DirtyShower",3.9,6.0,120,dirty=True)]
L.append(("level4",level("Level4",level4),
    hint(4,[[-3.75,1.45],[2.3,1.85]],"The shelf stops at the backstop: the dirty shower beyond it falls into the drain.")))
for k,v,h in L:
    open(f"{ROOT}/maps/{k}.json","w").write(json.dumps(v,indent=1)+"\n")
    open(f"{ROOT}/hints/{k}.json","w").write(json.dumps(h,indent=1)+"\n")
