#!/usr/bin/env python3
"""Writes course1.json: the first course of Emberwing, a canyon run along +z.

The layout is placed around a smooth racing line: every gate (wall gap, arch) is centred on
the line, and pillars, rocks and energy curtains keep a clearance from it. Run it again after
changing the numbers below; the game reads only the JSON.
"""
import json, math, os, random

from racepieces import race_pieces

LENGTH = 72000.0          # z of the finish: about 65 s for a pilot holding the speed-up
X_MIN, X_MAX, FLOOR, TOP = -700.0, 700.0, 0.0, 1000.0
CLEAR = 70.0              # least distance from the racing line to anything solid or deadly
rng = random.Random(7)

def line(z):
    """The racing line: a slow weave with a faster ripple, easing out near start and finish."""
    ease = min(1.0, z / 3000.0, max(0.0, (LENGTH - z) / 3000.0))
    x = 220 * math.sin(2 * math.pi * z / 9500) + 70 * math.sin(2 * math.pi * z / 4100 + 1.0)
    y = 230 + 80 * math.sin(2 * math.pi * z / 7300 + 0.5)
    return [round(x * ease, 1), round(230 + (y - 230) * ease, 1), round(z, 1)]

obstacles, curtains = [], []

def wall(z, decoy):
    x, y, _ = line(z)
    gaps = [{"x": x, "y": y, "width": 190, "height": 170}]
    if decoy:  # a second opening across the canyon, closed by an energy curtain
        dx = -380 if x > 0 else 380
        gx = max(X_MIN + 150, min(X_MAX - 150, x + dx))
        gaps.append({"x": round(gx, 1), "y": 200, "width": 190, "height": 170})
        curtains.append({"position": [round(gx, 1), 200, z], "size": [190, 170, 30]})
    obstacles.append({"shape": "wall", "z": z, "thickness": 50, "height": TOP - FLOOR, "gaps": gaps})

def arch(z):
    x, y, _ = line(z)
    obstacles.append({"shape": "arch", "x": x, "z": z, "width": 210, "height": round(y + 110, 1), "thickness": 45})
    # pillars beside the arch so it cannot be flown around closely
    for side in (-1, 1):
        px = x + side * (105 + 45 + 260)
        if X_MIN + 60 < px < X_MAX - 60:
            obstacles.append({"shape": "pillar", "x": round(px, 1), "z": z, "radius": 60, "height": 900})

def pillars(z):
    x, y, _ = line(z)
    for side in (-1, 1):
        obstacles.append({"shape": "pillar", "x": round(x + side * (CLEAR + 45 + 30), 1), "z": z, "radius": 45, "height": 950})
    for _ in range(3):
        px = rng.uniform(X_MIN + 80, X_MAX - 80)
        pz = z + rng.uniform(-500, 500)
        lx = line(pz)[0]
        if abs(px - lx) > 60 + CLEAR + 80:
            obstacles.append({"shape": "pillar", "x": round(px, 1), "z": round(pz, 1), "radius": 60, "height": rng.choice([600, 800, 950])})

def rocks(z):
    x, y, _ = line(z)
    for side in (-1, 1):
        r = rng.uniform(40, 70)
        obstacles.append({"shape": "rock", "position": [round(x + side * (CLEAR + r + 25), 1), round(y + rng.uniform(-40, 40), 1), z], "radius": round(r, 1)})
    above = rng.uniform(45, 70)
    obstacles.append({"shape": "rock", "position": [x, round(y + CLEAR + above + 30, 1), round(z + 300, 1)], "radius": round(above, 1)})
    for _ in range(4):
        r = rng.uniform(50, 120)
        p = [rng.uniform(X_MIN + r + 20, X_MAX - r - 20), rng.uniform(FLOOR + r + 30, TOP - r - 30), z + rng.uniform(-600, 600)]
        lp = line(p[2])
        if math.dist(p[:2], lp[:2]) > r + CLEAR + 60:
            obstacles.append({"shape": "rock", "position": [round(v, 1) for v in p], "radius": round(r, 1)})

def curtain_slalom(z):
    """An energy curtain filling one side of the canyon, on the side away from the line."""
    x, _, _ = line(z)
    if x >= 0:
        x0, x1 = X_MIN + 1, x - CLEAR - 40
    else:
        x0, x1 = x + CLEAR + 40, X_MAX - 1
    curtains.append({"position": [round((x0 + x1) / 2, 1), 450, z], "size": [round(x1 - x0, 1), 880, 30]})

pattern = [wall, pillars, arch, rocks, curtain_slalom, wall, rocks, arch, pillars]
z, i = 2200.0, 0
while z < LENGTH - 1800:
    kind = pattern[i % len(pattern)]
    if kind is wall:
        wall(z, decoy=(i // len(pattern)) % 2 == 1)
    else:
        kind(z)
    z += 1700 + (i % 3) * 200
    i += 1

# The storm ceiling: flying above the canyon walls fails the level.
curtains.append({"position": [0, TOP + 150, LENGTH / 2], "size": [X_MAX - X_MIN, 300, LENGTH + 4000]})

cam_zones = []
for zc in (14000.0, 36000.0, LENGTH - 3200):
    cam_zones.append({"position": [0, (TOP + FLOOR) / 2, zc], "size": [X_MAX - X_MIN, TOP - FLOOR, 1400]})

course = {
    "name": "Ember Canyon",
    "bounds": {"xMin": X_MIN, "xMax": X_MAX, "floor": FLOOR, "top": TOP},
    "environment": {"sky": 0, "fogColor": [0.78, 0.62, 0.5], "fogStart": 1500, "fogEnd": 9000},
    "starts": [
        {"position": [0, 230, 0], "yaw": 0},
        {"position": [-60, 230, -60], "yaw": 0},
        {"position": [60, 230, -60], "yaw": 0},
        {"position": [0, 270, -120], "yaw": 0},
    ],
    "obstacles": obstacles,
    "curtains": curtains,
    "camZones": cam_zones,
    "finish": {"position": [0, (TOP + FLOOR) / 2, LENGTH], "size": [X_MAX - X_MIN, TOP - FLOOR, 100]},
    "racingLine": [line(zz) for zz in [z * 250.0 for z in range(0, int(LENGTH / 250) + 5)]],
}

course.update(race_pieces(line, LENGTH, course["starts"], (X_MIN, X_MAX, FLOOR, TOP), obstacles, difficulty=0.0))

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "course1.json")
with open(out, "w") as f:
    json.dump(course, f, indent=1)
    f.write("\n")
print(out, len(obstacles), "obstacles", len(curtains), "curtains")
